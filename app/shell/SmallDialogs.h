#pragma once
// The small modal dialogs of the application: About, the preferences reset
// confirmation and the title upper-casing choice.

#include <wx/dialog.h>

#include <vector>

class ResourceLibrary;
class wxRadioButton;

class CAboutDlg : public wxDialog {
public:
    CAboutDlg(wxWindow* parent, const ResourceLibrary& texts);

private:
    wxDECLARE_CLASS(CAboutDlg);
};

class SysPrefsReset : public wxDialog {
public:
    SysPrefsReset(wxWindow* parent, const ResourceLibrary& texts);

private:
    wxDECLARE_CLASS(SysPrefsReset);
};

class Titles2Uppercase : public wxDialog {
public:
    // The radio group starts on the initial choice when it is 0, 1 or 2,
    // else on no button.
    Titles2Uppercase(int initialChoice, wxWindow* parent, const ResourceLibrary& texts);

    // After OK: 1 or 2 for those buttons, 0 otherwise.
    int choice = 0;

    // The rules, apart from the window.
    static int initialSelection(int initialChoice);  // -1 none
    static int choiceOnOk(int selected);

private:
    void onOk(wxCommandEvent& event);
    std::vector<wxRadioButton*> buttons_;
    wxDECLARE_CLASS(Titles2Uppercase);
};
