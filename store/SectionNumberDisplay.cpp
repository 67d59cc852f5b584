#include "store/SectionNumberDisplay.h"

#include <algorithm>

#include "headers/SectionNumberText.h"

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
    default:
        text.clear();
        width = 8;
        break;
    }
    width = std::max(width, 8);
    return text;
}
