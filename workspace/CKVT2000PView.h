#pragma once
// The project list view: creates the project window and refills it when
// the document changes.  Also the shell's project view port.

#include "app/ProjectDocumentSeam.h"

class CChildPFrm;

class CKVT2000PView : public ShellProjectView {
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    CChildPFrm* projectFrame() const { return frame_; }

private:
    CChildPFrm* frame_ = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CKVT2000PView);
};

// Templates 129 (".spp") and 132 (".prj") with the project window.
wxDocTemplate* registerWorkspaceTemplates(wxDocManager& manager, const wxString& projectFilter,
                                          const wxString& oldProjectFilter);
