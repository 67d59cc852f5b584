/*
 * Builds the six-page project property sheet with wxWidgets and connects it to a model that holds
 * one object per page. Each build method ties controls to fields of its page object; toControls
 * and fromControls copy the values across. Buttons call the page object and then showStates, which
 * refreshes enabled states and read-only texts. OK reads all pages and checks them, and DoModal
 * applies the model after the dialog has ended.
 */
#include "workspace/propertysheets/ProjectPropertySheet.h"

#include <algorithm>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/fontdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/shell/CKVT2000App.h"
#include "app/shell/StorableFields.h"
#include "app/shell/WxText.h"
#include "platform/MessageSink.h"
#include "store/SYSIO.h"
#include "workspace/propertysheets/ProjectSheetHost.h"
#include "workspace/propertysheets/SheetControls.h"

// The model comes first because the build methods take references to its fields. All pages must
// exist before showStates, which touches controls on several of them.
ProjectPropertySheet::ProjectPropertySheet(wxWindow* parent, KVTPIO& pio, int slot, ProjectSheetHost& host)
    : host_(host) {
    french_ = g_sysio && g_sysio->settings.InterfaceFrench != 0;
    model_ = std::make_unique<ProjectPropertySheetModel>(pio, slot, host);
    Create(parent, wxID_ANY, fromAnsi(ProjectPropertySheetModel::title(sheetTexts(french_))), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    CreateButtons(wxOK | wxCANCEL | wxHELP);
    // The order of these calls fixes the page numbers used elsewhere: General is 0, Page Format 1,
    // Paragraph Format 2, Font 3, Header 4 and List of Contents 5. onPageChanged, onOk and
    // helpContexts_ rely on it.
    buildGeneral();
    buildPageFormat();
    buildParaFormat();
    buildFont();
    buildHeader();
    buildContents();
    for (SheetPage* p : pages_) p->toControls();
    // Sets the format button flags from the stored table; on later visits to the page onSetActive
    // sets them from the texts.
    model_->paraFormat.onInitDialog();
    if (g_sysio) model_->general.onSetActive(*g_sysio);
    showStates();
    setSheetButtonCaptions(this, french_);
    LayoutDialog();
    // Wide enough for every tab: the toolkit's notebook has one row of tabs.
    SetSize(wxSize(std::max({GetSize().x, FromDIP(720), allTabsWidth(GetBookCtrl())}), GetSize().y));
    CentreOnParent();
    Bind(wxEVT_BUTTON, &ProjectPropertySheet::onOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &ProjectPropertySheet::onHelp, this, wxID_HELP);
    // Bound after the pages have been added, so adding them cannot call onPageChanged on a sheet
    // that is half built.
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &ProjectPropertySheet::onPageChanged, this);
}

ProjectPropertySheet::~ProjectPropertySheet() = default;

namespace {

// The page is created as a child of the book, which destroys it; the vector keeps plain pointers
// for the toControls and fromControls loops and does not own them.
SheetPage* newPage(wxBookCtrlBase* book, std::vector<SheetPage*>& pages) {
    auto* page = new SheetPage(book);
    page->SetSizer(new wxBoxSizer(wxVERTICAL));
    pages.push_back(page);
    return page;
}

}  // namespace

void ProjectPropertySheet::buildGeneral() {
    SheetPage* p = newPage(GetBookCtrl(), pages_);
    wxSizer* s = p->GetSizer();
    ProjectPPGeneral& m = model_->general;
    p->addRadios(s, "pp.general.language", "Project language", {1173, 1174},
                 {{"pp.general.english", "English"}, {"pp.general.french", "French"}}, m.language);
    p->addText(s, 1175, "pp.general.title", "Project title:", m.title);
    resetOverrides_ = p->addButton(s, 1176, "pp.general.reset", "Reset the sections' format overrides");
    makeDefaults_ = p->addButton(s, 1177, "pp.general.makedefaults", "Make these attributes the new-project defaults");
    factoryDefaults_ = p->addButton(s, 1178, "pp.general.factory", "Make the factory attributes the new-project defaults");
    resetOverrides_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        model_->general.onResetOverrides();
        showStates();
    });
    makeDefaults_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Brings what the user has typed into the model first, so the new defaults are taken from
        // the page as shown and not from older values.
        readPages();
        if (g_sysio) model_->general.onMakeDefaults(*g_sysio);
        showStates();
    });
    factoryDefaults_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (g_sysio) model_->general.onFactoryDefaults(*g_sysio);
        showStates();
    });
    GetBookCtrl()->AddPage(p, SheetPage::label("pp.page.general", "General"));
    // Each build method adds one page and one entry here, so that the page number also finds its
    // help context. 0 stands for a page without help.
    helpContexts_.push_back(0);
}

