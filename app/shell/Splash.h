#pragma once
// The start-up splash box: shown centred on the screen over the main window
// until the first idle moment after 2.5 seconds, or the first key or mouse
// press.

#include <wx/dialog.h>

class ResourceLibrary;

class Splash : public wxDialog {
public:
    Splash(wxWindow* parent, const ResourceLibrary& texts, bool french);

private:
    wxDECLARE_CLASS(Splash);
};
