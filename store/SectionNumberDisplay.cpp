/*
 * Chooses how a section number is shown and orders sections by number. The display function works
 * from the text's length alone and hands back the column width, and sometimes a changed mode,
 * through its arguments. The comparison fetches both records and compares their formatted numbers
 * as text, not as values.
 */
#include "store/SectionNumberDisplay.h"

#include <algorithm>
#include <cctype>

#include "common/SectionNumberText.h"
#include "store/KVTPIO.h"

// mode is both input and result: passing the same variable for several numbers carries a change
// from 2 to 1 over to the next one. "09900" in mode 2 returns mode 1, and its width of 5 is raised
// to 8 at the end.
std::string sectionNumberDisplay(std::string_view number, int& mode, int& width) {
    std::string text;
    switch (number.size()) {
    case 5:
        text = number;
        width = 5;
        if (mode == 2) mode = 1;
        break;
    case 6:
        text = formatSectionNumberText(number);
        width = 8;
        if (mode == 2) mode = 1;
        break;
    case 8:
        if (mode == 0 || mode == 1) {
            text = number;
            width = 8;
        } else {
            text = formatSectionNumberText(number);
            if (mode == 2) {
                // Mode 2 keeps the column at 8 even if the expanded text is longer; mode then
                // stays 2.
                width = 8;
                if (text.size() <= 8) mode = 1;
            } else {
                width = static_cast<int>(text.size());
            }
        }
        break;
    case 10:
        if (mode == 0 || mode == 1) {
            text = number;
            width = 10;
        } else {
            text = formatSectionNumberText(number);
            width = mode == 3 ? 14 : 11;
        }
        break;
    case 11:
    case 14:
        text = number;
        width = std::min<int>(static_cast<int>(number.size()), 14);
        break;
    // Any other length, empty included, gives no text and leaves mode alone.
    default:
        text.clear();
        width = 8;
        break;
    }
    width = std::max(width, 8);
    return text;
}

namespace {

std::string numberOf(KVTPIO& pio, codenum code) {
    const SectionRecord* record = isNoSection(code) ? nullptr : pio.getSectionRecord(code);
    return record == nullptr ? std::string() : record->formatNumber();
}

}  // namespace

int compareSectionsByNumber(KVTPIO& pio, const codenum* a, const codenum* b) {
    const std::string x = numberOf(pio, *a);
    const std::string y = numberOf(pio, *b);
    const std::size_t n = x.size() < y.size() ? x.size() : y.size();
    for (std::size_t i = 0; i < n; ++i) {
        // tolower is undefined for negative values other than EOF, hence the cast to unsigned
        // char.
        const int cx = std::tolower(static_cast<unsigned char>(x[i]));
        const int cy = std::tolower(static_cast<unsigned char>(y[i]));
        if (cx != cy) return cx - cy;
    }
    // With the common part equal the shorter number sorts first, so "01 11 00" precedes "01 11
    // 00.05" and an empty number precedes all others.
    if (x.size() == y.size()) return 0;
    return x.size() < y.size() ? -1 : 1;
}