void ProjectPropertySheet::buildPageFormat() {
    SheetPage* p = newPage(GetBookCtrl(), pages_);
    wxSizer* s = p->GetSizer();
    ProjectPPPageFormat& m = model_->pageFormat;
    p->addText(s, 1040, "pp.page.width", "Document width (inches):", m.width);
    // Filled once from the note made at load; showStates does not refresh it while the user types
    // a new width.
    s->Add(new wxStaticText(p, 1041, fromAnsi(m.note)), 0, wxALL, 3);
    const char* keys[] = {"pp.page.margin1", "pp.page.margin2", "pp.page.margin3", "pp.page.margin4"};
    const char* names[] = {"Top margin (inches):", "Bottom margin (inches):", "Left margin (inches):",
                           "Right margin (inches):"};
    // Ids, keys, names and margins share one index, so margin 0 is the top one at id 1047 and
    // margin 3 the right one at 1050.
    for (int i = 0; i < 4; ++i) p->addText(s, 1047 + i, keys[i], names[i], m.margins[static_cast<std::size_t>(i)]);
    p->addCheck(s, 1036, "pp.page.topline", "Print the top line (TOPLINE)", m.topLine);
    p->addCheck(s, 1044, "pp.page.english", "English sections", m.english);
    GetBookCtrl()->AddPage(p, SheetPage::label("pp.page.pageformat", "Page Format"));
    helpContexts_.push_back(ProjectPPPageFormat::kHelpContext);
}

void ProjectPropertySheet::buildParaFormat() {
    SheetPage* p = newPage(GetBookCtrl(), pages_);
    wxSizer* s = p->GetSizer();
    ProjectPPParaFormat& m = model_->paraFormat;
    auto* table = new wxFlexGridSizer(4, 2, 4);
    table->Add(new wxStaticText(p, wxID_ANY, wxString()));
    table->Add(new wxStaticText(p, wxID_ANY, SheetPage::label("pp.para.column", "Indent")));
    table->Add(new wxStaticText(p, wxID_ANY, SheetPage::label("pp.para.first", "Value 1")));
    table->Add(new wxStaticText(p, wxID_ANY, SheetPage::label("pp.para.second", "Value 2")));
    // One row per line of the page's label text (1061).
    auto* labels = new wxStaticText(p, 1061, fromAnsi(m.labels));
    // The control keeps its id and the full text but is not shown; the grid below displays the
    // same lines one by one.
    labels->Hide();
    // The zero escape character turns escaping off, so a backslash in the labels stays plain text.
    wxArrayString rows = wxSplit(fromAnsi(m.labels), '\n', '\0');
    auto* rowSizer = new wxBoxSizer(wxVERTICAL);
    // A row without a value still adds an empty text. The grid fills four cells per row, and a
    // missing one would shift everything after it.
    auto cell = [&](int id, std::string* v) {
        if (!v) {
            table->Add(new wxStaticText(p, wxID_ANY, wxString()));
            return;
        }
        auto* holder = new wxBoxSizer(wxHORIZONTAL);
        p->addText(holder, id, nullptr, nullptr, *v, 3);
        table->Add(holder);
    };
    auto addRow = [&](std::size_t row, int id1, std::string* v1, int id2, std::string* v2, int id3, std::string* v3) {
        // If the label text has fewer lines than the grid has rows, the remaining rows get an
        // empty label.
        wxString text = row < rows.size() ? rows[row] : wxString();
        text.Replace("\t", "");
        table->Add(new wxStaticText(p, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
        cell(id1, v1);
        cell(id2, v2);
        cell(id3, v3);
    };
    // The first two rows have a single value each, so the other two cells are left empty.
    addRow(0, 1092, &m.noteIndent, 0, nullptr, 0, nullptr);
    addRow(1, 1091, &m.titleIndent, 0, nullptr, 0, nullptr);
    for (std::size_t i = 0; i < ProjectPPParaFormat::kShownLevels; ++i)
        addRow(2 + i, ProjectPPParaFormat::kColumnIds[i], &m.columns[i], ProjectPPParaFormat::kFirstIds[i], &m.first[i],
               ProjectPPParaFormat::kSecondIds[i], &m.second[i]);
    rowSizer->Add(table, 0, wxALL, 3);
    s->Add(rowSizer);
    p->addCheck(s, 1016, "pp.para.justify", "Justify the text", m.justified);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    kvtFormat_ = p->addButton(buttons, 1247, "pp.para.kvt", "KVT format");
    cscFormat_ = p->addButton(buttons, 1248, "pp.para.csc", "CSC format");
    s->Add(buttons);
    kvtFormat_->Bind(wxEVT_BUTTON, [this, p](wxCommandEvent&) {
        // toControls rewrites the whole page afterwards, so edits such as the justification box
        // must be read first or they would be lost.
        p->fromControls();
        model_->paraFormat.onKVTFormat();
        p->toControls();
        showStates();
    });
    cscFormat_->Bind(wxEVT_BUTTON, [this, p](wxCommandEvent&) {
        p->fromControls();
        model_->paraFormat.onCSCFormat();
        p->toControls();
        showStates();
    });
    GetBookCtrl()->AddPage(p, SheetPage::label("pp.page.paraformat", "Paragraph Format"));
    helpContexts_.push_back(ProjectPPParaFormat::kHelpContext);
}

void ProjectPropertySheet::buildFont() {
    SheetPage* p = newPage(GetBookCtrl(), pages_);
    wxSizer* s = p->GetSizer();
    // Both texts start empty and get their first content from showStates in the constructor.
    faceText_ = new wxStaticText(p, 1026, wxString());
    sizeText_ = new wxStaticText(p, 1027, wxString());
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    grid->Add(new wxStaticText(p, wxID_ANY, SheetPage::label("pp.font.face", "Font:")));
    grid->Add(faceText_);
    grid->Add(new wxStaticText(p, wxID_ANY, SheetPage::label("pp.font.size", "Size (points):")));
    grid->Add(sizeText_);
    s->Add(grid, 0, wxALL, 3);
    wxButton* choose = p->addButton(s, 1025, "pp.font.choose", "Font...");
    choose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxFontData data;
        // The dialog opens on the preset face and size, not on the font currently in the model.
        data.SetInitialFont(wxFont(wxFontInfo(ProjectPPFont::kPresetPoints).FaceName(ProjectPPFont::kPresetFace)));
        // Only the face name and the point size are taken from the dialog, so its effects are
        // switched off.
        data.EnableEffects(false);
        wxFontDialog dialog(this, data);
        if (dialog.ShowModal() != wxID_OK) return;
        const wxFont font = dialog.GetFontData().GetChosenFont();
        model_->font.choose(toUtf8(font.GetFaceName()), font.GetPointSize());
        showStates();
    });
    GetBookCtrl()->AddPage(p, SheetPage::label("pp.page.font", "Font"));
    helpContexts_.push_back(ProjectPPFont::kHelpContext);
}

