/*
 * Connects the command code's dialog interface to the real windows, passing parent_ on as the
 * parent. The methods forward to the run functions or a folder dialog and reduce the outcome to
 * the interface's results.
 */
#include "workspace/dialogs/ProjectCommandDialogs.h"

#include "app/shell/DirSelectDialog.h"
#include "workspace/dialogs/ExternalSectionDialogs.h"
#include "workspace/dialogs/OutputDialogs.h"
#include "workspace/dialogs/ProjectLinkDialogs.h"

// Returns a reference to the pointer, so callers assign through it to install or clear an
// implementation. Ownership stays with the installer, who must reset it to null before destroying
// the object.
ProjectCommandDialogs*& ProjectCommandDialogs::installed() {
    static ProjectCommandDialogs* dialogs = nullptr;
    return dialogs;
}

bool WxProjectCommandDialogs::addExternalSection(ExternalSectionInfo& info) {
    return runAddExternalSection(parent_, info);
}

int WxProjectCommandDialogs::editExternalSection(ExternalSectionInfo& info) {
    if (!runEditExternalSection(parent_, info)) return 0;
    if (info.pathChanged == 2) return 2;
    // Whether the entry changes is decided when the record is applied.
    return 1;
}

bool WxProjectCommandDialogs::addLinkToProject(ProjectLinkInfo& info) { return runAddLinkToProject(parent_, info); }

bool WxProjectCommandDialogs::printRange(bool seriesAllowed, EditSessionOptions* options, PrintRequest& request) {
    return runPrintRange(parent_, seriesAllowed, options, request);
}

bool WxProjectCommandDialogs::projectExport(SectionExportOptions& request, int& versionChoice) {
    return runProjectExport(parent_, request, versionChoice);
}

bool WxProjectCommandDialogs::chooseFolder(const std::string& title, std::string& folder) {
    DirSelectDialog dialog(parent_, title);
    return dialog.browse(folder) == 1;
}
