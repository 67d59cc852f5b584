#pragma once
// The Add Sections file dialog: a folder, the files of the chosen filter in
// it (several may be chosen) and a preview of the selected file's page
// header.

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "common/HeaderLayout.h"

class wxChoice;
class wxDirPickerCtrl;
class wxFileDirPickerEvent;
class wxListBox;
class wxTextCtrl;

class AddFilesDialog : public wxDialog {
public:
    static constexpr int kPreviewId = 1094;

    // filter: "Name|*.a;*.b|Name|*.*" pairs; texts in the program's code page.
    AddFilesDialog(wxWindow* parent, const std::string& title, const std::string& filter, int filterIndex,
                   const std::string& folder, const HeaderLayout& projectLayout, bool frenchInterface);

    // The chosen files in list order (local paths).
    std::vector<std::string> files() const;
    int filterIndex() const;
    std::string folder() const { return folder_; }
    // A structured file was shown in the preview.
    bool structuredShown() const { return structuredShown_; }

    // Selects the file of that name (as a user's click does): false when the
    // folder has none.
    bool selectFile(const std::string& name);
    void showFolder(const std::string& folder);
    wxTextCtrl* preview() const { return preview_; }

private:
    void fillList();
    void onSelection();

    std::vector<std::pair<std::string, std::vector<std::string>>> filters_;
    HeaderLayout layout_;
    bool french_;
    std::string folder_;
    std::vector<std::string> names_;
    wxDirPickerCtrl* picker_ = nullptr;
    wxChoice* filter_ = nullptr;
    wxListBox* list_ = nullptr;
    wxTextCtrl* preview_ = nullptr;
    bool structuredShown_ = false;
    wxDECLARE_CLASS(AddFilesDialog);
};
