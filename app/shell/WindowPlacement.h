#pragma once
// The main window's stored placement: "WindowPos" ("%d,%d,%d,%d", the
// restored rectangle's left, top, right and bottom) and "WindowMaximised".

#include <string>
#include <string_view>
#include <vector>

struct PlacementRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const PlacementRect&) const = default;
};

class WindowPlacement {
public:
    static std::string format(const PlacementRect& rect);
    // The numbers after the last, second-last and third-last comma are
    // bottom, right and top, the text before them left (plain decimal
    // conversion); a missing comma leaves that side and those before it as
    // in `current`.  An empty text changes nothing.
    static PlacementRect parse(std::string_view text, PlacementRect current);
    // Worth restoring: a positive size that overlaps one of the displays.
    static bool usable(const PlacementRect& rect, const std::vector<PlacementRect>& displays);
};
