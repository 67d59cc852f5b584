#include "app/DirSelectDialog.h"

#include <wx/dirdlg.h>

#include "app/WxText.h"

int DirSelectDialog::browse(std::string& folder) {
    wxDirDialog dialog(owner_, title_.empty() ? wxString(wxDirSelectorPromptStr) : fromAnsi(title_),
                       fromUtf8(folder), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return 0;
    std::string chosen = toUtf8(dialog.GetPath());
    while (!chosen.empty() && chosen.back() == ' ') chosen.pop_back();
    folder = chosen;
    return 1;
}
