/*
 * Builds labelled controls into sizers and reads or writes them later by window id, so the dialogs
 * need no control pointers. The builders take narrow text and convert it on the way in; the
 * readers convert it back. The value lookups test the window's real type, so one call serves check
 * boxes and radio buttons, or text fields and labels. An id that is not found reads as false or
 * empty and is ignored on writing.
 */
#include "workspace/dialogs/DialogControls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/shell/CKVT2000App.h"
#include "app/shell/StorableFields.h"
#include "app/shell/UiText.h"
#include "app/shell/WxText.h"

namespace dialogctl {

void radio(wxWindow* parent, wxSizer* sizer, int id, std::string_view label, bool groupStart) {
    // wxRB_GROUP starts a new group; the buttons created after it without the flag join it and
    // exclude each other.
    sizer->Add(new wxRadioButton(parent, id, fromAnsi(label), wxDefaultPosition, wxDefaultSize,
                                 groupStart ? wxRB_GROUP : 0),
               0, wxALL, 3);
}

void check(wxWindow* parent, wxSizer* sizer, int id, std::string_view label) {
    sizer->Add(new wxCheckBox(parent, id, fromAnsi(label)), 0, wxALL, 3);
}

void button(wxWindow* parent, wxSizer* sizer, int id, std::string_view label) {
    sizer->Add(new wxButton(parent, id, fromAnsi(label)), 0, wxALL, 3);
}

void edit(wxWindow* parent, wxSizer* sizer, int id, std::string_view caption, int maxLength, int width) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The caption takes wxID_ANY so that the id finds the field and not its caption.
    row->Add(new wxStaticText(parent, wxID_ANY, fromAnsi(caption)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* field = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1));
    if (maxLength > 0) field->SetMaxLength(static_cast<unsigned long>(maxLength));
    row->Add(field, 1, wxEXPAND);
    sizer->Add(row, 0, wxEXPAND | wxALL, 3);
}

void label(wxWindow* parent, wxSizer* sizer, int id, std::string_view text) {
    sizer->Add(new wxStaticText(parent, id, fromAnsi(text)), 0, wxALL, 3);
}

bool checked(wxWindow* dialog, int id) {
    if (auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id))) return box->GetValue();
    if (auto* radio = dynamic_cast<wxRadioButton*>(dialog->FindWindow(id))) return radio->GetValue();
    return false;
}

void setChecked(wxWindow* dialog, int id, bool value) {
    if (auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id))) box->SetValue(value);
    else if (auto* radio = dynamic_cast<wxRadioButton*>(dialog->FindWindow(id))) radio->SetValue(value);
}

std::string text(wxWindow* dialog, int id) {
    wxWindow* window = dialog->FindWindow(id);
    if (auto* field = dynamic_cast<wxTextCtrl*>(window)) return toAnsi(field->GetValue());
    return window ? toAnsi(window->GetLabel()) : std::string();
}

void setText(wxWindow* dialog, int id, const std::string& value) {
    wxWindow* window = dialog->FindWindow(id);
    // ChangeValue: a text set by the program is no edit of the user's.
    if (auto* field = dynamic_cast<wxTextCtrl*>(window)) field->ChangeValue(fromAnsi(value));
    else if (window) window->SetLabel(fromAnsi(value));
}

int radioIndex(wxWindow* dialog, std::initializer_list<int> ids) {
    int index = 0;
    for (int id : ids) {
        // The position in the list is the index: with the second id checked the result is 1.
        if (checked(dialog, id)) return index;
        ++index;
    }
    return -1;
}

void setRadio(wxWindow* dialog, std::initializer_list<int> ids, int index) {
    int i = 0;
    for (int id : ids) {
        // An index of -1 matches no position, so the buttons stay as they are.
        if (i == index) setChecked(dialog, id, true);
        ++i;
    }
}

void applyEnabling(wxWindow* dialog, const std::map<int, bool>& enabled) {
    // Ids absent from the map keep their present state.
    for (auto [id, on] : enabled)
        if (wxWindow* window = dialog->FindWindow(id)) window->Enable(on);
}

void helpOnF1(wxDialog* dialog, int context) {
    dialog->Bind(wxEVT_CHAR_HOOK, [context](wxKeyEvent& event) {
        // The char hook sees the key before the focused control does; skipping passes other keys
        // on, so typing, Enter and Escape keep working.
        if (event.GetKeyCode() == WXK_F1 && wxTheApp) wxGetApp().showHelp(context);
        else event.Skip();
    });
}

wxStaticBoxSizer* group(wxWindow* parent, wxSizer* into, std::string_view title, int orient) {
    auto* box = new wxStaticBoxSizer(orient, parent, fromAnsi(title));
    into->Add(box, 0, wxEXPAND | wxALL, 4);
    return box;
}

void okCancel(wxDialog* dialog, wxSizer* sizer) {
    // The buttons must exist before their labels can be replaced, so this row is made first.
    wxSizer* buttons = dialog->CreateButtonSizer(wxOK | wxCANCEL);
    applyStockLabels(dialog);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
    // The dialogs' texts are kept in Windows-1252.
    guardStorableFields(dialog, CodePage::Windows1252);
}

}  // namespace dialogctl
