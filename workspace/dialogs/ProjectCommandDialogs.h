#pragma once
// The dialogs of the adding and output commands, behind one interface so
// that tests can answer them.  The window's implementation opens the
// project dialogs (ExternalSectionDialogs, ProjectLinkDialogs, OutputDialogs).

#include <string>

#include "workspace/commands/ProjectCommandRecords.h"

class wxWindow;
struct EditSessionOptions;
struct SectionExportOptions;

class ProjectCommandDialogs {
public:
    virtual ~ProjectCommandDialogs() = default;
    // Each true (or the stated result) on OK.
    virtual bool addExternalSection(ExternalSectionInfo& info) = 0;
    // 0 Cancel or OK without a change, 1 changed, 2 another file chosen.
    virtual int editExternalSection(ExternalSectionInfo& info) = 0;
    virtual bool addLinkToProject(ProjectLinkInfo& info) = 0;
    // options null in no form used here; seriesAllowed 0 for the single form.
    virtual bool printRange(bool seriesAllowed, EditSessionOptions* options, PrintRequest& request) = 0;
    // versionChoice: 0 current only, 1 also the original, 2 whole chain.
    virtual bool projectExport(SectionExportOptions& request, int& versionChoice) = 0;
    // The folder browser; folder in and out (local path).
    virtual bool chooseFolder(const std::string& title, std::string& folder) = 0;

    // Tests answer in place of the windows while one is installed.
    static ProjectCommandDialogs*& installed();
};

// The prompts shown over a parent window.
class WxProjectCommandDialogs : public ProjectCommandDialogs {
public:
    explicit WxProjectCommandDialogs(wxWindow* parent) : parent_(parent) {}
    bool addExternalSection(ExternalSectionInfo& info) override;
    int editExternalSection(ExternalSectionInfo& info) override;
    bool addLinkToProject(ProjectLinkInfo& info) override;
    bool printRange(bool seriesAllowed, EditSessionOptions* options, PrintRequest& request) override;
    bool projectExport(SectionExportOptions& request, int& versionChoice) override;
    bool chooseFolder(const std::string& title, std::string& folder) override;

private:
    wxWindow* parent_;
};
