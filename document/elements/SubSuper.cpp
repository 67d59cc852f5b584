/*
 * Outputs the text of a superscript or subscript. mappedText does the conversion for both the
 * formatted and the flat output, which differ just in where they send the result; an empty result
 * sends nothing.
 */
#include "document/elements/SubSuper.h"

#include <cstdio>
#include <memory>

#include "document/elements/Text.h"
#include "document/formatter/Formatter.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/OutputCallback.h"
#include "document/output/OutputWriters.h"
#include "document/parser/PrivacyFilter.h"

namespace {

// A character's position here is its index in both rows below, so the three must keep the same
// length and order.
constexpr std::string_view kMapped = "0123456789-";
constexpr unsigned char kSubscripts[] = {0xAA, 0xA9, 0xA8, 0xA7, 0xA6, 0xA5, 0xA4, 0xAF, 0xAE, 0xAD, ' '};
constexpr unsigned char kSuperscripts[] = {0xE0, 0xE1, 0xFD, 0xFC, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xE2};
constexpr char kDegree = '\xF8';
constexpr char kFiller = '\xB6';

void note(const char* format, char c) {
    char line[128];
    std::snprintf(line, sizeof line, format, c);
    outputWriters().logLine(line);
}

std::size_t trimmedLength(std::string_view text) {
    // Inner blanks count: " o " gives 1, "a b" gives 3, blanks alone give 0.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    return text.find_last_not_of(' ') - first + 1;
}

}  // namespace

std::string SubSuper::mappedText() {
    // Must live as long as the view taken from it on the next line.
    const std::unique_ptr<Text> found = findText(*this, 0, 0, false);
    const std::string_view text = found->view();
    if (text.empty()) return {};
    std::string out(1, kFiller);  // joins the text before it
    const bool sub = tagNumber_ == tagnum::kSub;
    // A superscript whose one character besides blanks is 'o' becomes the filler and the degree
    // sign; the blanks around it are dropped. This is tested before the mapping, where 'o' would
    // stay full-size.
    if (!sub && trimmedLength(text) == 1 && text.find('o') != std::string_view::npos) {
        out += kDegree;
        return out;
    }
    if (!sub && trimmedLength(text) == 1 && text.find('0') != std::string_view::npos) {
        outputWriters().logLine("   NOTE: SubSuper::outputTo - Found superscript '0', changed to 'o' (degree).");
        out += kDegree;
        return out;
    }
    const unsigned char* row = sub ? kSubscripts : kSuperscripts;
    for (char c : text) {
        if (c == ' ') {
            out += c;
            continue;
        }
        // For '2' the index is 2, so the third byte of the chosen row is output.
        const std::size_t i = kMapped.find(c);
        if (i == std::string_view::npos) {
            note(sub ? "   NOTE: SubSuper::outputTo - Subscript '%c' not supported; using full-size."
                     : "   NOTE: SubSuper::outputTo - Superscript '%c' not supported; using full-size.",
                 c);
            out += c;
        } else {
            out += static_cast<char>(row[i]);
        }
    }
    return out;
}

void SubSuper::outputTo(int, OutputCallback& cb) {
    if (PrivacyFilter::leftOut(*this)) return;
    const std::string text = mappedText();
    if (text.empty()) return;
    Formatter& f = formatter();
    // Uses the text attribute in force, so the figures look like the text around them.
    f.beginTextRun(text, f.textAttr(), nullptr, 0, cb);
}

void SubSuper::flatOutputTo(int, OutputCallback* first, OutputCallback* second) {
    OutputCallback* cb = first ? first : second;
    if (!cb || PrivacyFilter::leftOut(*this)) return;
    const std::string text = mappedText();
    if (!text.empty()) cb->flatRecord(nullptr, text, 0);
}