void ProjectPropertySheet::buildHeader() {
    SheetPage* p = newPage(GetBookCtrl(), pages_);
    wxSizer* s = p->GetSizer();
    ProjectPPHeader& m = model_->header;
    // The radio group works with an index of 0 or 1 while the model has types 1 and 2, so the
    // sheet keeps its own index. The model learns the type through chooseType in the handlers
    // below.
    headerTypeIndex_ = m.chosenType - 1;
    const auto buttons = p->addRadios(s, "pp.header.type", "Header layout", {1165, 1166},
                                      {{"pp.header.kvt", "KVT header"}, {"pp.header.csc", "CSC header"}}, headerTypeIndex_);
    for (int t = 1; t <= 2; ++t)
        buttons[static_cast<std::size_t>(t - 1)]->Bind(wxEVT_RADIOBUTTON, [this, t](wxCommandEvent& e) {
            // Tells the model at once, since whether the reset button is enabled depends on the
            // chosen type; showStates then updates it.
            model_->header.chooseType(t);
            showStates();
            // Lets other handlers of the same radio event run as well.
            e.Skip();
        });
    resetLayout_ = p->addButton(s, 1093, "pp.header.reset", "Use the standard layout of this type");
    resetLayout_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        model_->header.onResetLayout(french_);
        showStates();
    });
    GetBookCtrl()->AddPage(p, SheetPage::label("pp.page.header", "Header"));
    helpContexts_.push_back(ProjectPPHeader::kHelpContext);
}

