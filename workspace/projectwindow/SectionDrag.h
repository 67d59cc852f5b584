#pragma once
// The drag of marked sections from one project window to another: one per
// program (the main frame's drag state).  A left click in a project list
// ends it; only a click in another project's list copies.

class KVTPIO;

class SectionDrag {
public:
    static constexpr int kNoSlot = 0xFFFF;

    struct Drop {
        bool ended = false;   // a drag was on and this click ended it
        bool copied = false;  // the copy ran (result says how it went)
        int result = 0;
        int count = 0;
    };

    bool dragging() const { return dragging_; }
    int options() const { return options_; }
    int sourceSlot() const { return sourceSlot_; }

    void begin(int options, int sourceSlot);
    // Esc, or anything else that drops the drag without a copy.
    void cancel();
    // The source project's window closes: its drag ends without a copy.
    void sourceClosed(int slot);
    // A left click in the list of the project in targetSlot: the drag ends;
    // the marked sections of the source are copied unless the click is in
    // the source's own list (a project is never copied into itself).
    Drop clickIn(KVTPIO& pio, int targetSlot);

    static SectionDrag& current();

private:
    bool dragging_ = false;
    int options_ = 0;
    int sourceSlot_ = kNoSlot;
};
