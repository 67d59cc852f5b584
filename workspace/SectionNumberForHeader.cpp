/*
 * Turns a section number into its page-header text, choosing the treatment by the number's length.
 * The column width goes out through width, and mode 2 may come back as 1.
 */
#include "workspace/SectionNumberForHeader.h"

#include <algorithm>

#include "headers/SectionNumberText.h"

std::string formatSectionNumberForHeader(std::string_view number, int& width, int& mode) {
    std::string text;
    width = 8;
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
    case 10:
        if (mode != 2 && mode != 3) {
            text = number;
            width = static_cast<int>(number.size());
            break;
        }
        text = formatSectionNumberText(number);
        if (number.size() == 8) {
            if (mode == 2) {
                width = 8;
                // A text that fits eight columns doesn't need mode 2.
                if (text.size() <= 8) mode = 1;
            } else {
                width = static_cast<int>(text.size());
            }
        } else {
            width = mode == 2 ? 11 : 14;
        }
        break;
    case 11:
    case 14:
        text = number;
        width = std::min(static_cast<int>(number.size()), 14);
        break;
    // Any other length yields an empty text with width 8.
    default:
        break;
    }
    // Raises the 5 set for five-character numbers to 8 as well.
    width = std::max(width, 8);
    return text;
}
