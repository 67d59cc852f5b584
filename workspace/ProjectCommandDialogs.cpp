/*
 * Shows the modal dialogs in which the project commands collect their input and turns the answers
 * into command records. Most methods build a PromptDialog on the stack, prefill its rows from the
 * record, run it and read the controls after OK. Cancel leaves the caller's record untouched,
 * because nothing is written to it before that point. Section texts pass through toAnsi and
 * fromAnsi, paths through toUtf8 and fromUtf8.
 */
#include "workspace/ProjectCommandDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/WxText.h"
#include "store/EditSessionOptions.h"
#include "store/SectionExportOptions.h"
#include "workspace/ExternalNumberChecks.h"

// Returns the static pointer by reference, so a dialog set is installed by assigning through the
// call. It is null until then, and nothing here deletes the object.
ProjectCommandDialogs*& ProjectCommandDialogs::installed() {
    static ProjectCommandDialogs* dialogs = nullptr;
    return dialogs;
}

namespace {

// A dialog of labelled rows with OK and Cancel.
class PromptDialog : public wxDialog {
public:
    // Two columns, captions on the left and controls on the right; only the right one grows when
    // the dialog is resized.
    PromptDialog(wxWindow* parent, const wxString& title)
        : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
        sizer_ = new wxBoxSizer(wxVERTICAL);
        grid_ = new wxFlexGridSizer(2, 4, 8);
        grid_->AddGrowableCol(1, 1);
        sizer_->Add(grid_, 1, wxEXPAND | wxALL, 8);
    }
    // Adds a captioned edit and returns it. The dialog is its parent and destroys it, so the
    // pointer is good only while the dialog lives. The folder argument matters only together with
    // browse.
    wxTextCtrl* text(const wxString& label, const wxString& value, bool browse = false, bool folder = false) {
        grid_->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* ctrl = new wxTextCtrl(this, wxID_ANY, value, wxDefaultPosition, wxSize(320, -1));
        row->Add(ctrl, 1, wxEXPAND);
        if (browse) {
            auto* button = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxSize(32, -1));
            // Capturing the edit by pointer works because the button and the edit are children of
            // the same dialog. Cancelling the browser keeps the text already there.
            button->Bind(wxEVT_BUTTON, [this, ctrl, folder](wxCommandEvent&) {
                if (folder) {
                    wxDirDialog d(this, wxString(), ctrl->GetValue());
                    if (d.ShowModal() == wxID_OK) ctrl->SetValue(d.GetPath());
                } else {
                    wxFileDialog d(this, wxString(), wxString(), ctrl->GetValue(), "*.*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
                    if (d.ShowModal() == wxID_OK) ctrl->SetValue(d.GetPath());
                }
            });
            row->Add(button, 0, wxLEFT, 4);
        }
        grid_->Add(row, 1, wxEXPAND);
        return ctrl;
    }
    wxRadioBox* choice(const wxString& label, const wxArrayString& items, int selection) {
        grid_->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* box = new wxRadioBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, items, 1);
        box->SetSelection(selection);
        grid_->Add(box, 1, wxEXPAND);
        return box;
    }
    wxCheckBox* check(const wxString& label, bool value) {
        // Fills the caption cell of the two-column grid; without it the box would land in the
        // caption column and shift the rows after it.
        grid_->AddSpacer(1);
        auto* box = new wxCheckBox(this, wxID_ANY, label);
        box->SetValue(value);
        grid_->Add(box);
        return box;
    }
    bool run() {
        sizer_->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
        SetSizerAndFit(sizer_);
        CentreOnParent();
        return ShowModal() == wxID_OK;
    }

private:
    wxBoxSizer* sizer_;
    wxFlexGridSizer* grid_;
};

wxArrayString items(std::initializer_list<const char*> texts) {
    wxArrayString out;
    for (const char* t : texts) out.Add(wxString::FromUTF8(t));
    return out;
}

// Maps a language letter to its position in the None, English, French choice, and languageOf maps
// it back. A letter other than 'E' or 'F' shows as None and is then returned as 0.
int languageIndex(char language) { return language == 'E' ? 1 : language == 'F' ? 2 : 0; }
char languageOf(int index) { return index == 1 ? 'E' : index == 2 ? 'F' : 0; }

}  // namespace

