#pragma once
// Small helpers the project dialogs share to build their controls by id and
// to move values between the controls and their models.  Control texts are
// Windows-1252 bytes.

#include <wx/dialog.h>

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

class wxSizer;
class wxStaticBoxSizer;

namespace dialogctl {

// Controls added to `sizer`, owned by `parent`.
void radio(wxWindow* parent, wxSizer* sizer, int id, std::string_view label, bool groupStart);
void check(wxWindow* parent, wxSizer* sizer, int id, std::string_view label);
void button(wxWindow* parent, wxSizer* sizer, int id, std::string_view label);
// A caption and an edit on one row; maxLength 0 for none.
void edit(wxWindow* parent, wxSizer* sizer, int id, std::string_view label, int maxLength = 0, int width = 260);
void label(wxWindow* parent, wxSizer* sizer, int id, std::string_view text);

bool checked(wxWindow* dialog, int id);
void setChecked(wxWindow* dialog, int id, bool value);
std::string text(wxWindow* dialog, int id);
void setText(wxWindow* dialog, int id, const std::string& value);
// Index of the chosen button among ids, -1 when none.
int radioIndex(wxWindow* dialog, std::initializer_list<int> ids);
void setRadio(wxWindow* dialog, std::initializer_list<int> ids, int index);
void applyEnabling(wxWindow* dialog, const std::map<int, bool>& enabled);

// F1 opens the application's help at the context.
void helpOnF1(wxDialog* dialog, int context);

// A titled group box added to `into`.
wxStaticBoxSizer* group(wxWindow* parent, wxSizer* into, std::string_view title, int orient = wxVERTICAL);

// The OK and Cancel row, with our labels.
void okCancel(wxDialog* dialog, wxSizer* sizer);

}  // namespace dialogctl
