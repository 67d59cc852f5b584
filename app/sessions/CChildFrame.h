#pragma once
// Where an edit session's editor window goes.  On this platform a session
// without a window of its own has no frame to place the editor over: the
// main frame passes its own move, size and activation events on, and this
// keeps the rectangle they describe.

class CKVT2000View;

class CChildFrame {
public:
    struct Rect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    // The screen rectangle of the view (the main frame's client area).
    void setScreenRect(const Rect& rect) { screen_ = rect; }

    // With a view: "/RETMOVEWINDOW" with the view's left and top + 1.  Without
    // one: that position is remembered with the remembered size.
    void moveEditorWindow(CKVT2000View* view);
    // Size kind 2 maximised, 1 minimised, other normal; width and height are
    // taken less 2 each.
    void onSize(CKVT2000View* active, int kind, int width, int height);
    void onMove(CKVT2000View* active) { moveEditorWindow(active); }
    // Only a Word session's frame is shown.
    static bool showsFrame(int editorKind);

    int width = 0;
    int height = 0;
    Rect rect;  // remembered screen rectangle

private:
    Rect screen_;
};
