/*
 * Builds a modal form from a row's texts and hands them back once the user confirms. Text is
 * converted from ANSI when the controls are made and back when they are read, so callers deal only
 * in std::string.
 */
#include "workspace/divisiontitles/daoEditTitle.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/shell/StorableFields.h"
#include "app/shell/UiText.h"
#include "app/shell/WxText.h"
#include "headers/DivisionTitleSet.h"

daoEditTitle::daoEditTitle(wxWindow* parent, const DivisionTitleEdit& edit, bool)
    : wxDialog(parent, wxID_ANY, uiLabel("divtitle.caption", "Division Title")) {
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    // Each call adds a label and a box, filling one row of the two-column grid; the returned box
    // is kept so that result() can read it.
    const auto field = [&](int id, const std::string& label, const std::string& text, long style) {
        grid->Add(new wxStaticText(this, wxID_ANY, fromAnsi(label)), 0, wxALIGN_CENTER_VERTICAL);
        auto* box = new wxTextCtrl(this, id, fromAnsi(text), wxDefaultPosition, wxSize(360, -1), style);
        box->SetMaxLength(DivisionTitleSet::kFieldChars);
        grid->Add(box, 1, wxEXPAND);
        return box;
    };
    division_ = field(1002, uiText("divtitle.division", "Division"), edit.division, wxTE_READONLY);
    english_ = field(1003, uiText("divtitle.english", "English title"), edit.english, 0);
    french_ = field(1004, uiText("divtitle.french", "French title"), edit.french, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    applyStockLabels(this);
    SetSizerAndFit(sizer);
    // Division titles are kept in Windows-1252.
    guardStorableFields(this, CodePage::Windows1252);
    // The division box comes first but is read-only, so typing starts in the English title.
    english_->SetFocus();
}

DivisionTitleEdit daoEditTitle::result() const {
    return {toAnsi(division_->GetValue()), toAnsi(english_->GetValue()), toAnsi(french_->GetValue())};
}

bool daoEditTitle::run(wxWindow* parent, DivisionTitleEdit& edit, bool french) {
    daoEditTitle dialog(parent, edit, french);
    if (dialog.ShowModal() != wxID_OK) return false;
    // Reached only after OK; on Cancel the caller's texts stay as they were.
    edit = dialog.result();
    return true;
}
