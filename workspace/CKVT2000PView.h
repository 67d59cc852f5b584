#pragma once
// The project list view: creates the project window and refills it when
// the document changes.  Also the shell's project view port.

#include <memory>

#include "app/ProjectDocumentSeam.h"
#include "app/SectionAddPort.h"

class CChildPFrm;
class ProjectCommandBinding;

class CKVT2000PView : public ShellProjectView, public SectionAddPort {
public:
    CKVT2000PView();
    ~CKVT2000PView() override;
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    CChildPFrm* projectFrame() const { return frame_; }

    // The adding, linking and output commands of the window.
    ProjectCommandBinding* projectCommands() const { return projectCommands_.get(); }
    // Opens or closes the project's page-header window.
    void toggleHeaderDocument();

    // SectionAddPort.
    int addSectionsSlot() const override { return projectSlot(); }
    int addMasterSection(const std::string& path, int layoutMode, const std::string* buffer) override;
    void sectionsAdded(bool showStructured) override;

private:
    CChildPFrm* frame_ = nullptr;
    std::unique_ptr<ProjectCommandBinding> projectCommands_;
    wxDECLARE_DYNAMIC_CLASS(CKVT2000PView);
};

// Templates 129 (".spp") and 132 (".prj") with the project window.
wxDocTemplate* registerWorkspaceTemplates(wxDocManager& manager, const wxString& projectFilter,
                                          const wxString& oldProjectFilter);
