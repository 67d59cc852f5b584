/*
 * Turns a window rectangle into comma-separated text and back, and tests whether a rectangle can
 * still be seen on the displays at hand. Parsing starts from the caller's rectangle and overwrites
 * sides from the end of the text.
 */
#include "app/shell/WindowPlacement.h"

#include <cstdio>

namespace {

// atoi: blanks, a sign, digits; 0 when there is no number.
int plainNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long long n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        n = n * 10 + (s[i] - '0');
        if (n > 1000000000) break;
    }
    return static_cast<int>(negative ? -n : n);
}

}  // namespace

std::string WindowPlacement::format(const PlacementRect& r) {
    // Four ints of at most 11 characters, three commas and the end byte need 48 bytes, so 64 hold
    // any rectangle.
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    return text;
}

PlacementRect WindowPlacement::parse(std::string_view text, PlacementRect rect) {
    if (text.empty()) return rect;
    int* sides[] = {&rect.bottom, &rect.right, &rect.top};
    std::string_view rest = text;
    for (int* side : sides) {
        const std::size_t comma = rest.rfind(',');
        // With "10,20,300" bottom becomes 300 and right 20; then no comma is left, so top and left
        // keep the caller's values.
        if (comma == std::string_view::npos) return rect;
        *side = plainNumber(rest.substr(comma + 1));
        rest = rest.substr(0, comma);
    }
    rect.left = plainNumber(rest);
    return rect;
}

bool WindowPlacement::usable(const PlacementRect& r, const std::vector<PlacementRect>& displays) {
    // An empty or inverted rectangle is rejected before the overlap test, which relies on ordered
    // sides.
    if (r.width() <= 0 || r.height() <= 0) return false;
    for (const PlacementRect& d : displays)
        if (r.left < d.right && d.left < r.right && r.top < d.bottom && d.top < r.bottom) return true;
    return false;
}
