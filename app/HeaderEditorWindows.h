#pragma once
#include <string>

// The window side of the header layout editor as its controller drives it.
// Every entry does nothing by default so that the controller runs without
// windows.
class HeaderEditorWindows {
public:
    virtual ~HeaderEditorWindows() = default;
    // The item's pane shows its text, colours and read-only state again.
    virtual void showItem(int /*item*/) {}
    // Every pane takes its size from the working layout.
    virtual void applySizes() {}
    virtual void showRowRuler(int /*rows*/) {}
    // What the item's pane holds now (the user may have typed).
    virtual std::string paneText(int /*item*/) { return {}; }
};
