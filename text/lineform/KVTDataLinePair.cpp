/*
 * Converts a line pair to and from its fixed record and joins two pairs into one. The constructor
 * and pack share the offsets below, so a change to one of them changes both directions. Text and
 * marks are cut to kMaxText on every path here, which keeps their lengths within one byte and
 * their bytes within their fields.
 */
#include "text/lineform/KVTDataLinePair.h"

#include <algorithm>

namespace {

constexpr std::size_t kTextLengthAt = 4;
constexpr std::size_t kMarksLengthAt = 5;
constexpr std::size_t kFormatAt = 6;
constexpr std::size_t kTextAt = 7;
// The text field covers bytes 7 to 167, one more than the longest text, so pack leaves byte 167
// zero.
constexpr std::size_t kCodeAt = 168;
constexpr std::size_t kMarksAt = 169;

// Reading past the end gives 0, so a short record yields zero lengths and codes instead of an
// access outside it.
std::uint8_t byteAt(std::string_view s, std::size_t i) {
    return i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0;
}

std::string field(std::string_view s, std::size_t at, std::size_t length) {
    if (at >= s.size()) return {};
    return std::string(s.substr(at, std::min(length, s.size() - at)));
}

}  // namespace

KVTDataLinePair::KVTDataLinePair(std::string_view packed) {
    // The four bytes are taken lowest first, the order in which pack writes them back.
    for (std::size_t i = 0; i < 4; ++i) reserved |= static_cast<std::uint32_t>(byteAt(packed, i)) << (8 * i);
    const std::size_t textLength = std::min<std::size_t>(byteAt(packed, kTextLengthAt), kMaxText);
    const std::size_t marksLength = std::min<std::size_t>(byteAt(packed, kMarksLengthAt), kMaxText);
    format = byteAt(packed, kFormatAt);
    text = field(packed, kTextAt, textLength);
    attributeCode = byteAt(packed, kCodeAt);
    marks = field(packed, kMarksAt, marksLength);
}

void KVTDataLinePair::clear() {
    text.clear();
    marks.clear();
}

void KVTDataLinePair::setText(std::string_view t) { text.assign(t.substr(0, std::min(t.size(), kMaxText))); }

void KVTDataLinePair::setMarks(std::string_view m) { marks.assign(m.substr(0, std::min(m.size(), kMaxText))); }

KVTDataLinePair& KVTDataLinePair::merge(const KVTDataLinePair& other) {
    // The cut falls on the joined text: 100 bytes merged with 100 keep the first 60 of the other.
    setText(text + other.text);
    setMarks(marks + other.marks);
    format = std::max(format, other.format);
    if (other.attributeCode >= kNoIndentCode) {
        attributeCode = std::max(attributeCode, other.attributeCode);
    } else {
        // A code below '@' is a bare level number.
        const int code = other.attributeCode + kNoIndentCode;
        // Level 3 becomes 67 ('C') and replaces a code up to that value. Either branch leaves
        // attributeCode at '@' or above.
        if (attributeCode <= code) attributeCode = static_cast<std::uint8_t>(std::min(code, 255));
    }
    return *this;
}

std::string KVTDataLinePair::pack() const {
    std::string r(kRecordSize, '\0');
    for (std::size_t i = 0; i < 4; ++i) r[i] = static_cast<char>((reserved >> (8 * i)) & 0xFF);
    // The fields are public and may have been set without setText or setMarks, so the lengths are
    // cut again here.
    const std::size_t textLength = std::min(text.size(), kMaxText);
    const std::size_t marksLength = std::min(marks.size(), kMaxText);
    r[kTextLengthAt] = static_cast<char>(textLength);
    r[kMarksLengthAt] = static_cast<char>(marksLength);
    r[kFormatAt] = static_cast<char>(format);
    // As many bytes are replaced as are put in, so the record keeps its size and the later offsets
    // stay right.
    r.replace(kTextAt, textLength, text, 0, textLength);
    r[kCodeAt] = static_cast<char>(attributeCode);
    r.replace(kMarksAt, marksLength, marks, 0, marksLength);
    return r;
}
