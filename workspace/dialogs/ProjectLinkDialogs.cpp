/*
 * Builds two modal dialogs, one for linking to another project and one for copying sections, and
 * moves values between their windows and the models that hold the rules. A model's `controls`
 * record is the shared state: fromControls copies the windows into it, and toControls writes it
 * back and applies the model's enabling. Handlers that write back must read first, or text just
 * typed would be replaced by the model's older values. The run functions at the end show a dialog
 * and report whether it ended with OK.
 */
#include "workspace/dialogs/ProjectLinkDialogs.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/UiText.h"
#include "workspace/dialogs/DialogControls.h"
#include "workspace/dialogs/ExternalSectionDialogs.h"

using namespace dialogctl;

namespace {

// A button's place in these lists is its radio index in the model, so the order matters: 1291 is
// index 1, which stands for link kind 2.
constexpr std::initializer_list<int> kLinkKind = {1290, 1291};
constexpr std::initializer_list<int> kLinkMode = {1302, 1303};

}  // namespace

// The model keeps `info`, `prompter` and `probe` by reference, so they must outlive the dialog.
AddLinkToProject::AddLinkToProject(ProjectLinkInfo& info, wxWindow* parent, Prompter& prompter,
                                   ProjectProbe& probe, DialogFileFilters filters)
    : wxDialog(parent, 335, uiLabel("link.caption", "Link to Another Project")), model_(info, prompter, probe, std::move(filters)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    edit(this, pathRow, 1297, uiText("link.file", "Project file:"), 0, 320);
    button(this, pathRow, 1298, uiText("dlg.browse", "Browse..."));
    top->Add(pathRow, 0, wxEXPAND | wxALL, 4);
    edit(this, top, 1292, uiText("dlg.title", "Title:"), 80, 360);
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    radio(this, kinds, 1290, uiText("link.sections", "Linked sections"), true);
    radio(this, kinds, 1291, uiText("link.project", "Linked project"), false);
    top->Add(kinds, 0, wxALL, 4);
    check(this, top, 1296, uiText("link.header", "Keep the link's own header"));
    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    radio(this, modes, 1302, uiText("dlg.absolute", "Absolute path"), true);
    radio(this, modes, 1303, uiText("dlg.relative", "Relative path too"), false);
    top->Add(modes, 0, wxALL, 4);
    edit(this, top, 1304, uiText("link.second", "Second path:"), 0, 360);
    okCancel(this, top);
    SetSizerAndFit(top);

    // The mode is passed on as an index, 0 for 1302 and 1 for 1303; the write-back then shows
    // whether the second path is enabled.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) {
        fromControls();
        model_.onMode(e.GetId() == 1303 ? 1 : 0);
        toControls();
    }, 1302, 1303);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        fromControls();
        model_.browse();
        toControls();
    }, 1298);
    // The event is not skipped, so wxDialog's own OK handling does not run and EndModal here is
    // what closes the dialog. When ok() returns false the dialog stays open, showing the values
    // the model left.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        fromControls();
        const bool closes = model_.ok();
        toControls();
        if (closes) EndModal(wxID_OK);
    }, wxID_OK);
    // Puts the model's starting values over those given when the controls were created, and sets
    // the first enabling.
    toControls();
    CentreOnParent();
}

void AddLinkToProject::toControls() {
    const ProjectLinkControls& c = model_.controls;
    setText(this, 1297, c.projectPath);
    setText(this, 1292, c.title);
    setRadio(this, kLinkKind, c.kindRadio);
    setChecked(this, 1296, c.flag);
    setRadio(this, kLinkMode, c.modeRadio);
    setText(this, 1304, c.secondPath);
    applyEnabling(this, model_.enabling());
}

// Reads the second path even while its field is disabled, so its text survives a change of mode.
void AddLinkToProject::fromControls() {
    ProjectLinkControls& c = model_.controls;
    c.projectPath = text(this, 1297);
    c.title = text(this, 1292);
    c.kindRadio = radioIndex(this, kLinkKind);
    c.flag = checked(this, 1296);
    c.modeRadio = radioIndex(this, kLinkMode);
    c.secondPath = text(this, 1304);
}

