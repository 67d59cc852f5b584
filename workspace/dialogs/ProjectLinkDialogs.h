#pragma once
// The project-link and copy-options dialogs: thin windows over
// ProjectLinkDialogModels.
//
// Entry points for the commands (modal over `parent`; true on OK):
//   bool runAddLinkToProject(wxWindow* parent, ProjectLinkInfo& info);
//       checks the project through the application's store; writes the
//       record only on OK
//   bool runCopy2Project(wxWindow* parent, Copy2ProjectChoices& choices);
//       choices start at the dialog's defaults; filled on OK
// The folder prompt is DirSelectDialog (app/shell/DirSelectDialog.h).

#include <wx/dialog.h>

#include <memory>

#include "workspace/dialogs/ProjectLinkDialogModels.h"

bool runAddLinkToProject(wxWindow* parent, ProjectLinkInfo& info);
bool runCopy2Project(wxWindow* parent, Copy2ProjectChoices& choices);

class AddLinkToProject : public wxDialog {
public:
    AddLinkToProject(ProjectLinkInfo& info, wxWindow* parent, Prompter& prompter, ProjectProbe& probe,
                     DialogFileFilters filters = {});
    AddLinkToProjectModel& model() { return model_; }

private:
    void toControls();
    void fromControls();

    AddLinkToProjectModel model_;
};

class Copy2Project : public wxDialog {
public:
    explicit Copy2Project(wxWindow* parent);
    Copy2ProjectModel& model() { return model_; }
    // The results after OK.
    const Copy2ProjectChoices& choices() const { return model_.controls; }

private:
    void toControls();
    void fromControls();

    Copy2ProjectModel model_;
};
