#include "headers/SectionNumberText.h"

#include <initializer_list>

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
        return joinPairs(text, {0, 2, 4});
    case 8:
        // "01 11 00" is already shown as it should be.
        if (text[2] == ' ') break;
        return joinPairs(text, {0, 2, 4, 6});
    case 9:
        return joinPairs(text, {0, 2, 4, 7});
    case 10:
        return joinPairs(text, {0, 2, 4, 6, 8});
    default:
        break;
    }
    return std::string(text);
}
