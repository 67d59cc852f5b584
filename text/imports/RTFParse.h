#pragma once
// A small RTF tokenizer that collects the text lines of a document's page
// header, skipping the tables of fonts, colours and styles and the
// document information.  Control words are matched whole.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class RTFParse {
public:
    enum Token {
        kOpen = 0, kClose = 1, kControl = 2, kSemicolon = 3, kText = 4, kTab = 5, kUnderline = 6,
        kHardSpace = 7, kHex = 8, kPard = 9, kPar = 10, kStar = 11, kLineEnd = 12, kEnd = 13,
        kNoBuffer = 14
    };

    RTFParse(std::string_view buffer, int maxLines);

    int nextToken();
    // The last token: a text run's text, or a control word with its
    // backslash (no parameter).
    std::string_view tokenText() const { return token_; }
    char hexChar() const { return hex_; }

    // Reads the whole buffer; the header lines land in lines().
    void parseDocument();
    int headerLineCount = 0;
    const std::vector<std::string>& lines() const { return lines_; }
    int maxLines() const { return static_cast<int>(lines_.size()); }

private:
    int parseGroup(bool collect, int& lineIndex);
    int parseHeader(bool collect);
    // Skips to the end of the enclosing group: 1, or 13 at the end.
    int skipGroup();
    void append(int lineIndex, std::string_view text);
    std::size_t textRunEnd(std::size_t from) const;
    bool keptEscapeAt(std::size_t at) const;

    std::string buffer_;
    bool hasBuffer_;
    std::size_t cursor_ = 0;
    std::string token_;
    char hex_ = 0;
    std::vector<std::string> lines_;
    bool droppedLogged_ = false;
    int unicodeSkip_ = 1;  // \ucN: the fallback characters after each \uN
};
