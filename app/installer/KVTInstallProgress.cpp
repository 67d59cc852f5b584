/*
 * Tracks whether the progress window exists and whether the user cancelled; cancelling closes the
 * window, but only destroy() ends its existence.
 */
#include "app/installer/KVTInstallProgress.h"

#include "app/installer/InstallerPorts.h"

bool KVTInstallProgress::create() {
    // Clears a cancel left over from an earlier run.
    cancelFlag = 0;
    exists_ = window_ && window_->create();
    return exists_;
}

void KVTInstallProgress::destroy() {
    if (exists_ && window_) window_->destroy();
    exists_ = false;
}

void KVTInstallProgress::OnCancel() {
    cancelFlag = 1;
    if (exists_ && window_) window_->close();
}
