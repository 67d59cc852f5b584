/*
 * Chooses the header text by the length of the number and, for 8 and 10 characters, by the mode.
 * The incoming width is ignored and replaced, while mode is both read and possibly changed for the
 * caller.
 */
#include "document/formatter/FormatHeaderNumber.h"

#include <algorithm>

#include "common/SectionNumberText.h"

namespace {
constexpr int kShortWidth = 8;
}

std::string formatHeaderNumber(std::string_view number, int& width, int& mode) {
    const bool plain = mode == 0 || mode == 1;
    std::string shown;
    width = kShortWidth;
    switch (number.size()) {
    case 5:
        shown = number;
        if (mode == 2) mode = 1;
        break;
    case 6:
        shown = formatSectionNumberText(number);
        if (mode == 2) mode = 1;
        break;
    case 8:
        if (plain) {
            shown = number;
        } else if (mode == 2) {
            shown = formatSectionNumberText(number);
            // Pairs of up to 8 characters fit the short field; longer ones leave mode at 2 and
            // width at 8.
            if (shown.size() <= static_cast<std::size_t>(kShortWidth)) mode = 1;
        } else {
            shown = formatSectionNumberText(number);
            width = static_cast<int>(shown.size());
        }
        break;
    case 10:
        if (plain) {
            shown = number;
            width = 10;
        } else {
            shown = formatSectionNumberText(number);
            // The field is fixed per mode here, not measured from the text.
            width = mode == 2 ? 11 : 14;
        }
        break;
    case 11:
    case 14:
        shown = number;
        width = static_cast<int>(number.size());
        break;
    default:
        break;
    }
    // Pairs measured shorter than 8 still get the short field.
    width = std::max(width, kShortWidth);
    return shown;
}
