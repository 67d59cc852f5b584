/*
 * Builds three modal dialogs from named texts, each sized to its contents and centred on its
 * parent. About and the reset question carry no data, so their answer is the button that ended
 * them. The upper-casing dialog also has a choice, which starts as the caller's value and is
 * replaced only on OK; after Cancel it still holds the initial value.
 */
#include "app/shell/SmallDialogs.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/shell/UiText.h"
#include "app/shell/WxText.h"
#include "resources/ResourceLibrary.h"
#include "resources/icons/kvt-edit.xpm"

wxIMPLEMENT_CLASS(CAboutDlg, wxDialog);
wxIMPLEMENT_CLASS(SysPrefsReset, wxDialog);
wxIMPLEMENT_CLASS(Titles2Uppercase, wxDialog);

namespace {

wxString named(const ResourceLibrary& texts, const char* name) { return fromAnsi(texts.namedOr(name, "")); }

}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent, const ResourceLibrary& texts)
    : wxDialog(parent, 100, named(texts, "about.title")) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(kvt_edit_xpm)), 0, wxALL, 12);
    row->Add(new wxStaticText(this, wxID_ANY, named(texts, "about.text")), 1, wxALL, 12);
    top->Add(row, 1, wxEXPAND);
    top->Add(CreateButtonSizer(wxOK), 0, wxEXPAND | wxALL, 8);
    // Runs once the buttons exist and before the fit, so that the dialog is measured with its
    // final labels.
    applyStockLabels(this, texts);
    SetSizerAndFit(top);
    CentreOnParent();
}

SysPrefsReset::SysPrefsReset(wxWindow* parent, const ResourceLibrary& texts)
    : wxDialog(parent, 214, named(texts, "reset.title")) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, named(texts, "reset.text")), 1, wxALL, 12);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    applyStockLabels(this, texts);
    SetSizerAndFit(top);
    CentreOnParent();
}

// Values outside 0 to 2 select nothing: 3 gives -1.
int Titles2Uppercase::initialSelection(int initialChoice) {
    return initialChoice >= 0 && initialChoice <= 2 ? initialChoice : -1;
}

// No selection (-1) and the first button (0) both come out as 0.
int Titles2Uppercase::choiceOnOk(int selected) { return selected == 1 || selected == 2 ? selected : 0; }

Titles2Uppercase::Titles2Uppercase(int initialChoice, wxWindow* parent, const ResourceLibrary& texts)
    : wxDialog(parent, 274, named(texts, "upper.title")), choice(initialChoice) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    // A hidden first button of the group stands for "no button selected".
    auto* none = new wxRadioButton(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    none->Hide();
    const char* names[] = {"upper.0", "upper.1", "upper.2"};
    for (int i = 0; i < 3; ++i) {
        // Lacking wxRB_GROUP, these three join the hidden button's group, so picking one clears
        // the hidden one too.
        auto* b = new wxRadioButton(this, i == 0 ? 1201 : wxID_ANY, named(texts, names[i]));
        buttons_.push_back(b);
        top->Add(b, 0, wxALL, 6);
    }
    const int start = initialSelection(initialChoice);
    if (start >= 0) buttons_[static_cast<std::size_t>(start)]->SetValue(true);
    else none->SetValue(true);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    applyStockLabels(this, texts);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &Titles2Uppercase::onOk, this, wxID_OK);
    CentreOnParent();
}

void Titles2Uppercase::onOk(wxCommandEvent& event) {
    int selected = -1;
    // The hidden button is not in buttons_, so if it is still the selected one, selected stays -1
    // and choice becomes 0.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->GetValue()) selected = static_cast<int>(i);
    choice = choiceOnOk(selected);
    // Passes the click on to wxDialog's own OK handling, which closes the dialog; without it the
    // window would stay open.
    event.Skip();
}
