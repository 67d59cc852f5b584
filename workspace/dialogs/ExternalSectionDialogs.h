#pragma once
// The external-section dialogs: thin windows over ExternalSectionDialogModels.
//
// Commands call the run functions: each shows its dialog modally over
// `parent` with the application's prompter and store, and returns true on
// OK, the record then written.  The record is the caller's: reset it before
// adding (ExternalSectionInfo::reset) or fill it with readExternalInfo
// before editing.
//   bool runAddExternalSection(wxWindow* parent, ExternalSectionInfo& info);
//   bool runEditExternalSection(wxWindow* parent, ExternalSectionInfo& info);

#include <wx/dialog.h>

#include "workspace/dialogs/ExternalSectionDialogModels.h"

bool runAddExternalSection(wxWindow* parent, ExternalSectionInfo& info);
bool runEditExternalSection(wxWindow* parent, ExternalSectionInfo& info);

class AddExternalSection : public wxDialog {
public:
    AddExternalSection(ExternalSectionInfo& info, wxWindow* parent, Prompter& prompter, KVTPIO& pio,
                       DialogFileFilters filters = {});
    AddExternalSectionModel& model() { return model_; }

private:
    void toControls();
    void fromControls();
    void onKind(wxCommandEvent& event);
    void onPathMode(wxCommandEvent& event);
    void onCheck(wxCommandEvent& event);
    void onBrowseFiles(wxCommandEvent&);
    void onBrowseList(wxCommandEvent&);
    void onOk(wxCommandEvent&);

    AddExternalSectionModel model_;
};

class EditExternalSection : public wxDialog {
public:
    EditExternalSection(ExternalSectionInfo& info, wxWindow* parent, Prompter& prompter,
                        DialogFileFilters filters = {});
    EditExternalSectionModel& model() { return model_; }

private:
    void toControls();
    void fromControls();
    void onFileKind(wxCommandEvent& event);
    void onDeletion(wxCommandEvent& event);
    void onBrowse(wxCommandEvent&);
    void onOk(wxCommandEvent&);

    EditExternalSectionModel model_;
};

// The filters of the application's language resources.
DialogFileFilters applicationFileFilters();
