#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/lineform/KVTLine.h"

// Reads a section text in the legacy line form one text line (with its
// attribute line) at a time.  The buffer is not owned and need not end in
// a NUL.  After the last line the reader delivers one empty plain line,
// then reports the end.
class KVTParser {
public:
    static constexpr std::size_t kMaxLine = KVTLine::kMaxText;
    static constexpr std::size_t kNoRewind = static_cast<std::size_t>(-1);

    enum EndState { Reading = 0, ClosingLineDelivered = 1, Exhausted = 2 };

    explicit KVTParser(int layout = 0);
    virtual ~KVTParser() = default;
    KVTParser(const KVTParser&) = delete;
    KVTParser& operator=(const KVTParser&) = delete;

    // Keeps the line count and end state: a reader that has finished one
    // buffer reads no other.
    void setInput(const char* start, std::size_t length);
    void setInput(std::string_view text) { setInput(text.data(), text.size()); }
    bool hasInput() const { return hasInput_; }

    bool readLine();
    // Length (at most 160) of the line at the cursor; endLength receives the
    // length of its line end (1 or 2).
    std::size_t lineLength(int& endLength) const;
    // Reuses a pushed-back line, else reads the next one.
    bool advance();

    // Indentation column (1-based) of level n (1..10; 11 is the line end) in
    // a layout; 0 for anything else.
    static std::uint8_t indentColumn(int layout, int n);
    std::uint8_t column(int n) const { return indentColumn(layout_, n); }
    // Column of paragraph level 1, left of which stand the side headings.
    int firstColumn() const { return column(1); }
    int layout() const { return layout_; }
    void setLayout(int layout) { layout_ = layout; }
    bool isFlushLayout() const { return layout_ == 1; }

    KVTLine& line() { return line_; }
    const KVTLine& line() const { return line_; }
    int lineCount() const { return lineCount_; }
    int endState() const { return endState_; }
    bool pushBack() const { return pushBack_ != 0; }
    void setPushBack(bool on) { pushBack_ = on ? 1 : 0; }
    std::size_t cursor() const { return cursor_; }
    std::size_t lineStart() const { return lineStart_; }

    // Look-ahead support: remember the current line, come back to it later.
    void markRewindPoint();
    bool rewind();  // false when no point was set
    std::size_t rewindPoint() const { return rewindPoint_; }

    // Raw bytes of a first line that is a ruler line (0x00 0x03 ...),
    // through its line end and NULs included; empty otherwise.  The text of
    // that line loses its trailing blanks, the ruler must not.
    const std::string& rulerLine() const { return rulerLine_; }

protected:
    struct Span {
        std::size_t textEnd;  // where the line's text ends
        std::size_t next;     // start of the next line
        int endLength;        // 1 or 2
    };
    Span scanLine(std::size_t from) const;

    const char* start_ = nullptr;
    std::size_t length_ = 0;
    bool hasInput_ = false;
    int layout_ = 0;
    std::int32_t pushBack_ = 0;
    std::size_t cursor_ = 0;
    std::size_t lineStart_ = 0;
    std::size_t rewindPoint_ = kNoRewind;
    KVTLine line_;
    std::int32_t lineCount_ = 0;
    std::int32_t rewindLineCount_ = 0;
    std::int32_t endState_ = Reading;
    std::string rulerLine_;
};
