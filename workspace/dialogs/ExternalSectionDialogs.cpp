/*
 * Shows the add and edit dialogs for external sections as windows around their models. A
 * constructor builds the controls by id, binds the events and fills the values in. Each event then
 * makes the same round trip: control values are copied to the model, one model method runs, and
 * the result is copied back together with the enabling. OK closes the dialog when the model
 * accepts it. The two entry functions show a dialog modally over the caller's record and return
 * whether OK ended it.
 */
#include "workspace/dialogs/ExternalSectionDialogs.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/UiText.h"
#include "resources/ResourceLibrary.h"
#include "workspace/dialogs/DialogControls.h"

using namespace dialogctl;

namespace {

// The position of an id is the radio index the model uses, so 1202 in third place is language
// radio 2; reordering would change the stored values.
constexpr std::initializer_list<int> kLanguage = {1082, 1201, 1202};
constexpr std::initializer_list<int> kFileKind = {1191, 1192, 1193};
constexpr std::initializer_list<int> kPathMode = {1205, 1206};
// Entry i belongs to flag bit 0x08 << i, from 0x08 for 1281 to 0x40 for 1284.
constexpr int kFileFlagIds[] = {1281, 1282, 1283, 1284};

// The fields both dialogs share: number, title, date, pages, language,
// flag 0x10 and the deletion entry.
void sectionFields(wxWindow* d, wxSizer* top) {
    auto* box = group(d, top, uiText("dlg.section", "Section"));
    // The limits of 6, 15 and 3 characters are those the model cuts number, date and pages to.
    edit(d, box, 1188, uiText("dlg.number", "Number:"), 6, 90);
    edit(d, box, 1189, uiText("dlg.title", "Title:"), 79);
    edit(d, box, 1198, uiText("dlg.date", "Date:"), 15, 120);
    edit(d, box, 1199, uiText("dlg.pages", "Pages:"), 3, 50);
    auto* language = new wxBoxSizer(wxHORIZONTAL);
    // The first button opens its own group, so choosing a language does not clear the kind or file
    // buttons.
    radio(d, language, 1082, uiText("ext.nolanguage", "No language"), true);
    radio(d, language, 1201, uiText("dlg.english", "English"), false);
    radio(d, language, 1202, uiText("dlg.french", "French"), false);
    box->Add(language);
    check(d, box, 1200, uiText("ext.flag10", "Editor flag"));
    check(d, box, 1203, uiText("ext.deletion", "Deletion entry"));
}

void fileKinds(wxWindow* d, wxSizer* box) {
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    radio(d, kinds, 1191, uiText("ext.kind1", "Exports only"), true);
    radio(d, kinds, 1192, uiText("ext.kind2", "Exports, edit and print"), false);
    radio(d, kinds, 1193, uiText("ext.kind3", "Edit and print only"), false);
    box->Add(kinds);
    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    radio(d, modes, 1205, uiText("dlg.absolute", "Absolute path"), true);
    radio(d, modes, 1206, uiText("dlg.relative", "Relative path too"), false);
    box->Add(modes);
}

void sectionToControls(wxWindow* d, const ExternalSectionControls& c) {
    setText(d, 1188, c.number);
    setText(d, 1189, c.title);
    setText(d, 1198, c.dateText);
    setText(d, 1199, c.pageCount);
    setRadio(d, kLanguage, c.languageRadio);
    setChecked(d, 1200, c.flag10);
    setChecked(d, 1203, c.deletionEntry);
    setText(d, 1195, c.filePath);
    setRadio(d, kFileKind, c.fileKindRadio);
    setRadio(d, kPathMode, c.pathModeRadio);
}

void sectionFromControls(wxWindow* d, ExternalSectionControls& c) {
    // Disabled controls are read too, so a value survives while its control is switched off.
    c.number = text(d, 1188);
    c.title = text(d, 1189);
    c.dateText = text(d, 1198);
    c.pageCount = text(d, 1199);
    c.languageRadio = radioIndex(d, kLanguage);
    c.flag10 = checked(d, 1200);
    c.deletionEntry = checked(d, 1203);
    c.filePath = text(d, 1195);
    c.fileKindRadio = radioIndex(d, kFileKind);
    c.pathModeRadio = radioIndex(d, kPathMode);
}

}  // namespace

DialogFileFilters applicationFileFilters() {
    if (!wxTheApp) return {};
    return dialogFileFilters(wxGetApp().texts());
}

// --- Adding -------------------------------------------------------------------

