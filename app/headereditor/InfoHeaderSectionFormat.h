#pragma once
// The information on header section-number formats (template 385), shown
// by the system preferences and by the installer's format button.

#include <wx/dialog.h>

class InfoHeaderSectionFormat : public wxDialog {
public:
    explicit InfoHeaderSectionFormat(wxWindow* parent);

private:
    wxDECLARE_CLASS(InfoHeaderSectionFormat);
};
