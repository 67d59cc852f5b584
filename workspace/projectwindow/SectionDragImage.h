#pragma once
// The image that follows the pointer while sections are dragged from one
// project window to another: a small window of its own above every other,
// so that it shows over any list it passes.  One per program, like the
// drag itself.

class wxPopupWindow;
class wxPoint;
class wxWindow;

class SectionDragImage {
public:
    // Shows the image with its corner at a screen point.
    void begin(const wxPoint& screenPoint);
    // Follows the pointer: the image's corner 8 pixels above and left of it.
    void moveTo(const wxPoint& screenPoint);
    void end();
    bool shown() const { return window_ != nullptr; }
    wxWindow* window() const;

    static SectionDragImage& current();

private:
    wxPopupWindow* window_ = nullptr;
};
