#pragma once
// The project list view: creates the project window and refills it when
// the document changes.  Also the shell's project view port.

#include <memory>
#include <string>

#include "app/shell/ProjectDocumentSeam.h"
#include "app/shell/SectionAddPort.h"

class CChildPFrm;
class HeaderChangeBinder;
class ProjectEditSessions;
class SectionOverrideCommands;
struct ProjectEditing;
class ProjectSectionCommands;
class ProjectCommandBinding;

class CKVT2000PView : public ShellProjectView, public SectionAddPort {
public:
    CKVT2000PView();
    ~CKVT2000PView() override;
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;

    CChildPFrm* projectFrame() const { return frame_; }
    ProjectSectionCommands* sectionCommands() const { return sectionCommands_.get(); }

    // Edit sessions, header changes and override commands
    // (CKVT2000PViewEditing.cpp).
    void processEditorEvent(int event, codenum code, SessionDocumentPort* document, std::uint32_t info) override;
    void saveBackMasterFile(codenum code) override;
    int addAndEditMaster(const std::string& path) override;
    void closeProjectDocument() override;
    codenum currentCode() const override;
    HeaderEventSink* headerBinder() override;
    int editSection(codenum code, int runMode, int language);
    void updateEditorViews();
    ProjectEditSessions& editSessions();
    HeaderChangeBinder& headerChanges();

    // The adding, linking and output commands of the window.
    ProjectCommandBinding* projectCommands() const { return projectCommands_.get(); }
    // Opens or closes the project's page-header window.
    void toggleHeaderDocument();
    // HeaderEditorHost: the header window open on the current section.
    bool showHeaderWindow() override;
    // The open header window shows the current row's section (or the
    // project's first ordinary section); nothing without the window.
    void drawHeaderOfCurrentSection();

    // SectionAddPort.
    int addSectionsSlot() const override { return projectSlot(); }
    int addMasterSection(const std::string& path, int layoutMode, const std::string* buffer) override;
    void sectionsAdded(bool showStructured) override;

private:
    void bindEditingCommands();
    void onListDoubleClick();
    // The view goes: what its edits keep alive reaches it no more.
    void letGoOfEditing();

    CChildPFrm* frame_ = nullptr;
    std::shared_ptr<ProjectEditing> editing_;
    std::unique_ptr<ProjectSectionCommands> sectionCommands_;
    std::unique_ptr<ProjectCommandBinding> projectCommands_;
    wxDECLARE_DYNAMIC_CLASS(CKVT2000PView);
};

// Edit results of sessions whose project window is gone are stored
// without one (CKVT2000PViewEditing.cpp).
void installSectionEditSaver();

// Templates 129 (".spp") and 132 (".prj") with the project window.
wxDocTemplate* registerWorkspaceTemplates(wxDocManager& manager, const wxString& projectFilter,
                                          const wxString& oldProjectFilter);
