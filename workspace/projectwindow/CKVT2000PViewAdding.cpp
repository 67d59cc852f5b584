// The project list view's part in adding files (the shell's Add Sections
// and Add Word Document) and its page-header window toggle.

#include <wx/checkbox.h>

#include "app/headereditor/CChildHeaderFrm.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "store/SectionCriteria.h"
#include "workspace/commands/ProjectCommandBinding.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"
#include "workspace/projectwindow/HeaderChangeBinder.h"

// Returns 0 before the view's command binding exists; otherwise the result is that of the command
// object. The slot is handed over on each call because a project can move to another slot when it
// is saved.
int CKVT2000PView::addMasterSection(const std::string& path, int layoutMode, const std::string* buffer) {
    if (!projectCommands_) return 0;
    ProjectCommands& commands = projectCommands_->commands();
    commands.setSlot(projectSlot());
    return commands.addMasterSection(path, layoutMode, buffer);
}

void CKVT2000PView::sectionsAdded(bool showStructured) {
    if (!frame_) return;
    // The box is only switched on here, so a false showStructured leaves the user's choice alone.
    // SetValue() sends no event, which is why the frame's own flag is set beside it before the
    // refill reads the list.
    if (showStructured && frame_->structuredCheck() && !frame_->structuredCheck()->GetValue()) {
        frame_->structuredCheck()->SetValue(true);
        frame_->showStructured = 1;
    }
    frame_->refresh(frame_->listSortColumn());
}

void CKVT2000PView::toggleHeaderDocument() {
    if (CChildHeaderFrm* open = headerFrame()) {
        open->Close(true);
        return;
    }
    // This view becomes the active host before the window opens, and also when the missing stores
    // end the call on the next line.
    HeaderEditorHost::setActive(this);
    if (!g_kvtpio || !g_sysio) return;
    CChildHeaderFrm::open(wxGetApp().mainFrame(), *g_kvtpio, g_sysio->settings);
    drawHeaderOfCurrentSection();
}

bool CKVT2000PView::showHeaderWindow() {
    if (CChildHeaderFrm* open = headerFrame()) {
        open->Raise();
        return true;
    }
    toggleHeaderDocument();
    // The toggle can return without opening a window, so the frame is looked up again for the
    // answer.
    return headerFrame() != nullptr;
}

void CKVT2000PView::drawHeaderOfCurrentSection() {
    if (!headerFrame()) return;
    // The current section, or the project's first ordinary one; an outside
    // file has no header to show.
    codenum code = currentCode();
    // Only a missing current row falls back to the first ordinary section. A row that is an
    // outside file, or has no record, clears the code, and the header window then keeps what it
    // showed.
    if (isNoSection(code)) {
        SectionCriteria ordinary;
        ordinary.add(SectionEntry::kKindOrdinary, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
        for (codenum c = g_kvtpio->firstSection(projectSlot(), true, ordinary); !isNoSection(c);
             c = g_kvtpio->nextSection(c, true, ordinary)) {
            const SectionRecord* r = g_kvtpio->getSectionRecord(c);
            if (r && r->entryType == SectionEntry::kEntrySection && r->kind == SectionEntry::kKindOrdinary) {
                code = c;
                break;
            }
        }
    } else if (const SectionRecord* r = g_kvtpio->getSectionRecord(code);
               !r || r->kind == SectionEntry::kKindOutsideFile) {
        code = kNoSection;
    }
    if (!isNoSection(code)) headerChanges().drawAHeader(code);
}
