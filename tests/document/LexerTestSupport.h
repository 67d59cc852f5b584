#pragma once
// Helpers for the lexer tests: run a TagServr over a text and show each
// token as one string, and a temporary folder for section and entity files.
//
// Token form: "S name [a=1,b=2] |text" for a start tag, "E name |text" for
// an end tag, "C |text" for a comment; in the text the line-start mark 0xB7
// shows as '~' and the join mark 0xB6 as '^'.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "document/lexer/NewInputStream.h"
#include "document/lexer/TagServr.h"
#include "document/output/ConversionLogSink.h"

namespace lexertest {

inline std::string showText(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == TagServr::kLineStartMark)
            out.push_back('~');
        else if (c == TagServr::kJoinMark)
            out.push_back('^');
        else
            out.push_back(c);
    }
    return out;
}

inline std::string showToken(const TagServr& lexer, int kind, const std::string& name) {
    std::string s;
    if (kind == TagServr::kComment) {
        s = "C";
    } else {
        s = (kind == TagServr::kStartTag ? "S " : "E ") + name;
        if (lexer.attributeCount() > 0) {
            s += " [";
            for (int i = 0; i < lexer.attributeCount(); ++i) {
                if (i > 0) s += ',';
                s += std::string(lexer.attributeName(i)) + "=" + std::string(lexer.attributeValue(i));
            }
            s += "]";
        }
    }
    return s + " |" + showText(lexer.text());
}

// Every token up to the end; a lexer that stops making progress fails the
// test instead of hanging it.
inline std::vector<std::string> readAll(TagServr& lexer, std::size_t maxTokens = 100000) {
    std::vector<std::string> tokens;
    int kind = 0;
    std::string name;
    while (lexer.getTag(kind, name) == 1) {
        tokens.push_back(showToken(lexer, kind, name));
        if (tokens.size() > maxTokens) {
            ADD_FAILURE() << "lexer does not come to an end";
            break;
        }
    }
    return tokens;
}

class RecordingLog : public ConversionLogSink {
public:
    void writeLogLine(std::string_view line) override { lines.emplace_back(line); }
    bool contains(std::string_view part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::string all() const {
        std::string s;
        for (const std::string& l : lines) s += l + "\n";
        return s;
    }
    std::vector<std::string> lines;
};

inline std::vector<std::string> lexMemory(std::string_view text, TagServr& lexer) {
    lexer.resetInput();
    lexer.setMemoryText(text);
    EXPECT_EQ(lexer.openBuffer(), 1);
    return readAll(lexer);
}

inline std::vector<std::string> lexMemory(std::string_view text) {
    TagServr lexer;
    return lexMemory(text, lexer);
}

inline std::vector<std::string> lexFile(const std::string& path, TagServr& lexer) {
    lexer.resetInput();
    lexer.setDocumentPath(path);
    EXPECT_EQ(lexer.openTraceFile(true, NewInputStream(path)), 1) << path;
    return readAll(lexer);
}

// A private folder for one test, removed at its end.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("kvt-document-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path() const { return path_.string(); }
    std::string file(const std::string& relative) const { return (path_ / relative).string(); }

    std::string write(const std::string& relative, std::string_view content) const {
        const std::filesystem::path p = path_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return p.string();
    }

private:
    std::filesystem::path path_;
};

}  // namespace lexertest
