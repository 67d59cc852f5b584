#pragma once
#include <functional>
#include <string>

#include "platform/MessageTexts.h"

// The Resize and Change buttons of the header editor's controls pane: their
// captions and mode, and the commands they give the controller.
class HeaderControlsState {
public:
    static constexpr int kResizeButton = 1131;
    static constexpr int kChangeButton = 1132;
    static constexpr int kRuler = 1130;

    // The controller's command entry: 1 done, 0 refused (the mode stays).
    std::function<int(int)> command;
    bool sectionLayoutView = false;  // the section's own layout is shown read only

    // Reads the captions again from the string table of the interface
    // language (between modes; a mode keeps its captions).
    void refreshCaptions();

    int mode() const { return mode_; }
    const std::string& changeCaption() const { return changeCaption_; }
    const std::string& resizeCaption() const { return resizeCaption_; }

    // The buttons: message 168 while a section's layout is shown.
    void onChangeButton();
    void onResizeButton();
    // Also the project window's commands 32777 and 32842.
    void changeOrCommit();
    void resizeOrCancel();

private:
    void enterMode(int mode, int commandId);
    void leaveMode();

    int mode_ = 0;
    std::string changeCaption_ = namedText("hdr.change", "Change");
    std::string resizeCaption_ = namedText("hdr.resize", "Resize");
};
