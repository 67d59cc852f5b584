#pragma once
// The controls of a property page tied to the page model's members: texts
// (Windows-1252 in the model), check boxes and radio groups.  Radio groups
// write their member when a button is clicked, so a group the model holds
// with no choice (-1) stays so unless the user picks one.

#include <wx/panel.h>

#include <string>
#include <vector>

class wxBookCtrlBase;
class wxCheckBox;
class wxFlexGridSizer;
class wxRadioButton;
class wxSizer;
class wxTextCtrl;
class wxButton;
class MessageTexts;
class wxStaticText;

class SheetPage : public wxPanel {
public:
    explicit SheetPage(wxWindow* parent);

    // A label from the language resources (English fallback).
    static wxString label(const char* key, const char* english);

    wxTextCtrl* addText(wxSizer* sizer, int id, const char* key, const char* english, std::string& member,
                        long maxLength = 0);
    wxCheckBox* addCheck(wxSizer* sizer, int id, const char* key, const char* english, bool& member);
    wxCheckBox* addCheck(wxSizer* sizer, int id, const char* key, const char* english, int& member);
    // Buttons ids[i] labelled keys[i]; member = index of the chosen one.
    std::vector<wxRadioButton*> addRadios(wxSizer* sizer, const char* titleKey, const char* titleEnglish,
                                          const std::vector<int>& ids,
                                          const std::vector<std::pair<const char*, const char*>>& labels,
                                          int& member);
    wxButton* addButton(wxSizer* sizer, int id, const char* key, const char* english);

    // Model to controls and back (texts and check boxes).
    void toControls();
    void fromControls();

private:
    struct TextBinding {
        wxTextCtrl* control;
        std::string* member;
    };
    struct BoolBinding {
        wxCheckBox* control;
        bool* member;
    };
    struct IntBinding {
        wxCheckBox* control;
        int* member;
    };
    struct RadioBinding {
        std::vector<wxRadioButton*> buttons;
        int* member;
        wxRadioButton* none;
    };
    std::vector<TextBinding> texts_;
    std::vector<BoolBinding> bools_;
    std::vector<IntBinding> ints_;
    std::vector<RadioBinding> radios_;
};

// "Cancel"/"Annuler" and "Help"/"Aide" on a sheet's buttons, by the
// interface language setting.
void setSheetButtonCaptions(wxWindow* sheet, bool french);
// The string table of the sheet's language (the installed one without the
// program's tables).
const MessageTexts& sheetTexts(bool french);
// The width a sheet needs to show every tab of its notebook in one row: the
// toolkit hides the tabs that do not fit behind scroll arrows.
int allTabsWidth(wxBookCtrlBase* book);
