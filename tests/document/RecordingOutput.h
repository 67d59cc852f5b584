#pragma once
// Test doubles for the formatter and the writers: a callback that records
// every request with the cells it was handed, and a log that keeps its lines.

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/Cell.h"
#include "document/output/LogSink.h"
#include "document/output/OutputCallback.h"

struct RecordedLine {
    int lineCode = 0;
    int start = 0;
    int length = 0;
    int endFlag = 0;
    std::string chars;  // the cells handed over, characters
    std::string attrs;  // and attribute bytes
};

class RecordingCallback : public OutputCallback {
public:
    int formattedLine(int lineCode, std::span<const Cell> line, int start, int length, int endFlag) override {
        RecordedLine r{lineCode, start, length, endFlag, {}, {}};
        EXPECT_GE(start, 0);
        EXPECT_GE(length, 0);
        EXPECT_LE(static_cast<std::size_t>(start + length), line.size());
        for (int i = start; i < start + length && i < static_cast<int>(line.size()); ++i) {
            r.chars += static_cast<char>(line[static_cast<std::size_t>(i)].ch);
            r.attrs += static_cast<char>(line[static_cast<std::size_t>(i)].attr);
        }
        lines.push_back(r);
        return 1;
    }
    std::vector<RecordedLine> lines;
};

class RecordingLog : public LogSink {
public:
    void logMessage(std::string_view message) override { messages.emplace_back(message); }
    void logLine(std::string_view message) override { lines.emplace_back(message); }
    bool has(std::string_view text) const {
        for (const auto& l : lines) if (l == text) return true;
        for (const auto& m : messages) if (m == text) return true;
        return false;
    }
    std::vector<std::string> messages;
    std::vector<std::string> lines;
};
