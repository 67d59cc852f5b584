/*
 * Runs the two buttons as a small state machine: mode 0 is idle, 1 resizes, 2 changes. From idle a
 * button enters its mode and the captions become OK and Cancel; pressed again, the buttons commit
 * or cancel.
 */
#include "app/headereditor/HeaderControlsState.h"

#include "app/headereditor/HeaderEditorTexts.h"
#include "platform/MessageSink.h"

void HeaderControlsState::onChangeButton() {
    if (sectionLayoutView) {
        MessageSink::current().show(headerEditorMessage(168), programTitle(), MessageIcon::Warning);
        return;
    }
    changeOrCommit();
}

void HeaderControlsState::onResizeButton() {
    if (sectionLayoutView) {
        MessageSink::current().show(headerEditorMessage(168), programTitle(), MessageIcon::Warning);
        return;
    }
    resizeOrCancel();
}

void HeaderControlsState::refreshCaptions() {
    if (mode_ == 0) leaveMode();
}

void HeaderControlsState::enterMode(int mode, int commandId) {
    changeCaption_ = namedText("button.ok", "OK");
    resizeCaption_ = namedText("button.cancel", "Cancel");
    mode_ = mode;
    if (command) command(commandId);
}

void HeaderControlsState::leaveMode() {
    changeCaption_ = namedText("hdr.change", "Change");
    resizeCaption_ = namedText("hdr.resize", "Resize");
    mode_ = 0;
}

void HeaderControlsState::changeOrCommit() {
    if (mode_ == 0) {
        enterMode(2, kChangeButton);
        return;
    }
    // A refused commit returns before leaveMode, so OK and Cancel stay up for another try.
    if (command && command(1) == 0) return;
    leaveMode();
}

void HeaderControlsState::resizeOrCancel() {
    if (mode_ == 0) {
        enterMode(1, kResizeButton);
        return;
    }
    // The mode is left first, so command 2 already runs with mode 0 and cannot keep it open.
    leaveMode();
    if (command) command(2);
}