Copy2Project::Copy2Project(wxWindow* parent) : wxDialog(parent, 219, uiLabel("copy.caption", "Copy Sections to a Project")) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* versions = new wxStaticBoxSizer(wxVERTICAL, this, uiLabel("dlg.versions", "Versions"));
    radio(this, versions, 1137, uiText("copy.v0", "The selected version only"), true);
    radio(this, versions, 1138, uiText("copy.v1", "Also its original version"), false);
    radio(this, versions, 1139, uiText("copy.v2", "Its whole version chain"), false);
    top->Add(versions, 0, wxEXPAND | wxALL, 4);
    check(this, top, 1019, uiText("copy.structured", "Allow structured sections"));
    auto* target = new wxStaticBoxSizer(wxVERTICAL, this, uiLabel("copy.into", "Copy into"));
    radio(this, target, 1178, uiText("copy.new", "A new project"), true);
    radio(this, target, 1180, uiText("copy.open", "Another open project"), false);
    top->Add(target, 0, wxEXPAND | wxALL, 4);
    auto* header = new wxStaticBoxSizer(wxHORIZONTAL, this, uiLabel("copy.header", "Differing header layout"));
    radio(this, header, 1177, uiText("copy.mark", "Mark as the section's own"), true);
    radio(this, header, 1146, uiText("copy.nomark", "Do not mark"), false);
    top->Add(header, 0, wxEXPAND | wxALL, 4);
    auto* format = new wxStaticBoxSizer(wxHORIZONTAL, this, uiLabel("copy.format", "Differing format values"));
    radio(this, format, 1179, uiText("copy.mark", "Mark as the section's own"), true);
    radio(this, format, 1147, uiText("copy.nomark", "Do not mark"), false);
    top->Add(format, 0, wxEXPAND | wxALL, 4);
    okCancel(this, top);
    SetSizerAndFit(top);

    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) {
        fromControls();
        if (e.GetId() == 1178) model_.onNewProject();
        else model_.onOpenProject();
        toControls();
    }, 1178, 1180);
    // Reads the windows into the model, then skips the event so that wxDialog's standard OK
    // handling closes the dialog. Without the read, choices() could miss the last changes.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        fromControls();
        e.Skip();
    }, wxID_OK);
    toControls();
    helpOnF1(this, 101);
    CentreOnParent();
}

// The two-way choices are booleans in the model but button pairs here: true selects the first of
// the pair. With markHeaderLayout false the index is 1, which selects 1146.
void Copy2Project::toControls() {
    const Copy2ProjectChoices& c = model_.controls;
    setRadio(this, {1137, 1138, 1139}, c.versionMode);
    setChecked(this, 1019, c.allowStructured);
    setRadio(this, {1178, 1180}, c.newProject ? 0 : 1);
    setRadio(this, {1177, 1146}, c.markHeaderLayout ? 0 : 1);
    setRadio(this, {1179, 1147}, c.markFormatValues ? 0 : 1);
    applyEnabling(this, model_.enabling());
}

// Testing the first button of each pair is enough, since a clear first button means the second
// choice.
void Copy2Project::fromControls() {
    Copy2ProjectChoices& c = model_.controls;
    c.versionMode = radioIndex(this, {1137, 1138, 1139});
    c.allowStructured = checked(this, 1019);
    c.newProject = checked(this, 1178);
    c.markHeaderLayout = checked(this, 1177);
    c.markFormatValues = checked(this, 1179);
}

// Returns false without showing a dialog when there is no store to probe. The probe is declared
// before the dialog so that it is destroyed after it.
bool runAddLinkToProject(wxWindow* parent, ProjectLinkInfo& info) {
    if (!g_kvtpio) return false;
    StoreProjectProbe probe(*g_kvtpio);
    AddLinkToProject dialog(info, parent, wxGetApp().prompter(), probe, applicationFileFilters());
    return dialog.ShowModal() == wxID_OK;
}

// The caller's `choices` are not read: the dialog starts from the model's defaults, and on Cancel
// they are left untouched.
bool runCopy2Project(wxWindow* parent, Copy2ProjectChoices& choices) {
    Copy2Project dialog(parent);
    if (dialog.ShowModal() != wxID_OK) return false;
    choices = dialog.choices();
    return true;
}
