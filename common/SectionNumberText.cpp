/*
 * Converts section numbers between compact digits and the spaced display form, choosing the layout
 * mainly by text length. Separators are checked in places, but digits never are. For a length they
 * do not know, compactSectionNumber and displaySectionNumber return empty text, while
 * formatSectionNumberText returns its input.
 */
#include "common/SectionNumberText.h"

#include <initializer_list>

namespace {

constexpr char kHardSpace = static_cast<char>(0xB0);

bool isSpacer(char c) { return c == ' ' || c == kHardSpace; }

// "NN NN NN" from the first six characters.
std::string pairs(std::string_view t) {
    std::string out;
    out.append(t.substr(0, 2)).push_back(' ');
    out.append(t.substr(2, 2)).push_back(' ');
    out.append(t.substr(4, 2));
    return out;
}

std::string level(std::string_view t, std::size_t at) {
    std::string out(".");
    out.append(t.substr(at, 2));
    return out;
}

}  // namespace

std::string compactSectionNumber(std::string_view t) {
    // Worked out for every length, so the size test must come first to keep both indexes in range.
    const bool spaced = t.size() >= 8 && isSpacer(t[2]) && isSpacer(t[5]);
    std::string out;
    switch (t.size()) {
    case 5:
    case 6:
    case 10:
        return std::string(t);
    case 8:
        // "01 11 00" becomes "011100"; eight characters without both spacers count as compact
        // already.
        if (!spaced) return std::string(t);
        out.append(t.substr(0, 2)).append(t.substr(3, 2)).append(t.substr(6, 2));
        return out;
    case 9:
        // "011100.13" becomes "01110013".
        if (t[6] != '.') return {};
        out.append(t.substr(0, 6)).append(t.substr(7, 2));
        return out;
    case 11:
    case 14:
        // "01 11 00.13.20" becomes "0111001320". Index 11 exists only in the longer form, hence
        // the size test before it.
        if (!spaced || t[8] != '.' || (t.size() == 14 && t[11] != '.')) return {};
        out.append(t.substr(0, 2)).append(t.substr(3, 2)).append(t.substr(6, 2)).append(t.substr(9, 2));
        if (t.size() == 14) out.append(t.substr(12, 2));
        return out;
    default:
        return {};
    }
}

std::string displaySectionNumber(std::string_view t, bool nonBreaking) {
    std::string out;
    switch (t.size()) {
    case 5:
    case 11:
    case 14:
        out = t;
        break;
    case 6:
        out = pairs(t);
        break;
    case 9:
        out = pairs(t) + level(t, 7);
        break;
    case 12:
        // "011100.13.20" has its levels at 7 and 10, past the points; level() writes new points.
        out = pairs(t) + level(t, 7) + level(t, 10);
        break;
    case 8:
        // One blank or hard space marks the text as already spaced; otherwise "01110013" becomes
        // "01 11 00.13".
        if (t.find(' ') != std::string_view::npos || t.find(kHardSpace) != std::string_view::npos)
            out = t;
        else
            out = pairs(t) + level(t, 6);
        break;
    case 10:
        if (t.find(' ') == std::string_view::npos) out = pairs(t) + level(t, 6) + level(t, 8);
        break;
    default:
        break;
    }
    if (nonBreaking) {
        // The replacement is six characters long, so the search resumes just behind it.
        for (std::size_t b = out.find(' '); b != std::string::npos; b = out.find(' ', b + 6))
            out.replace(b, 1, "&nbsp;");
    }
    return out;
}

namespace {

// Pairs of characters at the given positions: the first three joined by
// blanks, any further ones (levels) each after a point.
std::string joinPairs(std::string_view text, std::initializer_list<std::size_t> starts) {
    std::string out;
    int n = 0;
    for (std::size_t start : starts) {
        // Pairs 0 to 2 are joined by blanks, later ones by points: starts 0, 2, 4, 7 turn
        // "011100.13" into "01 11 00.13".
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
