/*
 * Recognises page and date rows by their characters alone, without any state between calls. The
 * small predicates read fixed offsets and check no length, so the two public functions must make
 * sure beforehand that enough characters are left.
 */
#include "text/sectionheader/HeaderRowScan.h"

#include <cstddef>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isWordPage(std::string_view s) {
    if (s.size() < 4) return false;
    static constexpr char lower[] = "page";
    for (std::size_t i = 0; i < 4; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

bool isMonth(const char* p) {
    return (p[0] == '0' && p[1] >= '1' && p[1] <= '9') || (p[0] == '1' && p[1] >= '0' && p[1] <= '2');
}

bool isDay(const char* p) {
    return (p[0] == '0' && p[1] >= '1' && p[1] <= '9') || ((p[0] == '1' || p[0] == '2') && isDigit(p[1])) ||
           (p[0] == '3' && (p[1] == '0' || p[1] == '1'));
}

bool isYear(const char* p) {
    return (p[0] == '1' || p[0] == '2') && isDigit(p[1]) && isDigit(p[2]) && isDigit(p[3]);
}

}  // namespace

int findPageNumber(std::string_view row) {
    const std::size_t len = row.size();
    int found = 0;
    // Capital P first, then small p, each from left to right.
    for (const char letter : {'P', 'p'}) {
        for (std::size_t i = 0; i < len; ++i) {
            if (row[i] != letter) continue;
            // Later starts leave even less room, so this letter is finished. It also keeps row[i +
            // 4] within the row.
            if (len - i < 6) break;  // "page n" needs six characters
            if (!isWordPage(row.substr(i))) continue;
            std::size_t j = i + 4;
            if (row[j] != ' ') continue;
            while (j < len && row[j] == ' ') ++j;
            if (j == len) return found;  // blanks to the end of the row
            std::size_t k = j;
            while (k < len && isDigit(row[k])) ++k;
            if (k == j) continue;
            // A number ending the row wins at once, while one followed by a blank is only
            // remembered and can be replaced by a later match. "Page 3 and page 4" first notes 1,
            // then returns 12.
            if (k == len) return static_cast<int>(i + 1);  // the number ends the row
            if (row[k] == ' ') found = static_cast<int>(i + 1);
        }
    }
    return found;
}

bool rowHoldsDate(std::string_view row) {
    if (row.size() < 10) return false;
    // The bound keeps p[0] to p[9] inside the row, the furthest any of the three layouts reads.
    for (std::size_t i = 0; i + 10 <= row.size(); ++i) {
        const char* p = row.data() + i;
        if (!isDigit(p[0])) continue;
        // For 2024-05-17 the year is at 0, the month at 5 and the day at 8; the characters at 4
        // and 7 are not looked at.
        if (isYear(p) && isMonth(p + 5) && isDay(p + 8)) return true;
        if (isMonth(p) && isDay(p + 3) && isYear(p + 6)) return true;
        if (isDay(p) && isMonth(p + 3) && isYear(p + 6)) return true;
    }
    return false;
}
