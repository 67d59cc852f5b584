#pragma once
// Picks a folder with the toolkit's folder browser, starting at a given
// folder (local paths).

#include <string>

class wxWindow;

class DirSelectDialog {
public:
    DirSelectDialog(wxWindow* owner, std::string title = {}) : owner_(owner), title_(std::move(title)) {}

    // 1 with the chosen folder (trailing blanks trimmed) in `folder`; 0 when
    // cancelled, `folder` unchanged.
    int browse(std::string& folder);

    // Where the browser starts for `folder`: a stored (Windows) folder is
    // mapped to its local one; a drive's root ("C:\"), or a folder that does
    // not exist, starts in the user's home folder.
    static std::string startFolder(const std::string& folder);

private:
    wxWindow* owner_;
    std::string title_;  // Windows-1252
};
