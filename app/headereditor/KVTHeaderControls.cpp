/*
 * Joins the two buttons and the row ruler to HeaderControlsState, which holds the mode and the
 * captions. A press or a project window command goes to the state first, which may call the
 * controller; the captions are then copied back to the buttons. The buttons never set a caption by
 * themselves.
 */
#include "app/headereditor/KVTHeaderControls.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "app/shell/WxText.h"
#include "headers/HeaderItemText.h"

KVTHeaderControls::KVTHeaderControls(wxWindow* parent, const wxFont& font)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    SetName("HeaderControls");
    ruler_ = new wxTextCtrl(this, HeaderControlsState::kRuler, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_NO_VSCROLL | wxTE_DONTWRAP | wxBORDER_NONE);
    ruler_->SetBackgroundColour(wxColour(192, 192, 192));
    ruler_->SetFont(font);
    resize_ = new wxButton(this, HeaderControlsState::kResizeButton, fromAnsi(state_.resizeCaption()));
    change_ = new wxButton(this, HeaderControlsState::kChangeButton, fromAnsi(state_.changeCaption()));
    resize_->SetName("ResizeButton");
    change_->SetName("ChangeButton");
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(resize_, 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(change_, 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(ruler_, 0, wxEXPAND);
    row->Add(buttons, 1, wxLEFT | wxTOP, 6);
    SetSizer(row);
    // The captions are copied after every press, whatever came of it: a refused or blocked press
    // just sets the same ones again.
    resize_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        state_.onResizeButton();
        updateCaptions();
    });
    change_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        state_.onChangeButton();
        updateCaptions();
    });
}

void KVTHeaderControls::refreshCaptions() {
    state_.refreshCaptions();
    updateCaptions();
    // Captions in another language can differ in length, so the row is laid out again.
    Layout();
}

void KVTHeaderControls::changeOrCommit() {
    state_.changeOrCommit();
    updateCaptions();
}

void KVTHeaderControls::resizeOrCancel() {
    state_.resizeOrCancel();
    updateCaptions();
}

void KVTHeaderControls::updateCaptions() {
    resize_->SetLabel(fromAnsi(state_.resizeCaption()));
    change_->SetLabel(fromAnsi(state_.changeCaption()));
}

void KVTHeaderControls::showRowRuler(int rows, int charWidth) {
    // ChangeValue, unlike SetValue, sends no text event.
    ruler_->ChangeValue(fromAnsi(HeaderItemText::rowRulerText(rows)));
    // The 4 pixels are added to one character's width: a cell of 8 gives a ruler 12 wide. The
    // height is left to the sizer.
    ruler_->SetMinSize(wxSize(charWidth + 4, -1));
    Layout();
}
