#include "app/headereditor/HeaderControlsState.h"

#include "app/headereditor/HeaderEditorTexts.h"
#include "platform/MessageSink.h"

void HeaderControlsState::onChangeButton() {
    if (sectionLayoutView) {
        MessageSink::current().show(headerEditorMessage(168), kProgramTitle, MessageIcon::Warning);
        return;
    }
    changeOrCommit();
}

void HeaderControlsState::onResizeButton() {
    if (sectionLayoutView) {
        MessageSink::current().show(headerEditorMessage(168), kProgramTitle, MessageIcon::Warning);
        return;
    }
    resizeOrCancel();
}

void HeaderControlsState::setFrench(bool isFrench) {
    french = isFrench;
    if (mode_ == 0) leaveMode();
}

void HeaderControlsState::enterMode(int mode, int commandId) {
    changeCaption_ = "OK";
    resizeCaption_ = french ? "Annuler" : "Cancel";
    mode_ = mode;
    if (command) command(commandId);
}

void HeaderControlsState::leaveMode() {
    changeCaption_ = french ? "Modifier" : "Change";
    resizeCaption_ = french ? "Tailler" : "Resize";
    mode_ = 0;
}

void HeaderControlsState::changeOrCommit() {
    if (mode_ == 0) {
        enterMode(2, kChangeButton);
        return;
    }
    if (command && command(1) == 0) return;
    leaveMode();
}

void HeaderControlsState::resizeOrCancel() {
    if (mode_ == 0) {
        enterMode(1, kResizeButton);
        return;
    }
    leaveMode();
    if (command) command(2);
}
