#pragma once
// The project document and view the application shell opens through its
// document manager until the project window exists: the document holds a
// project slot of the project table, the view lists the project's sections
// in a plain child window.  The project window replaces both classes (and
// registerProjectTemplates) and keeps the rest of the shell unchanged.

#include <wx/docmdi.h>
#include <wx/docview.h>

#include <string>

#include "app/headereditor/HeaderEditorHost.h"
#include "app/shell/SwitchboardPorts.h"

class wxListCtrl;

// Template 129 (".spp"); its frame's title is marked when the project is
// read-only.
class CKVTPDocTemplate : public wxDocTemplate {
public:
    using wxDocTemplate::wxDocTemplate;
    // The title followed by " [Read-Only]" (in the interface language)
    // when the project header is marked read-only.
    static wxString initialTitle(const wxString& title, bool readOnly, const wxString& readOnlyMark);
};

class ShellProjectDocument : public wxDocument {
public:
    bool OnNewDocument() override;
    bool OnOpenDocument(const wxString& path) override;
    bool OnCloseDocument() override;
    // Nothing can change in this document yet: never modified.
    bool IsModified() const override { return false; }

    int projectSlot = 0;
    // 0 for the temporary project that wraps one master file.
    bool ordinaryProject = true;
    // Set while the application makes such a temporary project: its view
    // keeps the window hidden.
    static inline bool nextIsTemporary = false;

private:
    wxDECLARE_DYNAMIC_CLASS(ShellProjectDocument);
};

class ShellProjectView : public wxView, public ProjectViewPort, public HeaderEditorHost {
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    // ProjectViewPort: edit sessions come with the project window.
    void processEditorEvent(int, codenum, SessionDocumentPort*, std::uint32_t) override {}
    bool ordinaryProject() const override;
    void saveBackMasterFile(codenum) override {}
    void closeProjectDocument() override;
    // Adds the file as the only section of this temporary project and opens
    // it for editing: 0 when a session started.
    virtual int addAndEditMaster(const std::string&) { return -1; }

    // HeaderEditorHost: the header layout editor opens for the active view;
    // the header binder comes with the project window.
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
    int projectSlot() const override;
    codenum currentCode() const override { return kNoSection; }
    HeaderEventSink* headerBinder() override { return nullptr; }

private:
    wxListCtrl* list_ = nullptr;
    wxDECLARE_DYNAMIC_CLASS(ShellProjectView);
};

// Creates templates 129 (".spp") and 132 (".prj") on the manager; the
// project template comes back (owned by the manager).
wxDocTemplate* registerProjectTemplates(wxDocManager& manager, const wxString& projectFilter,
                                        const wxString& oldProjectFilter);

// The project window installs its own templates here before start-up;
// without one the shell's seam above is used.
using ProjectTemplateRegistrar = wxDocTemplate* (*)(wxDocManager&, const wxString&, const wxString&);
void setProjectTemplateRegistrar(ProjectTemplateRegistrar registrar);
ProjectTemplateRegistrar projectTemplateRegistrar();
