#include "text/lineform/KVTParser.h"

#include <algorithm>
#include <array>

namespace {

// Columns of levels 1..10 and the line end; the third row serves layout 2.
constexpr std::array<std::array<std::uint8_t, 11>, 3> kIndentColumns{{
    {22, 27, 32, 37, 42, 47, 52, 57, 62, 67, 72},
    {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55},
    {22, 27, 32, 37, 42, 47, 52, 57, 62, 67, 72},
}};

constexpr std::uint8_t kMaxFormat = 11;

}  // namespace

KVTParser::KVTParser(int layout) : layout_(layout) {}

void KVTParser::setInput(const char* start, std::size_t length) {
    start_ = start ? start : "";
    length_ = start ? length : 0;
    hasInput_ = true;
    cursor_ = 0;
    lineStart_ = 0;
}

std::uint8_t KVTParser::indentColumn(int layout, int n) {
    if (n < 1 || n > 11) return 0;
    const std::size_t row = (layout >= 0 && layout <= 2) ? static_cast<std::size_t>(layout) : 0;
    return kIndentColumns[row][static_cast<std::size_t>(n - 1)];
}

// The search for the line end stops at a NUL.  A long ruler line carries a
// NUL after its font name, so the first line (and any line with more than
// a full line's worth of text left behind it) looks once more past the NUL.
// Both searches stay inside the buffer.
KVTParser::Span KVTParser::scanLine(std::size_t from) const {
    const std::size_t end = length_;
    auto search = [&](std::size_t p, std::size_t& stop) {
        for (; p < end; ++p) {
            if (start_[p] == '\n') {
                stop = p;
                return true;
            }
            if (start_[p] == '\0') break;
        }
        stop = p;
        return false;
    };
    std::size_t stop = from;
    bool found = search(from, stop);
    if (!found && stop < end && (from == 1 || end - from > kMaxLine))
        found = search(stop + 1, stop);
    if (!found) return {end, end, 1};
    if (stop > from && start_[stop - 1] == '\r') return {stop - 1, stop + 1, 2};
    return {stop, stop + 1, 1};
}

std::size_t KVTParser::lineLength(int& endLength) const {
    if (cursor_ >= length_) {
        endLength = 1;
        return 0;
    }
    const Span s = scanLine(cursor_);
    endLength = s.endLength;
    return std::min(s.textEnd - cursor_, kMaxLine);
}

bool KVTParser::readLine() {
    if (!hasInput_) return false;
    if (endState_ >= ClosingLineDelivered) {
        endState_ = Exhausted;
        return false;
    }
    if (cursor_ >= length_) {
        endState_ = ClosingLineDelivered;
        lineStart_ = length_;
        line_.setText(0, std::string(), 0);
        line_.clearAttribute();
        return true;
    }

    lineStart_ = cursor_;
    std::uint8_t format = static_cast<std::uint8_t>(start_[cursor_]);
    ++cursor_;
    Span s = scanLine(cursor_);
    ++lineCount_;
    if (lineStart_ == 0 && format == 0 && cursor_ < length_ && start_[cursor_] == '\x03')
        rulerLine_.assign(start_, s.next);

    // Bytes above 11 lie outside the form; such a line reads as plain.
    if (format > kMaxFormat) format = 0;
    // A line longer than 160 keeps its first 160 characters; the rest of
    // that physical line is dropped.
    const std::size_t n = std::min(s.textEnd - cursor_, kMaxLine);
    line_.setText(format, KVTLine::trimRight(std::string_view(start_ + cursor_, n)),
                  format > 0 ? column(format) : 0);
    cursor_ = s.next;

    const auto code = cursor_ < length_ ? static_cast<std::uint8_t>(start_[cursor_]) : 0;
    if (code >= 0x40 && code <= 0x7F) {
        ++cursor_;
        s = scanLine(cursor_);
        ++lineCount_;
        const std::size_t m = std::min(s.textEnd - cursor_, kMaxLine);
        line_.setAttribute(code, KVTLine::trimRight(std::string_view(start_ + cursor_, m)),
                           code > '@' ? column(code - '@') : 0);
        cursor_ = s.next;
    } else {
        line_.clearAttribute();
    }
    return true;
}

bool KVTParser::advance() {
    if (pushBack_) {
        pushBack_ = 0;
        return true;
    }
    return readLine();
}

void KVTParser::markRewindPoint() {
    rewindPoint_ = lineStart_;
    rewindLineCount_ = lineCount_ - 1 - (line_.hasAttribute() ? 1 : 0);
}

bool KVTParser::rewind() {
    if (rewindPoint_ == kNoRewind) return false;
    cursor_ = rewindPoint_;
    lineCount_ = rewindLineCount_;
    if (endState_ > Reading) endState_ = Reading;
    rewindPoint_ = kNoRewind;
    return true;
}
