#pragma once
// What the project commands need of the window around them: the dialogs
// (answered by tests), the edit sessions, and the list's facts and refresh.

#include <string>
#include <vector>

#include "store/SectionCode.h"
#include "workspace/ProjectCommandRecords.h"

struct EditSessionOptions;
struct SectionExportOptions;

class ProjectCommandHost {
public:
    virtual ~ProjectCommandHost() = default;

    // --- Dialogs: true (or the stated result) on OK ------------------------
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

    // --- The window ----------------------------------------------------------
    // Opens an edit or print session: 1 opened (or answered), 0 refused.
    virtual int editSection(codenum code, int runMode, int language) = 0;
    // The list image of the section's row (2 and 3: open in a session).
    virtual int rowImage(codenum code) = 0;
    // The selected section rows.
    virtual std::vector<codenum> selectedSections(bool openExcluded, bool editedOnly) = 0;
    // Refills list and tree, keeping the scroll position.
    virtual void refresh() = 0;
    // Runs the work under a wait cursor.
    virtual void busy(bool on) { (void)on; }
};