AddExternalSection::AddExternalSection(ExternalSectionInfo& info, wxWindow* parent, Prompter& prompter, KVTPIO& pio,
                                       DialogFileFilters filters)
    : wxDialog(parent, 261, uiLabel("ext.add.title", "Add External Section")), model_(info, prompter, pio, std::move(filters)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* kinds = group(this, top, uiText("ext.entry", "Entry"), wxHORIZONTAL);
    radio(this, kinds, 1182, uiText("ext.numbertitle", "Number and title"), true);
    radio(this, kinds, 1183, uiText("ext.numbertitlefile", "Number, title and file"), false);
    check(this, kinds, 1185, uiText("ext.uselist", "Sections of a list file"));
    sectionFields(this, top);
    auto* file = group(this, top, uiText("ext.file", "External file"));
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    edit(this, pathRow, 1195, uiText("dlg.file", "File:"), 0, 300);
    button(this, pathRow, 1194, uiText("dlg.browse", "Browse..."));
    file->Add(pathRow, 0, wxEXPAND);
    fileKinds(this, file);
    edit(this, file, 1204, uiText("ext.relativepath", "Relative path:"), 0, 300);
    auto* list = group(this, top, uiText("ext.list", "List file"));
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    edit(this, listRow, 1197, uiText("dlg.file", "File:"), 0, 300);
    button(this, listRow, 1196, uiText("dlg.browse", "Browse..."));
    list->Add(listRow, 0, wxEXPAND);
    okCancel(this, top);
    SetSizerAndFit(top);

    // One binding covers the id range 1182 to 1183; the handler tells the two apart by the event's
    // id.
    Bind(wxEVT_RADIOBUTTON, &AddExternalSection::onKind, this, 1182, 1183);
    Bind(wxEVT_RADIOBUTTON, &AddExternalSection::onPathMode, this, 1205, 1206);
    // The two boxes are bound one by one, as a range from 1185 to 1203 would also catch box 1200.
    Bind(wxEVT_CHECKBOX, &AddExternalSection::onCheck, this, 1185);
    Bind(wxEVT_CHECKBOX, &AddExternalSection::onCheck, this, 1203);
    Bind(wxEVT_BUTTON, &AddExternalSection::onBrowseFiles, this, 1194);
    Bind(wxEVT_BUTTON, &AddExternalSection::onBrowseList, this, 1196);
    // Takes OK away from the dialog's default handling, which would close it without the model's
    // checks; Cancel keeps the default.
    Bind(wxEVT_BUTTON, &AddExternalSection::onOk, this, wxID_OK);
    toControls();
    helpOnF1(this, 101);
    CentreOnParent();
}

void AddExternalSection::toControls() {
    const ExternalSectionControls& c = model_.controls;
    setRadio(this, {1182, 1183}, c.kindRadio);
    setChecked(this, 1185, c.useListFile);
    sectionToControls(this, c);
    setText(this, 1204, c.relativePath);
    setText(this, 1197, c.listFilePath);
    // Enabling comes last and follows the model, so a control can change state after a click
    // elsewhere in the dialog.
    applyEnabling(this, model_.enabling());
}

void AddExternalSection::fromControls() {
    ExternalSectionControls& c = model_.controls;
    c.kindRadio = radioIndex(this, {1182, 1183});
    c.useListFile = checked(this, 1185);
    sectionFromControls(this, c);
    c.relativePath = text(this, 1204);
    c.listFilePath = text(this, 1197);
}

void AddExternalSection::onKind(wxCommandEvent& event) {
    // Typed text must reach the model first, or toControls() would overwrite it with older values.
    fromControls();
    model_.onKind(event.GetId() == 1182 ? 1 : 2);
    toControls();
}

void AddExternalSection::onPathMode(wxCommandEvent& event) {
    fromControls();
    model_.onPathMode(event.GetId() == 1206 ? 1 : 0);
    toControls();
}

void AddExternalSection::onCheck(wxCommandEvent& event) {
    fromControls();
    // The id decides which rule runs; fromControls() has already copied both ticks, and the model
    // adds the side effects, such as clearing the path for a deletion entry.
    if (event.GetId() == 1185) model_.onUseListFile(checked(this, 1185));
    else model_.onDeletionEntry(checked(this, 1203));
    toControls();
}

void AddExternalSection::onBrowseFiles(wxCommandEvent&) {
    fromControls();
    model_.browseFiles();
    toControls();
}

void AddExternalSection::onBrowseList(wxCommandEvent&) {
    fromControls();
    model_.browseListFile();
    toControls();
}

