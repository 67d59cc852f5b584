/*
 * Shows the system preferences as a tabbed dialog and edits them through a working model. The
 * constructor fills the model from the settings, hands its fields to the controls of each page,
 * then has the pages show them. On OK the pages write back into the model, and after the modal
 * loop has ended DoModal passes it on to the settings and the host. On Cancel that last step is
 * skipped.
 */
#include "workspace/propertysheets/SystemPropertySheet.h"

#include <algorithm>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/shell/CKVT2000App.h"
#include "app/shell/StorableFields.h"
#include "app/shell/UiText.h"
#include "app/shell/WxText.h"
#include "store/SYSIO.h"
#include "workspace/propertysheets/ProjectSheetHost.h"
#include "workspace/propertysheets/SheetControls.h"

// The base class is default-constructed and the window made later by Create, so the title can
// depend on the language read in the body. addPage needs the book control and must come after
// Create.
SystemPropertySheet::SystemPropertySheet(wxWindow* parent, SYSIO& sysio, ProjectSheetHost& host)
    : sysio_(sysio), host_(host), model_(sysio.settings, sysio.hasSystemDefaults()) {
    french_ = sysio.settings.InterfaceFrench != 0;
    Create(parent, wxID_ANY, fromAnsi(SystemPreferencesModel::title(sheetTexts(french_))), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    CreateButtons(wxOK | wxCANCEL | wxHELP);

    // p and s are reused for each tab. The order of the addPage calls is both the tab order and
    // the index that page() takes.
    SheetPage* p = addPage("sp.page.system", "System");
    wxSizer* s = p->GetSizer();
    // Control ids are unique only within a page: 1018 is used here and under List and Tree, 1080
    // under Project and Section Viewer. Look a control up through its page, since a search from
    // the sheet returns the first match.
    p->addCheck(s, 1016, "sp.system.openlast", "Open the last project at start-up", model_.system.openLastProject);
    p->addCheck(s, 1017, "sp.system.maximised", "Open project windows maximised", model_.system.openMaximised);
    p->addRadios(s, "sp.system.language", "Interface language", {1090, 1091},
                 {{"sp.english", "English"}, {"sp.french", "French"}}, model_.system.language);
    const auto sources = p->addRadios(s, "sp.system.source", "Properties of new projects", {1245, 1246, 1247},
                                      {{"sp.system.factory", "Factory values"},
                                       {"sp.system.stored", "The stored project defaults"},
                                       {"sp.system.database", "The system-defaults database"}},
                                      model_.system.newProjectSource);
    // Index 2 is the third choice, id 1247. Disabling greys it but leaves it in the group.
    sources[2]->Enable(model_.system.databaseChoiceEnabled);
    p->addCheck(s, 1018, "sp.system.autosave", "Save section edits at once", model_.system.autoSave);

    p = addPage("sp.page.project", "Project");
    s = p->GetSizer();
    p->addRadios(s, "sp.project.language", "Language of new projects", {1085, 1086},
                 {{"sp.english", "English"}, {"sp.french", "French"}}, model_.project.newProjectLanguage);
    p->addRadios(s, "sp.project.layout", "Header layout of new projects", {1088, 1089},
                 {{"sp.project.kvt", "KVT"}, {"sp.project.csc", "CSC"}}, model_.project.newProjectLayout);
    p->addCheck(s, 1025, "sp.project.separators", "Print all separator pages", model_.project.printSeparators);
    p->addCheck(s, 1027, "sp.project.autoheader", "Open the header window with the project", model_.project.autoOpenHeader);
    p->addRadios(s, "sp.project.headerview", "The header window shows", {1081, 1082},
                 {{"sp.project.projectlayout", "The project's layout"},
                  {"sp.project.sectionlayout", "The selected section's layout"}},
                 model_.project.headerLayoutView);
    p->addRadios(s, "sp.project.editor", "Editor of project sections", {1077, 1078, 1080},
                 {{"sp.project.kvtedit", "The section editor"}, {"sp.project.word", "Microsoft Word"},
                  {"sp.project.shell", "The application that prints the file"}},
                 model_.project.editor);

    p = addPage("sp.page.filter", "Section Filter");
    s = p->GetSizer();
    // Ids and captions are paired by position. The ids have a gap, so a choice is not id minus
    // first id: Private is at position 1, yet 1092 - 1087 is 5.
    p->addRadios(s, "sp.filter.filter", "Private and public text", {1087, 1092, 1093, 1094},
                 {{"sp.filter.both", "Both"}, {"sp.filter.private", "Private"}, {"sp.filter.public", "Public"},
                  {"sp.filter.none", "Neither"}},
                 model_.filter.filter);
    p->addRadios(s, "sp.filter.format", "Section numbers in headers", {1332, 1333, 1334},
                 {{"sp.filter.plain", "Plain"}, {"sp.filter.expanded", "Expanded"},
                  {"sp.filter.adjusted", "Expanded, width adjusted"}},
                 model_.filter.numberFormat);
    p->addButton(s, 1335, "sp.filter.info", "About these formats...")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        InfoHeaderSectionFormat info(this);
        info.ShowModal();
    });

    p = addPage("sp.page.listtree", "List and Tree");
    s = p->GetSizer();
    p->addCheck(s, 1018, "sp.list.retired", "Show retired sections", model_.listTree.retired);
    p->addCheck(s, 1019, "sp.list.listtotree", "Selecting in the list selects in the tree", model_.listTree.listToTree);
    p->addCheck(s, 1020, "sp.list.treetolist", "Selecting in the tree selects in the list", model_.listTree.treeToList);
    p->addCheck(s, 1136, "sp.list.markup", "Mark changes in the preview", model_.listTree.markup);
    p->addCheck(s, 1135, "sp.list.root", "Show the project as the tree's root", model_.listTree.treeRoot);
    p->addCheck(s, 1023, "sp.list.bydivision", "List sections by division", model_.listTree.byDivision);
    p->addCheck(s, 1025, "sp.list.structured", "Show structured sections", model_.listTree.structured);

    p = addPage("sp.page.viewer", "Section Viewer");
    s = p->GetSizer();
    p->addRadios(s, "sp.viewer.language", "Preview language", {1079, 1080},
                 {{"sp.english", "English"}, {"sp.french", "French"}}, model_.viewer.viewLanguage);
    p->addCheck(s, 1023, "sp.viewer.translation", "Show the other language for translation", model_.viewer.translation);

    p = addPage("sp.page.word", "Word Export");
    s = p->GetSizer();
    p->addRadios(s, "sp.word.autonumber", "Automatic paragraph numbering", {1336, 1337},
                 {{"sp.on", "On"}, {"sp.off", "Off"}}, model_.wordExport.autoNumber);
    p->addRadios(s, "sp.word.attributes", "Project attributes", {1338, 1339},
                 {{"sp.word.use", "Use"}, {"sp.word.ignore", "Do not use"}}, model_.wordExport.projectAttributes);
    p->addCheck(s, 1340, "sp.word.doublesided", "Double-sided margins", model_.wordExport.doubleSided);

    p = addPage("sp.page.editor", "Section Editor");
    s = p->GetSizer();
    p->addCheck(s, 1014, "sp.editor.fit", "Fit the text in the window", model_.editor.fitText);
    p->addCheck(s, 1013, "sp.editor.full", "Open windows full size", model_.editor.windowsFull);
    p->addCheck(s, 1015, "sp.editor.iconbar", "Show the icon bar", model_.editor.iconBar);
    p->addCheck(s, 1026, "sp.editor.footer", "Print a floating footer", model_.editor.floatingFooter);
    // This field and the next are negative, like their captions: a tick means the automatic step
    // is off.
    p->addCheck(s, 1027, "sp.editor.repaginate", "Do not repaginate on save", model_.editor.noRepaginate);
    p->addCheck(s, 1028, "sp.editor.autoformat", "Do not format automatically on open and print",
                model_.editor.noAutoFormat);

    // toControls and fromControls take no model: the pages work on the fields given to addCheck
    // and addRadios, so model_ must live as long as the pages are used.
    for (SheetPage* page : pages_) page->toControls();
    setSheetButtonCaptions(this, french_);
    LayoutDialog();
    // Wide enough for every tab: the toolkit's notebook has one row of tabs.
    SetSize(wxSize(std::max({GetSize().x, FromDIP(860), allTabsWidth(GetBookCtrl())}), GetSize().y));
    CentreOnParent();
    // onOk does not call Skip, so wxDialog's default OK handling does not run and onOk must end
    // the dialog itself. Cancel keeps the default handling.
    Bind(wxEVT_BUTTON, &SystemPropertySheet::onOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { wxGetApp().showHelp(SystemPreferencesModel::kHelpContext); }, wxID_HELP);
}

// The page is a child of the book control, which destroys it; pages_ only borrows the pointer. The
// sizer is set here because the constructor fetches it with GetSizer to add controls.
SheetPage* SystemPropertySheet::addPage(const char* key, const char* english) {
    auto* page = new SheetPage(GetBookCtrl());
    page->SetSizer(new wxBoxSizer(wxVERTICAL));
    GetBookCtrl()->AddPage(page, SheetPage::label(key, english));
    pages_.push_back(page);
    return page;
}

void SystemPropertySheet::onOk(wxCommandEvent&) {
    // A refusal leaves the dialog open and the model untouched, because the check comes before the
    // first page is copied back.
    if (!confirmStorableFields(this, CodePage::Windows1252)) return;
    for (SheetPage* page : pages_) page->fromControls();
    EndModal(wxID_OK);
}

// Any result but wxID_OK is reported as wxID_CANCEL.
int SystemPropertySheet::DoModal() {
    if (ShowModal() != wxID_OK) return wxID_CANCEL;
    model_.applyAll(sysio_.settings, host_);
    return wxID_OK;
}
