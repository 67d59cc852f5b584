#pragma once
// Small helpers the project dialogs share to build their controls by id and
// to move values between the controls and their models.  Control texts are
// Windows-1252 bytes.

#include <wx/dialog.h>

#include <initializer_list>
#include <map>
#include <string>

class wxSizer;

namespace dialogctl {

// Controls added to `sizer`, owned by `parent`.
void radio(wxWindow* parent, wxSizer* sizer, int id, const char* label, bool groupStart);
void check(wxWindow* parent, wxSizer* sizer, int id, const char* label);
void button(wxWindow* parent, wxSizer* sizer, int id, const char* label);
// A caption and an edit on one row; maxLength 0 for none.
void edit(wxWindow* parent, wxSizer* sizer, int id, const char* label, int maxLength = 0, int width = 260);
void label(wxWindow* parent, wxSizer* sizer, int id, const char* text);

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

// The OK and Cancel row.
void okCancel(wxDialog* dialog, wxSizer* sizer);

}  // namespace dialogctl
