/*
 * Runs the header layout editor as one frame per host. Opening raises the active host's frame if
 * it has one; otherwise the frame loads the controller's layout, builds the panes that show it,
 * then measures the character cell that gives the panes their sizes. Height changes in the header
 * area come back through onHeightChanged, which refits the frame. Frame and host point at each
 * other, and whichever goes first makes the other forget it: the destructor tells the host, and
 * detachHost clears the frame's side.
 */
#include "app/headereditor/CChildHeaderFrm.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "app/headereditor/CHeaderDoc.h"
#include "app/headereditor/HeaderEditorHost.h"
#include "app/headereditor/KVTHeaderControls.h"
#include "app/headereditor/KVTHeaderItem.h"
#include "app/headereditor/KVTSplit.h"
#include "app/shell/WxText.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/ProjectSlot.h"
#include "store/SettingsBlock.h"

namespace {

constexpr int kFillerHeight = 24;

// The project's default font, monospace, no larger than the desktop allows.
wxFont paneFont(KVTPIO& pio, int slot) {
    int points = 11;
    if (const ProjectSlot* s = pio.slotAt(slot); s != nullptr && s->header && s->header->defaultFormat.fontSize > 0)
        points = s->header->defaultFormat.fontSize;
    // A display narrower than 900 pixels caps the size at 9 points: a project size of 12 gives 9
    // there and 12 on a wider one. Without a positive project size, 11 goes through the same cap.
    const int limit = wxDisplay(0u).GetGeometry().width < 900 ? 9 : 255;
    return wxFont(wxFontInfo(std::min(points, limit)).Family(wxFONTFAMILY_TELETYPE));
}

std::string projectName(KVTPIO& pio, int slot) {
    const ProjectSlot* s = pio.slotAt(slot);
    return s != nullptr && s->header ? s->header->nameText() : std::string();
}

}  // namespace

CChildHeaderFrm* CChildHeaderFrm::open(wxWindow* parent, KVTPIO& pio, const SettingsBlock& settings) {
    HeaderEditorHost* host = HeaderEditorHost::active();
    // A host whose project slot fails checkSlot is treated like no host at all.
    if (host == nullptr || pio.checkSlot(host->projectSlot()) != 0) return nullptr;
    if (CChildHeaderFrm* open = host->headerFrame()) {
        open->Raise();
        return open;
    }
    auto* frame = new CChildHeaderFrm(parent, *host, pio, settings);
    host->setHeaderFrame(frame);
    frame->Show();
    return frame;
}

CChildHeaderFrm::CChildHeaderFrm(wxWindow* parent, HeaderEditorHost& host, KVTPIO& pio, const SettingsBlock& settings)
    : wxFrame(parent, wxID_ANY,
              fromAnsi(CHeaderDoc::titleFor(projectName(pio, host.projectSlot()))),
              wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      host_(&host),
      pio_(pio),
      controller_(pio, settings) {
    SetName("HeaderEditor");
    int rows = 0;
    // Must come before KVTSplit is built, which makes its panes from the controller's pane count.
    controller_.loadLayout(host.projectSlot(), host.currentCode(), rows);
    controller_.setBinder(host.headerBinder());

    const wxFont font = paneFont(pio, host.projectSlot());
    area_ = new KVTSplit(this, controller_, font);
    controller_.setWindows(area_);
    filler_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                             wxTE_MULTILINE | wxTE_READONLY | wxBORDER_NONE);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(area_, 0, wxEXPAND);
    column->Add(filler_, 1, wxEXPAND);
    SetSizer(column);

    // The cell has to be known before applySizes and the row ruler, which turn columns and rows
    // into pixels with it.
    measure(font);
    controls()->refreshCaptions();
    controls()->state().sectionLayoutView = controller_.sectionLayoutView();
    area_->onHeightChanged = [this] { fitToHeader(); };
    controller_.redrawItems(-1);  // the width marks show before any text is laid in
    area_->applySizes();
    area_->showRowRuler(StdHeadSplit::stackedRows(controller_.working()));

    HeaderEditorHost::Placement placed;
    fitToHeader();
    // Only position and width are taken from the record; the height stays as fitToHeader has just
    // set it for the present rows.
    if (host.headerPlacement(placed))
        SetSize(placed.x, placed.y, placed.width, GetSize().y);
    else if (parent != nullptr)
        Move(parent->GetScreenPosition() + wxPoint(32, 96));  // below the parent's menus
    Bind(wxEVT_CLOSE_WINDOW, &CChildHeaderFrm::onClose, this);
}

void CChildHeaderFrm::measure(const wxFont& font) {
    // The character cell of the pane font: whole pixels, so that the panes
    // never cut a character.
    wxClientDC dc(area_);
    dc.SetFont(font);
    const wxSize ten = dc.GetTextExtent("MMMMMMMMMM");
    // The width is rounded up: ten characters of 83 pixels give a cell of 9. The line height
    // includes kRowSash, which paneRect takes off again for panes without width marks.
    controller_.measureCharacterCell((ten.x + 9) / 10, ten.y + KVTSplit::kRowSash);
}

void CChildHeaderFrm::refresh() {
    const wxFont font = paneFont(pio_, controller_.slot());
    for (int k = 1; k <= controller_.paneCount(); ++k) area_->itemPane(k)->SetFont(font);
    measure(font);
    controller_.redrawItems(-1);
    area_->applySizes();
    area_->showRowRuler(StdHeadSplit::stackedRows(controller_.working()));
    fitToHeader();
}

CChildHeaderFrm::~CChildHeaderFrm() {
    // The controller is cut off from area_ first, because the base class destroys the child
    // windows after this body has run.
    controller_.setWindows(nullptr);
    if (host_ != nullptr) host_->headerFrameClosed();
}

KVTHeaderControls* CChildHeaderFrm::controls() const { return area_->controls(); }

void CChildHeaderFrm::fitToHeader() {
    const wxSize need = area_->neededSize();
    area_->SetMinSize(need);
    // The width only grows here, so a frame the user has widened keeps its width, while the height
    // follows the header exactly.
    SetClientSize(std::max(need.x, GetClientSize().x), need.y + kFillerHeight);
    Layout();
}

void CChildHeaderFrm::detachHost() {
    // Cleared at once because Destroy deletes a frame later, when the host is already gone; the
    // destructor then skips its call to the host.
    host_ = nullptr;
    controller_.setBinder(nullptr);
    Destroy();
}

void CChildHeaderFrm::onClose(wxCloseEvent& event) {
    // A close that cannot be vetoed goes ahead without queryClose being asked.
    if (event.CanVeto() && !controller_.queryClose()) {
        event.Veto();
        return;
    }
    if (host_ != nullptr) {
        const wxRect r = GetRect();
        host_->setHeaderPlacement({r.x, r.y, r.width, r.height});
    }
    Destroy();
}
