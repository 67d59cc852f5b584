#pragma once
// The image that follows the pointer while sections are dragged from one
// project window to another: a small window of its own above every other,
// so that it shows over any list it passes.  One per program, like the
// drag itself.
//
// The image never keeps a click for itself: the pointer's hot spot lies in
// a hole of its shape, and a click that lands on it anyway (the image a
// step behind a quick pointer) is handed on as a click at that screen point.

#include <functional>

class wxPopupWindow;
class wxPoint;
class wxWindow;

class SectionDragImage {
public:
    // Where the image's corner sits from the pointer: 8 pixels above and
    // left of it.
    static constexpr int kOffset = 8;

    using ClickThrough = std::function<void(const wxPoint& screenPoint)>;

    // Shows the image for the pointer at a screen point; clicks on the image
    // go to clickThrough.
    void begin(const wxPoint& pointer, ClickThrough clickThrough = {});
    // Follows the pointer.
    void moveTo(const wxPoint& pointer);
    void end();
    bool shown() const { return window_ != nullptr; }
    wxWindow* window() const;

    static SectionDragImage& current();

private:
    wxPopupWindow* window_ = nullptr;
};