void ProjectPropertySheet::buildContents() {
    SheetPage* p = newPage(GetBookCtrl(), pages_);
    wxSizer* s = p->GetSizer();
    ProjectPPListOfContents& m = model_->contents;
    const char* keys[] = {"pp.loc.titles", "pp.loc.numbers", "pp.loc.underline", "pp.loc.top", "pp.loc.bottom"};
    const char* names[] = {"Print division titles", "Print division numbers", "Underline division titles",
                           "Print the TOP text file", "Print the BOTTOM text file"};
    // The box ids follow the order of kSwitchBits, so id 1135 is switch 2 with bit 0x04.
    for (int i = 0; i < 5; ++i) p->addCheck(s, 1133 + i, keys[i], names[i], m.switches[static_cast<std::size_t>(i)]);
    // Ids repeat between pages: 1044 is also the English box on Page Format, and 1093 below is
    // also the reset button on Header. A lookup by id over the whole sheet would be ambiguous, so
    // the handlers are bound to the buttons themselves.
    p->addText(s, 1044, "pp.loc.number", "List of contents number:", m.number, 5);
    topPath_ = new wxStaticText(p, 1042, wxString());
    wxButton* top = p->addButton(s, 1093, "pp.loc.topfile", "TOP text file...");
    s->Add(topPath_, 0, wxALL, 3);
    bottomPath_ = new wxStaticText(p, 1043, wxString());
    wxButton* bottom = p->addButton(s, 1094, "pp.loc.bottomfile", "BOTTOM text file...");
    s->Add(bottomPath_, 0, wxALL, 3);
    top->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The picked path and text go straight into the model. The switches and the number stay in
        // their controls until readPages is called.
        model_->contents.onPickFile(1, host_);
        showStates();
    });
    bottom->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        model_->contents.onPickFile(2, host_);
        showStates();
    });
    GetBookCtrl()->AddPage(p, SheetPage::label("pp.page.contents", "List of Contents"));
    helpContexts_.push_back(ProjectPPListOfContents::kHelpContext);
}

// Copies from the model to the controls and leaves the edit fields alone, so it can run at any
// time without losing typed text. The font face is converted from ANSI and the two file paths from
// UTF-8.
void ProjectPropertySheet::showStates() {
    const ProjectPropertySheetModel& m = *model_;
    resetOverrides_->Enable(m.general.resetEnabled);
    makeDefaults_->Enable(m.general.makeDefaultsEnabled);
    factoryDefaults_->Enable(m.general.factoryDefaultsEnabled);
    kvtFormat_->Enable(m.paraFormat.kvtEnabled);
    cscFormat_->Enable(m.paraFormat.cscEnabled);
    resetLayout_->Enable(m.header.resetEnabled());
    faceText_->SetLabel(fromAnsi(m.font.face));
    sizeText_->SetLabel(fromAnsi(m.font.sizeText()));
    topPath_->SetLabel(fromUtf8(m.contents.top.path));
    bottomPath_->SetLabel(fromUtf8(m.contents.bottom.path));
}

void ProjectPropertySheet::readPages() {
    for (SheetPage* p : pages_) p->fromControls();
}

void ProjectPropertySheet::onPageChanged(wxBookCtrlEvent& event) {
    // Lets the book's own handling of the page change go on.
    event.Skip();
    // Must come before the page hooks: the paragraph page judges the table by its texts, which are
    // current only after this read.
    readPages();
    const int page = event.GetSelection();
    if (page == 0 && g_sysio) model_->general.onSetActive(*g_sysio);
    if (page == 2) model_->paraFormat.onSetActive();
    showStates();
}

void ProjectPropertySheet::onOk(wxCommandEvent&) {
    // A refusal here leaves the sheet open, before any control has been read.
    if (!confirmStorableFields(this, CodePage::Windows1252)) return;
    readPages();
    if (const std::optional<std::string> problem = model_->check()) {
        MessageSink::current().show(*problem, programTitle(), MessageIcon::Warning, MessageButtons::Ok);
        GetBookCtrl()->SetSelection(1);  // the Page Format page holds the checked values
        return;
    }
    // Ends the dialog without applying; DoModal does that when it sees wxID_OK.
    EndModal(wxID_OK);
}

void ProjectPropertySheet::onHelp(wxCommandEvent&) {
    const int page = GetBookCtrl()->GetSelection();
    // The selection is negative when no page is selected, so both ends are tested before it is
    // used as an index. For instance, page 2 finds the Paragraph Format context, while page 0
    // finds 0 and shows no help.
    const int context = page >= 0 && static_cast<std::size_t>(page) < helpContexts_.size() ? helpContexts_[static_cast<std::size_t>(page)] : 0;
    if (context != 0) wxGetApp().showHelp(context);
}

// Applies once the modal loop is over, so any question asked while applying appears after the
// sheet was confirmed. Cancel, or closing the dialog another way, returns before applyAll.
int ProjectPropertySheet::DoModal() {
    if (ShowModal() != wxID_OK) return wxID_CANCEL;
    model_->applyAll();
    return wxID_OK;
}
