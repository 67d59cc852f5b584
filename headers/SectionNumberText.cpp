/*
 * Formats section numbers for display and orders sections by their formatted numbers. Formatting
 * goes by text length alone, without checking for digits, and unrecognized lengths come back
 * unchanged.
 */
#include "headers/SectionNumberText.h"

#include <cctype>
#include <initializer_list>

#include "store/KVTPIO.h"

namespace {

// Pairs of characters at the given positions: the first three joined by
// blanks, any further ones (levels) each after a point.
std::string joinPairs(std::string_view text, std::initializer_list<std::size_t> starts) {
    std::string out;
    int n = 0;
    for (std::size_t start : starts) {
        if (n > 0) out += n < 3 ? ' ' : '.';
        out += text.substr(start, 2);
        ++n;
    }
    return out;
}

}  // namespace

std::string formatSectionNumberText(std::string_view text) {
    switch (text.size()) {
    case 6:
        // "011100" becomes "01 11 00".
        return joinPairs(text, {0, 2, 4});
    case 8:
        // "01 11 00" is already shown as it should be.
        if (text[2] == ' ') break;
        // "01110013" becomes "01 11 00.13".
        return joinPairs(text, {0, 2, 4, 6});
    case 9:
        // Position 6 is skipped because the point is already there: "011100.13" becomes "01 11
        // 00.13".
        return joinPairs(text, {0, 2, 4, 7});
    case 10:
        return joinPairs(text, {0, 2, 4, 6, 8});
    default:
        break;
    }
    return std::string(text);
}

namespace {

// A missing section or record gives an empty text, which sorts before every number.
std::string numberOf(KVTPIO& pio, codenum code) {
    const SectionRecord* record = isNoSection(code) ? nullptr : pio.getSectionRecord(code);
    return record == nullptr ? std::string() : record->formatNumber();
}

}  // namespace

// Returns a negative, zero or positive value like a sort callback, ignoring case; two sections
// without a record compare equal.
int compareSectionsByNumber(KVTPIO& pio, const codenum* a, const codenum* b) {
    const std::string x = numberOf(pio, *a);
    const std::string y = numberOf(pio, *b);
    const std::size_t n = x.size() < y.size() ? x.size() : y.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int cx = std::tolower(static_cast<unsigned char>(x[i]));
        const int cy = std::tolower(static_cast<unsigned char>(y[i]));
        if (cx != cy) return cx - cy;
    }
    if (x.size() == y.size()) return 0;
    // When one number begins the other, the shorter comes first: "01 11 00" before "01 11 00.13".
    return x.size() < y.size() ? -1 : 1;
}
