/*
 * Keeps the active host and ties a host's end to that of its header window.
 */
#include "app/headereditor/HeaderEditorHost.h"

#include "app/headereditor/CChildHeaderFrm.h"

namespace {
HeaderEditorHost* activeHost = nullptr;
}  // namespace

HeaderEditorHost::~HeaderEditorHost() {
    if (activeHost == this) activeHost = nullptr;
    // The frame drops its host pointer in this call, so its later destruction does not reach back
    // here.
    if (frame_ != nullptr) frame_->detachHost();
}

bool HeaderEditorHost::headerPlacement(Placement& out) const {
    if (placed_) out = placement_;
    return placed_;
}

void HeaderEditorHost::setHeaderPlacement(const Placement& placement) {
    placement_ = placement;
    // A rectangle without width or height counts as not recorded.
    placed_ = placement.width > 0 && placement.height > 0;
}

HeaderEditorHost* HeaderEditorHost::active() { return activeHost; }

void HeaderEditorHost::setActive(HeaderEditorHost* host) { activeHost = host; }
