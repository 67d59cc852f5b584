#pragma once
#include <cstdint>

class InstallProgressWindow;

// The installer's progress dialog: a bar and a cancel flag.  The window
// itself is the InstallProgressWindow given; the installer reads the flag
// while it pumps the window's messages.
class KVTInstallProgress {
public:
    explicit KVTInstallProgress(InstallProgressWindow* window = nullptr) : window_(window) {}

    void setWindow(InstallProgressWindow* window) { window_ = window; }
    InstallProgressWindow* window() const { return exists_ ? window_ : nullptr; }

    // Creates the window modelessly; false when there is none.
    bool create();
    void destroy();
    bool exists() const { return exists_; }

    // The cancel button: sets the flag and closes the window.
    void OnCancel();

    std::int32_t cancelFlag = 0;

private:
    InstallProgressWindow* window_ = nullptr;
    bool exists_ = false;
};