void AddExternalSection::onOk(wxCommandEvent&) {
    fromControls();
    const bool closes = model_.ok();
    // Refreshed also when OK is refused, so the padded number and the normalised path become
    // visible.
    toControls();
    if (closes) EndModal(wxID_OK);
}

// --- Editing ------------------------------------------------------------------

EditExternalSection::EditExternalSection(ExternalSectionInfo& info, wxWindow* parent, Prompter& prompter,
                                         DialogFileFilters filters)
    : wxDialog(parent, 268, uiLabel("ext.edit.title", "External Section")), model_(info, prompter, std::move(filters)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    // There is no choice of entry kind and no list file here; the kind stays the one in the
    // record.
    sectionFields(this, top);
    auto* file = group(this, top, uiText("ext.file", "External file"));
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    edit(this, pathRow, 1195, uiText("dlg.file", "File:"), 0, 300);
    button(this, pathRow, 1323, uiText("ext.another", "Another file..."));
    file->Add(pathRow, 0, wxEXPAND);
    // The path mode buttons come along with the file kinds, but the edit model keeps them
    // disabled, so they need no handler.
    fileKinds(this, file);
    auto* flags = group(this, top, uiText("ext.forms", "Installed forms"), wxHORIZONTAL);
    check(this, flags, 1281, uiText("ext.form.structured", "Structured"));
    check(this, flags, 1282, uiText("ext.form.word", "Word"));
    check(this, flags, 1283, uiText("ext.form.wordperfect", "WordPerfect"));
    check(this, flags, 1284, uiText("ext.form.editor", "Editor"));
    okCancel(this, top);
    SetSizerAndFit(top);

    // The three file kind ids are consecutive, which the handler relies on to compute the radio
    // index.
    Bind(wxEVT_RADIOBUTTON, &EditExternalSection::onFileKind, this, 1191, 1193);
    Bind(wxEVT_CHECKBOX, &EditExternalSection::onDeletion, this, 1203);
    Bind(wxEVT_BUTTON, &EditExternalSection::onBrowse, this, 1323);
    Bind(wxEVT_BUTTON, &EditExternalSection::onOk, this, wxID_OK);
    toControls();
    helpOnF1(this, 101);
    CentreOnParent();
}

void EditExternalSection::toControls() {
    const ExternalSectionControls& c = model_.controls;
    sectionToControls(this, c);
    for (int i = 0; i < 4; ++i) setChecked(this, kFileFlagIds[i], c.fileFlags & (0x08 << i));
    applyEnabling(this, model_.enabling());
}

void EditExternalSection::fromControls() {
    ExternalSectionControls& c = model_.controls;
    sectionFromControls(this, c);
    // Rebuilt from zero, as the loop can add bits but not remove them; ticking 1281 and 1283 gives
    // 0x28.
    c.fileFlags = 0;
    for (int i = 0; i < 4; ++i)
        if (checked(this, kFileFlagIds[i])) c.fileFlags = static_cast<std::uint8_t>(c.fileFlags | (0x08 << i));
}

void EditExternalSection::onFileKind(wxCommandEvent& event) {
    fromControls();
    model_.onFileKind(event.GetId() - 1191);
    toControls();
}

void EditExternalSection::onDeletion(wxCommandEvent&) {
    fromControls();
    model_.onDeletionEntry(checked(this, 1203));
    toControls();
}

void EditExternalSection::onBrowse(wxCommandEvent&) {
    fromControls();
    // In relative mode the model builds the new path on the folder now in the field, so the field
    // must be copied first.
    model_.browseAnotherFile();
    toControls();
}

void EditExternalSection::onOk(wxCommandEvent&) {
    fromControls();
    const bool closes = model_.ok();
    toControls();
    if (closes) EndModal(wxID_OK);
}

// --- Entry points ---------------------------------------------------------------

bool runAddExternalSection(wxWindow* parent, ExternalSectionInfo& info) {
    // Adding needs the store to read section headers; without it the caller gets false, as after
    // Cancel.
    if (!g_kvtpio) return false;
    AddExternalSection dialog(info, parent, wxGetApp().prompter(), *g_kvtpio, applicationFileFilters());
    return dialog.ShowModal() == wxID_OK;
}

bool runEditExternalSection(wxWindow* parent, ExternalSectionInfo& info) {
    // The dialog lives on the stack and refers to info; ShowModal() returns after the user is
    // done, so both outlast its use.
    EditExternalSection dialog(info, parent, wxGetApp().prompter(), applicationFileFilters());
    return dialog.ShowModal() == wxID_OK;
}
