/*
 * Shows the installation's progress in a modeless window with a gauge and a cancel button. Both
 * the button and the window's close box go to KVTInstallProgress::OnCancel, which sets the flag
 * and calls back close(). That only hides the window; destroy() releases it, and the other methods
 * do nothing to a window that isn't there.
 */
#include "app/installer/KVTInstallProgressDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/installer/KVTInstallProgress.h"
#include "app/shell/UiText.h"
#include "app/shell/WxText.h"

namespace {
class ProgressWindow : public wxDialog {
public:
    ProgressWindow(wxWindow* parent, const wxString& title) : wxDialog(parent, wxID_ANY, title) {}

private:
    wxDECLARE_CLASS(ProgressWindow);
};
wxIMPLEMENT_CLASS(ProgressWindow, wxDialog);
}  // namespace

KVTInstallProgressDialog::KVTInstallProgressDialog(wxWindow* parent, KVTInstallProgress& progress)
    : parent_(parent), progress_(progress) {}

KVTInstallProgressDialog::~KVTInstallProgressDialog() { destroy(); }

bool KVTInstallProgressDialog::create() {
    if (dialog_) return true;
    dialog_ = new ProgressWindow(parent_, uiLabel("inst.progress", "Installing"));
    dialog_->SetName("KVTInstallProgress");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(dialog_, wxID_ANY,
                                uiLabel("inst.progresstext", "Installing the master library...")),
               0, wxALL, 10);
    bar_ = new wxGauge(dialog_, installer_id::kProgressBar, 100, wxDefaultPosition, wxSize(360, -1));
    sizer->Add(bar_, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    auto* cancel = new wxButton(dialog_, wxID_CANCEL, uiLabel("button.cancel", "Cancel"));
    sizer->Add(cancel, 0, wxALL | wxALIGN_RIGHT, 10);
    dialog_->SetSizerAndFit(sizer);
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { progress_.OnCancel(); });
    // The event is neither skipped nor answered with Destroy, so dialog_ stays valid after the
    // user closes the window.
    dialog_->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { progress_.OnCancel(); });
    dialog_->CentreOnParent();
    dialog_->Show();
    // Paints at once, without waiting for the event loop, which the installation may keep from
    // running.
    dialog_->Update();
    return true;
}

void KVTInstallProgressDialog::setRange(int low, int high) {
    low_ = low;
    // An empty or reversed range becomes 1, so the gauge gets a positive range.
    if (bar_) bar_->SetRange(high > low ? high - low : 1);
}

void KVTInstallProgressDialog::setStep(int) {}

void KVTInstallProgressDialog::setPos(int pos) {
    if (!bar_) return;
    const int value = pos - low_;
    // With a range of 10 to 60 the gauge runs from 0 to 50: position 35 shows 25, and 70 is held
    // at 50.
    bar_->SetValue(value < 0 ? 0 : (value > bar_->GetRange() ? bar_->GetRange() : value));
}

void KVTInstallProgressDialog::dispatchPending() {
    // Only the progress window takes input while the installation runs.
    if (dialog_ && dialog_->IsShown())
        wxSafeYield(dialog_, true);
    else if (wxTheApp)
        wxTheApp->SafeYield(nullptr, true);
}

void KVTInstallProgressDialog::close() {
    if (dialog_) dialog_->Hide();
}

void KVTInstallProgressDialog::destroy() {
    if (!dialog_) return;
    // Destroy defers the deletion of a top-level window, so events still under way can finish;
    // clearing the pointers makes a second call harmless.
    dialog_->Destroy();
    dialog_ = nullptr;
    bar_ = nullptr;
}
