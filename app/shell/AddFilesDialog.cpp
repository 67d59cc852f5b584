/*
 * Lets the user pick files from one folder under a wildcard filter and previews the first one
 * selected. The filter text is cut into named pattern lists, and a change of folder or filter
 * rebuilds the list from disk. The shown list and names_ are filled together in the same order, so
 * a row number in the control is also an index into names_. Selecting a row reads that file's page
 * header through AddFilesPreview.
 */
#include "app/shell/AddFilesDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/filefn.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/shell/AddFilesPreview.h"
#include "app/shell/WxText.h"

namespace fs = std::filesystem;

wxIMPLEMENT_CLASS(AddFilesDialog, wxDialog);

namespace {

// Keeps empty pieces, so positions stay paired: "a||b" gives "a", "" and "b", and an empty text
// gives one empty piece.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

}  // namespace

AddFilesDialog::AddFilesDialog(wxWindow* parent, const std::string& title, const std::string& filter,
                               int filterIndex, const std::string& folder, const HeaderLayout& projectLayout,
                               bool frenchInterface)
    : wxDialog(parent, wxID_ANY, fromAnsi(title), wxDefaultPosition, wxSize(640, 480),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      layout_(projectLayout),
      french_(frenchInterface) {
    const std::vector<std::string> parts = split(filter, '|');
    // Takes name and pattern pieces two at a time. "KVT|*.a;*.b|All|*.*||" gives two filters; the
    // empty pair from the closing bars is skipped, as is a last name without a pattern.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].empty()) filters_.push_back({parts[i], split(parts[i + 1], ';')});
    // At least one filter must exist, because the clamp below and fillList both index into the
    // list.
    if (filters_.empty()) filters_.push_back({"*.*", {"*.*"}});

    std::error_code ec;
    // A folder that is empty or cannot be read as a directory is replaced by the current one.
    folder_ = !folder.empty() && fs::is_directory(folder, ec) ? folder : fs::current_path(ec).string();
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    picker_ = new wxDirPickerCtrl(this, wxID_ANY, fromUtf8(folder_));
    sizer->Add(picker_, 0, wxEXPAND | wxALL, 6);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(260, 300), 0, nullptr, wxLB_EXTENDED);
    middle->Add(list_, 1, wxEXPAND | wxRIGHT, 6);
    preview_ = new wxTextCtrl(this, kPreviewId, wxString(), wxDefaultPosition, wxSize(320, 300),
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    middle->Add(preview_, 1, wxEXPAND);
    sizer->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    wxArrayString names;
    for (const auto& f : filters_) names.Add(fromAnsi(f.first));
    filter_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, names);
    // With two filters an index of 5 becomes 1 and a negative one becomes 0.
    filter_->SetSelection(std::clamp(filterIndex, 0, static_cast<int>(filters_.size()) - 1));
    sizer->Add(filter_, 0, wxEXPAND | wxALL, 6);
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizer(sizer);

    picker_->Bind(wxEVT_DIRPICKER_CHANGED, [this](wxFileDirPickerEvent& e) { showFolder(toUtf8(e.GetPath())); });
    filter_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { fillList(); });
    list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { onSelection(); });
    list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    // Setting the choice in code sends no event, so the first fill is asked for here.
    fillList();
    preview_->SetValue(fromAnsi(AddFilesPreview::folderText(folder_)));
}

void AddFilesDialog::fillList() {
    names_.clear();
    list_->Clear();
    // No selection is reported as -1 and is then read as the first filter.
    const auto& patterns = filters_[static_cast<std::size_t>(std::max(0, filter_->GetSelection()))].second;
    std::error_code ec;
    // The error-code forms stop the listing at an unreadable folder instead of throwing out of an
    // event handler.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        // Each pattern is tried as written and then in lower case, so "*.SEC" finds "a.sec". The
        // break keeps a file that matches two patterns from being listed twice.
        for (const std::string& p : patterns)
            if (wxMatchWild(fromUtf8(p), fromUtf8(name), false) ||
                wxMatchWild(fromUtf8(p).Lower(), fromUtf8(name).Lower(), false)) {
                names_.push_back(name);
                break;
            }
    }
    // Sorted before the control is filled, so both have the same order; the control must not sort
    // by itself.
    std::sort(names_.begin(), names_.end());
    for (const std::string& n : names_) list_->Append(fromUtf8(n));
}

void AddFilesDialog::showFolder(const std::string& folder) {
    folder_ = folder;
    // When the picker itself reported the change it already shows the folder, and the path is not
    // set again.
    if (picker_ && toUtf8(picker_->GetPath()) != folder) picker_->SetPath(fromUtf8(folder));
    fillList();
    preview_->SetValue(fromAnsi(AddFilesPreview::folderText(folder_)));
}

void AddFilesDialog::onSelection() {
    wxArrayInt chosen;
    if (list_->GetSelections(chosen) == 0) return;
    // With several files selected, the preview shows the first in list order.
    const std::string& name = names_[static_cast<std::size_t>(chosen[0])];
    bool structured = false;
    preview_->SetValue(fromAnsi(AddFilesPreview::fileText(folder_, name, layout_, structured)));
    // Stays set once a structured file was shown, even if another file is selected afterwards.
    if (structured) structuredShown_ = true;
}

bool AddFilesDialog::selectFile(const std::string& name) {
    const auto it = std::find(names_.begin(), names_.end(), name);
    if (it == names_.end()) return false;
    list_->DeselectAll();
    list_->SetSelection(static_cast<int>(it - names_.begin()));
    // A selection made in code sends no event, so the preview is updated directly.
    onSelection();
    return true;
}

std::vector<std::string> AddFilesDialog::files() const {
    std::vector<std::string> out;
    wxArrayInt chosen;
    list_->GetSelections(chosen);
    for (int i : chosen) out.push_back(folder_ + "/" + names_[static_cast<std::size_t>(i)]);
    return out;
}

int AddFilesDialog::filterIndex() const { return filter_->GetSelection(); }
