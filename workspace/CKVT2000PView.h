#pragma once
// The project list view: creates the project window and refills it when
// the document changes.  Also the shell's project view port.

#include <memory>

#include "app/ProjectDocumentSeam.h"

class CChildPFrm;
class ProjectSectionCommands;

class CKVT2000PView : public ShellProjectView {
public:
    CKVT2000PView();
    ~CKVT2000PView() override;
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    CChildPFrm* projectFrame() const { return frame_; }
    ProjectSectionCommands* sectionCommands() const { return sectionCommands_.get(); }

private:
    CChildPFrm* frame_ = nullptr;
    std::unique_ptr<ProjectSectionCommands> sectionCommands_;
    wxDECLARE_DYNAMIC_CLASS(CKVT2000PView);
};

// Templates 129 (".spp") and 132 (".prj") with the project window.
wxDocTemplate* registerWorkspaceTemplates(wxDocManager& manager, const wxString& projectFilter,
                                          const wxString& oldProjectFilter);
