/*
 * Connects the property sheets to the running application. The host holds no state: it finds the
 * main frame and the active project window anew when it needs them, and gives a neutral value or
 * does nothing if one is absent. The two openers at the end run a sheet modally and are reached
 * through the pointers that installPropertySheets registers.
 */
#include "workspace/propertysheets/WxProjectSheetHost.h"

#include "app/headereditor/CChildHeaderFrm.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/ProjectDocumentSeam.h"
#include "app/shell/PropertySheetSeam.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/propertysheets/ProjectPropertySheet.h"
#include "workspace/propertysheets/SystemPropertySheet.h"

// The cast gives null both for no active child and for one of another kind.
CChildPFrm* WxProjectSheetHost::activeProjectFrame() {
    CMainFrame* main = wxGetApp().mainFrame();
    return main ? dynamic_cast<CChildPFrm*>(main->GetActiveChild()) : nullptr;
}

int WxProjectSheetHost::activeProjectSlot() {
    CChildPFrm* frame = activeProjectFrame();
    auto* view = frame ? dynamic_cast<ShellProjectView*>(frame->GetView()) : nullptr;
    return view ? view->projectSlot() : 0;
}

int WxProjectSheetHost::charactersPerLine(int slot) {
    CMainFrame* main = wxGetApp().mainFrame();
    return main ? main->switchboard().charactersPerLine(slot) : -1;
}

void WxProjectSheetHost::projectHeaderChanged(int slot) {
    if (CMainFrame* main = wxGetApp().mainFrame()) main->switchboard().projectHeaderChanged(slot);
}

void WxProjectSheetHost::closeHeaderDocument() {
    CChildPFrm* frame = activeProjectFrame();
    auto* view = frame ? dynamic_cast<ShellProjectView*>(frame->GetView()) : nullptr;
    // Passing true forces the close, so the header window may not veto it.
    if (CChildHeaderFrm* header = view ? view->headerFrame() : nullptr) header->Close(true);
}

int WxProjectSheetHost::numberingDepth() {
    CChildPFrm* frame = activeProjectFrame();
    return frame ? frame->viewers().numberingDepth() : 0;
}

std::optional<std::string> WxProjectSheetHost::pickTextFile() {
    // The string goes in as a pattern and comes back as the chosen name.
    std::string name = "*.txt";
    if (!wxGetApp().promptExternalFileName(name)) return std::nullopt;
    return name;
}

void WxProjectSheetHost::optionsChanged() {
    if (CMainFrame* main = wxGetApp().mainFrame()) main->switchboard().optionsChanged(0, 0);
}

std::optional<std::string> WxProjectSheetHost::activeProjectTitle() {
    const int slot = activeProjectSlot();
    // The order matters: slotAt is reached only for a slot that checkSlot passed, which it reports
    // as 0.
    if (slot == 0 || !g_kvtpio || g_kvtpio->checkSlot(slot) != 0) return std::nullopt;
    return g_kvtpio->slotAt(slot)->header->nameText();
}

namespace {

void openProjectSheet(wxWindow* parent) {
    const int slot = WxProjectSheetHost::activeProjectSlot();
    if (slot == 0 || !g_kvtpio || g_kvtpio->checkSlot(slot) != 0) return;  // no project to show
    WxProjectSheetHost host;
    ProjectPropertySheet sheet(parent, *g_kvtpio, slot, host);
    if (sheet.DoModal() != wxID_OK) return;
    // What the pages stored is a change of the project: its window says so
    // (as closing will ask to save it).
    CChildPFrm* frame = WxProjectSheetHost::activeProjectFrame();
    wxDocument* document = frame ? frame->GetDocument() : nullptr;
    // The slot is checked again because the modal sheet ran in between. The document's flag is
    // raised here, never cleared.
    if (document && g_kvtpio->checkSlot(slot) == 0 && g_kvtpio->getModifiedState(slot) != 0) document->Modify(true);
}

void openSystemSheet(wxWindow* parent) {
    WxProjectSheetHost host;
    // The sheet keeps a reference to host, so host is declared first and outlives it.
    SystemPropertySheet sheet(parent, *g_sysio, host);
    sheet.DoModal();
}

}  // namespace

// Both openers have the same signature, so swapping them would still compile: project first,
// system second.
void installPropertySheets() { setPropertySheetOpeners(&openProjectSheet, &openSystemSheet); }
