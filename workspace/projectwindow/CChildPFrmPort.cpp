/*
 * Applies numbered options and refresh requests to one project window, keeping each stored option
 * in step with its check box on the strip.
 */
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "app/headereditor/CChildHeaderFrm.h"
#include "app/shell/ProjectDocumentSeam.h"
#include "app/shell/WxText.h"
#include "workspace/projectwindow/CChildPFrm.h"

// Option 3 is the count of hidden structured sections the strip shows.
std::int32_t CChildPFrm::option(int option) const {
    switch (option) {
    case 1: return listByDivision;
    case 2: return showStructured;
    case 3: return viewers_->structuredLeftOut();
    case 4: return showRetired;
    default: return 0;
    }
}

// Stores any nonzero value as 1. SetValue raises no check box event, so the rows stay as they are
// until a refresh. Option 3 is derived from the viewers and falls through to the default here.
void CChildPFrm::setOption(int option, std::int32_t value) {
    switch (option) {
    case 1: listByDivision = value != 0; byDivision_->SetValue(value != 0); break;
    case 2: showStructured = value != 0; structured_->SetValue(value != 0); break;
    case 4: showRetired = value != 0; retired_->SetValue(value != 0); break;
    default: break;
    }
}

void CChildPFrm::rebuildRows() { refresh(sortColumn_); }

void CChildPFrm::showHiddenCount(std::string_view text) { countLabel_->ChangeValue(fromAnsi(text)); }

void CChildPFrm::refreshListAndTree() { refresh(sortColumn_); }

// A different slot, a view of another type or a closed header window makes this a no-op.
void CChildPFrm::refreshHeaderWindow(int slot) {
    auto* view = dynamic_cast<ShellProjectView*>(GetView());
    if (!view || view->projectSlot() != slot) return;
    if (CChildHeaderFrm* header = view->headerFrame()) header->refresh();
}
