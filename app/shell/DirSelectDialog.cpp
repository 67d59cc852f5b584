/*
 * Runs the folder browser and returns the choice as UTF-8, having first turned the caller's
 * folder, local or in stored Windows form, into an existing place to start.
 */
#include "app/shell/DirSelectDialog.h"

#include <wx/dirdlg.h>

#include <cstdlib>
#include <filesystem>

#include "app/shell/WxText.h"
#include "platform/PathMapper.h"

std::string DirSelectDialog::startFolder(const std::string& folder) {
    const char* home = std::getenv("HOME");
    const std::string fallback = home ? home : "";
    std::string local = folder;
    while (!local.empty() && local.back() == ' ') local.pop_back();
    if (PathMapper::isStoredForm(local)) {
        // Accepts "C:" and "C:\" alike; "C:\Jobs" is longer than three characters and goes on to
        // the path mapper.
        const bool driveRoot = local.size() <= 3 && local.size() >= 2 && local[1] == ':' &&
                               (local.size() == 2 || local[2] == '\\');
        if (driveRoot) return fallback;
        local = PathMapper::current().toLocal(local);
    }
    std::error_code error;
    // The error_code overload makes an unreadable path count as no folder instead of throwing.
    if (local.empty() || !std::filesystem::is_directory(local, error)) return fallback;
    return local;
}

int DirSelectDialog::browse(std::string& folder) {
    wxDirDialog dialog(owner_, title_.empty() ? wxString(wxDirSelectorPromptStr) : fromAnsi(title_),
                       fromUtf8(startFolder(folder)), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return 0;
    std::string chosen = toUtf8(dialog.GetPath());
    while (!chosen.empty() && chosen.back() == ' ') chosen.pop_back();
    folder = chosen;
    return 1;
}
