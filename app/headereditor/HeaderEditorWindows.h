#pragma once
#include <optional>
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
    // The same as the window holds it (UTF-8), when there is a window: its
    // characters are checked against the section's code page before they
    // are stored.
    virtual std::optional<std::string> paneTextUtf8(int /*item*/) { return std::nullopt; }
};
