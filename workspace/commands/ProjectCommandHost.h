#pragma once
// What the project commands need of the window around them: the dialogs
// (answered by tests), the edit sessions, and the list's facts and refresh.

#include <string>
#include <vector>

#include "common/SectionCode.h"
#include "workspace/dialogs/ProjectCommandDialogs.h"

class ProjectCommandHost {
public:
    virtual ~ProjectCommandHost() = default;

    // The dialogs the commands open (answered by tests).
    virtual ProjectCommandDialogs& dialogs() = 0;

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