bool WxProjectCommandDialogs::addExternalSection(ExternalSectionInfo& info) {
    PromptDialog d(parent_, "Add External Sections");
    auto* kind = d.choice("Add", items({"Number and title", "Number, title and file", "Sections of a list file"}), 0);
    auto* number = d.text("Number", fromAnsi(info.number));
    auto* title = d.text("Title", fromAnsi(info.title));
    auto* date = d.text("Date", fromAnsi(info.dateText));
    auto* pages = d.text("Pages", "0");
    auto* language = d.choice("Language", items({"None", "English", "French"}), languageIndex(info.language));
    auto* file = d.text("File", wxString(), true);
    auto* list = d.text("List file", wxString(), true);
    for (;;) {
        if (!d.run()) return false;
        const int k = kind->GetSelection();
        // A list import needs only the list file, so the number and page fields are neither
        // checked nor stored. If the path doesn't exist the result is false, just as for Cancel.
        if (k == 2) {
            info.useListFile = 1;
            info.listFilePath = toUtf8(list->GetValue());
            if (!std::filesystem::exists(info.listFilePath)) info.useListFile = 0;
            return info.useListFile != 0;
        }
        // The text is cut before the check, so "1234567" is tested and stored as "123456" and the
        // length test in checkSectionNumber can't fail here.
        const std::string n = toAnsi(number->GetValue()).substr(0, 6);
        // The section number is checked first, and a bad one skips the page check, so the user
        // sees one message at a time.
        if (!checkSectionNumber(n, true) || !checkNumber0To255(toAnsi(pages->GetValue()), true)) continue;
        // The choice counts from 0 and the kinds from 1: index 0 is kind 1, number and title, and
        // index 1 is kind 2, which adds a file.
        info.kind = k + 1;
        info.number = padSectionNumber(n);
        info.title = toAnsi(title->GetValue());
        // Fifteen characters is also the limit applyExternalInfo passes when it writes the date
        // into the entry.
        info.dateText = toAnsi(date->GetValue()).substr(0, 15);
        const int count = std::atoi(toAnsi(pages->GetValue()).c_str());
        // checkNumber0To255 has already limited the count to 0 to 255, so the cast to one byte
        // loses nothing.
        info.pageCount = static_cast<std::uint8_t>(count > 254 ? 255 : count);
        info.language = languageOf(language->GetSelection());
        info.filePath = toUtf8(file->GetValue());
        // Without an existing regular file the section is still added, but as kind 1 with number
        // and title only. The path mode below follows the reduced kind.
        if (info.kind == 2 && !std::filesystem::is_regular_file(info.filePath)) info.kind = 1;
        info.pathMode = info.kind == 2 ? 1 : 0;
        return true;
    }
}

int WxProjectCommandDialogs::editExternalSection(ExternalSectionInfo& info) {
    PromptDialog d(parent_, "External Section");
    auto* number = d.text("Number", fromAnsi(info.number));
    auto* title = d.text("Title", fromAnsi(info.title));
    auto* date = d.text("Date", fromAnsi(info.dateText));
    auto* pages = d.text("Pages", wxString::Format("%d", info.pageCount));
    auto* language = d.choice("Language", items({"None", "English", "French"}), languageIndex(info.language));
    // Only kinds 2 and 3 have a file to replace. For kind 1 the pointer stays null and result 2
    // can't occur.
    wxTextCtrl* file = info.kind >= 2 ? d.text("Other file", wxString(), true) : nullptr;
    // The comparison after OK needs the values from before the dialog, since info is overwritten
    // field by field. It sees the stored forms, so a former "12" that is now padded to "000012"
    // counts as a change.
    const ExternalSectionInfo before = info;
    for (;;) {
        if (!d.run()) return 0;
        const std::string n = toAnsi(number->GetValue()).substr(0, 6);
        if (!checkSectionNumber(n, true) || !checkNumber0To255(toAnsi(pages->GetValue()), true)) continue;
        info.number = padSectionNumber(n);
        info.title = toAnsi(title->GetValue());
        info.dateText = toAnsi(date->GetValue()).substr(0, 15);
        const int count = std::atoi(toAnsi(pages->GetValue()).c_str());
        info.pageCount = static_cast<std::uint8_t>(count > 254 ? 255 : count);
        info.language = languageOf(language->GetSelection());
        info.pathChanged = 1;
        // Another file takes precedence over the field comparison: the result is 2 even if no
        // field changed, and info already holds the edited fields as well. An empty path, or one
        // that is not a regular file, falls through to the comparison with pathChanged at 1.
        if (file && !file->GetValue().empty() && std::filesystem::is_regular_file(toUtf8(file->GetValue()))) {
            info.pathChanged = 2;
            info.newPath = toUtf8(file->GetValue());
            return 2;
        }
        const bool same = info.number == before.number && info.title == before.title &&
                          info.dateText == before.dateText && info.pageCount == before.pageCount &&
                          info.language == before.language;
        return same ? 0 : 1;
    }
}

