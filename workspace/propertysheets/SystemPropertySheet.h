#pragma once
// The system preferences sheet: seven pages over the settings, no Apply
// button; OK applies them to the settings in memory (written at exit).

#include <wx/dialog.h>
#include <wx/propdlg.h>

#include <vector>

#include "app/headereditor/InfoHeaderSectionFormat.h"
#include "workspace/propertysheets/SystemPreferencesModel.h"

class SheetPage;
class SYSIO;
class ProjectSheetHost;
class wxRadioButton;

class SystemPropertySheet : public wxPropertySheetDialog {
public:
    SystemPropertySheet(wxWindow* parent, SYSIO& sysio, ProjectSheetHost& host);

    int DoModal();
    SystemPreferencesModel& model() { return model_; }
    SheetPage* page(std::size_t index) const { return pages_[index]; }

private:
    SheetPage* addPage(const char* key, const char* english);
    void onOk(wxCommandEvent& event);

    SYSIO& sysio_;
    ProjectSheetHost& host_;
    SystemPreferencesModel model_;
    std::vector<SheetPage*> pages_;
    bool french_ = false;
};