bool WxProjectCommandDialogs::addLinkToProject(ProjectLinkInfo& info) {
    PromptDialog d(parent_, "Link to Another Project");
    auto* path = d.text("Project file", wxString(), true);
    auto* title = d.text("Title", fromAnsi(info.title));
    auto* kind = d.choice("Link", items({"Title and release", "Whole project"}), info.linkKind == 2 ? 1 : 0);
    for (;;) {
        if (!d.run()) return false;
        // Only an empty path is turned back; whether the project file exists is not tested here.
        if (path->GetValue().empty()) continue;
        info.projectPath = toUtf8(path->GetValue());
        info.title = toAnsi(title->GetValue());
        // Index 0 becomes kind 1, title and release, and index 1 becomes kind 2, the whole
        // project. applyLinkInfo empties the title for kind 2, so the text typed above reaches the
        // entry only with kind 1.
        info.linkKind = kind->GetSelection() + 1;
        info.linkMode = 1;
        return true;
    }
}

bool WxProjectCommandDialogs::printRange(bool seriesAllowed, EditSessionOptions* options, PrintRequest& request) {
    PromptDialog d(parent_, "Print Range");
    auto* sections = d.choice("Sections", items({"Edited sections only", "All sections", "Structured sections"}), 1);
    // A disabled choice keeps its preselected index 1, so without a series printChoice comes out
    // as 2.
    sections->Enable(seriesAllowed);
    auto* how = d.choice("Print", items({"Combined", "One by one"}), request.combined ? 0 : 1);
    auto* external = d.check("With external sections", false);
    auto* delay = d.text("Delay (seconds, 0-9)", "0");
    auto* first = d.text("First page", "1");
    auto* last = d.text("Last page", "999");
    if (!d.run()) return false;
    request.printChoice = sections->GetSelection() + 1;
    // Structured sections are printed combined even when "One by one" is chosen. A combined print
    // in turn drops the external sections in the next step.
    request.combined = how->GetSelection() == 0 || request.printChoice == 3 ? 1 : 0;
    request.withExternal = request.combined ? 0 : (external->GetValue() ? 1 : 0);
    // Page range and delay have no other place to go, so they are discarded when options is null.
    if (options) {
        // Text without a number reads as 0 and larger values are capped, so "1200" becomes 999.
        options->firstPage = std::clamp(std::atoi(toAnsi(first->GetValue()).c_str()), 0, 999);
        options->lastPage = std::clamp(std::atoi(toAnsi(last->GetValue()).c_str()), 0, 999);
        const int seconds = std::atoi(toAnsi(delay->GetValue()).c_str());
        // The delay applies only to printing one by one. A value outside 0 to 9 becomes 0 and is
        // not clamped: "12" gives no delay, not 9.
        options->printDelaySeconds = request.combined || seconds < 0 || seconds > 9 ? 0 : seconds;
    }
    return true;
}

bool WxProjectCommandDialogs::projectExport(SectionExportOptions& request, int& versionChoice) {
    PromptDialog d(parent_, "Export Sections");
    auto* versions = d.choice("Versions", items({"Current versions only", "Also the original version", "Whole version chain"}), 0);
    auto* sections = d.choice("Sections", items({"Edited sections only", "All sections", "Structured sections"}), 0);
    auto* external = d.check("With external sections", request.unused9 != 0);
    if (!d.run()) return false;
    // Whatever its name says, unused8 carries the section choice from here: 1 edited, 2 all, 3
    // structured. unused9 likewise carries the external-sections flag, and it also prefills the
    // check box.
    request.unused8 = sections->GetSelection() + 1;
    // Structured sections are exported in their current version only, whatever the versions choice
    // says.
    versionChoice = request.unused8 == 3 ? 0 : versions->GetSelection();
    request.unused9 = external->GetValue() ? 1 : 0;
    return true;
}

// Starts the browser at the incoming folder and replaces it only on OK. Blanks at the end of the
// chosen path are dropped.
bool WxProjectCommandDialogs::chooseFolder(const std::string& title, std::string& folder) {
    wxDirDialog d(parent_, fromAnsi(title), fromUtf8(folder), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (d.ShowModal() != wxID_OK) return false;
    folder = toUtf8(d.GetPath());
    while (!folder.empty() && folder.back() == ' ') folder.pop_back();
    return true;
}
