/*
 * Builds the export, print-range and section-check windows in wxWidgets and leaves their decisions
 * to the models they hold. In the export and print dialogs an event handler calls fromControls(),
 * then a model method where one applies, and ends with toControls() unless it handles OK. The
 * section-check dialog instead reads its filter radio on OK and opens a list dialog from either of
 * its two buttons. fillReportList() runs after layout because it measures the list's client area.
 * The run functions at the end gather settings, parser results and interface language, show a
 * dialog modally and turn wxID_OK into true.
 */
#include "workspace/dialogs/OutputDialogs.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/UiText.h"
#include "app/shell/WxText.h"
#include "document/parser/SGMLParser.h"
#include "store/SYSIO.h"
#include "workspace/dialogs/DialogControls.h"

using namespace dialogctl;

namespace {

// The position of an id in these lists is the number the model uses for that radio, so the order
// matters: 1155 is at position 2, and versionRadio 2 stands for it.
constexpr std::initializer_list<int> kVersions = {1153, 1154, 1155};
// The ids have a gap, so the position cannot be had by subtracting 1157: 1161 is choice 2, not 4.
constexpr std::initializer_list<int> kExportChoice = {1157, 1158, 1161};
constexpr std::initializer_list<int> kPrintChoice = {1151, 1152, 1153};
// Position 0 is combined and 1 is one by one, the reverse of PrintRequest::combined, where 1 means
// combined.
constexpr std::initializer_list<int> kCombined = {1157, 1159};
// The positions equal the values of the filter byte: 0 both, 1 private, 2 public.
constexpr std::initializer_list<int> kFilter = {1161, 1162, 1163};

// Copies fixed-width model rows into vectors, so that fillReportList() can take the six-column
// statistics and the three-column reference lists through one signature.
template <std::size_t N>
std::vector<std::vector<std::string>> asRows(const std::vector<std::array<std::string, N>>& rows) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : rows) out.emplace_back(row.begin(), row.end());
    return out;
}

bool frenchInterface() { return g_frenchInterface != 0; }

}  // namespace

// Replaces the whole content of the list. Columns have to exist before cells can be set, and their
// widths are worked out from the texts first, so the rows are walked once per column for measuring
// and once more for inserting.
void fillReportList(wxListCtrl* list, const std::vector<ListColumn>& columns,
                    const std::vector<std::vector<std::string>>& rows) {
    // Removes the columns as well as the items, so a second call does not append to the first
    // one's columns.
    list->ClearAll();
    // Room is kept for a vertical scroll bar from the start; otherwise the bar appearing with many
    // rows would cover part of the last column and bring up horizontal scrolling.
    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
    int used = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ListColumn& c = columns[i];
        const wxListColumnFormat format = c.align == 1 ? wxLIST_FORMAT_RIGHT
                                          : c.align == 2 ? wxLIST_FORMAT_CENTRE
                                                         : wxLIST_FORMAT_LEFT;
        // Never narrower than its heading with the header's padding, nor
        // than its widest cell: a translated text is not cut.
        int least = list->GetTextExtent(fromAnsi(c.heading)).x + 24;
        for (const auto& row : rows)
            if (i < row.size()) least = std::max(least, list->GetTextExtent(fromAnsi(row[i])).x + 16);
        // A width of -1 is resolved from the columns already placed to its left, which is why it
        // belongs in the last column. With a client width of 416, 300 used and a 17 pixel bar it
        // becomes 99; 40 is the floor when little is left.
        int width = c.width;
        // The last column takes what the others leave, short of a scroll bar.
        if (width < 0) width = std::max(40, list->GetClientSize().GetWidth() - used - scrollBar);
        // The text wins over the requested width: a column asking for 50 whose heading measures 45
        // gets 45 + 24 = 69.
        width = std::max(width, least);
        used += width;
        list->InsertColumn(static_cast<long>(i), fromAnsi(c.heading), format, width);
    }
    // Columns wider than the list widen it, and its dialog with it.
    const int needed = used + scrollBar + (list->GetSize().GetWidth() - list->GetClientSize().GetWidth());
    // The needed width includes the list's own borders, the difference between its outer and
    // client size. For 430 used, a 17 pixel bar and 4 pixels of border it is 451, so a list 420
    // wide gets a new minimum of 451.
    if (needed > list->GetSize().GetWidth()) {
        list->SetMinSize(wxSize(needed, list->GetMinSize().GetHeight()));
        // A new minimum size alone does not resize a dialog already laid out; SetSizeHints fits
        // the top-level window to its sizer again and raises its minimum size.
        if (wxWindow* top = wxGetTopLevelParent(list); top && top->GetSizer()) top->GetSizer()->SetSizeHints(top);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A row without cells still gets an empty item, so list positions stay equal to the row
        // indexes. The first cell is set by InsertItem, hence the loop below starts at 1.
        const long item = list->InsertItem(static_cast<long>(r), fromAnsi(rows[r].empty() ? "" : rows[r][0]));
        for (std::size_t c = 1; c < rows[r].size(); ++c)
            list->SetItem(item, static_cast<int>(c), fromAnsi(rows[r][c]));
    }
}

// --- Export -----------------------------------------------------------------------

ProjectExport::ProjectExport(SectionExportOptions& options, wxWindow* parent)
    : wxDialog(parent, 224, uiLabel("export.title", "Export Sections")), model_(options) {
    // The labels 1321 and 1322 start empty, and the radio and check states set here are
    // provisional: toControls() at the end of the constructor writes the model's values over them.
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* versions = group(this, top, uiText("dlg.versions", "Versions"));
    radio(this, versions, 1153, uiText("export.v0", "Current versions only"), true);
    radio(this, versions, 1154, uiText("export.v1", "Also the original version"), false);
    radio(this, versions, 1155, uiText("export.v2", "The whole version chain"), false);
    auto* sections = group(this, top, uiText("dlg.sections", "Sections"));
    radio(this, sections, 1157, uiText("dlg.edited", "Edited sections only"), true);
    radio(this, sections, 1158, uiText("dlg.all", "All sections"), false);
    radio(this, sections, 1161, uiText("dlg.structured", "Structured sections"), false);
    label(this, sections, 1321, "");
    label(this, sections, 1322, "");
    check(this, top, 1160, uiText("dlg.withexternal", "With external-file sections"));
    check(this, top, 1016, uiText("sp.word.doublesided", "Double-sided margins"));
    check(this, top, 1246, uiText("export.numbered", "Numbered paragraphs"));
    okCancel(this, top);
    SetSizerAndFit(top);

    // The id range also spans check box 1160, but that sends wxEVT_CHECKBOX and so does not arrive
    // here. Reading the controls first keeps ticks made since the last event, which toControls()
    // would otherwise overwrite with old model values.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) {
        fromControls();
        model_.onChoice(e.GetId() == 1161 ? 2 : e.GetId() == 1158 ? 1 : 0);
        toControls();
    }, 1157, 1161);
    // Skip() passes the event on to wxDialog's own OK handling, which ends the modal loop. The
    // model must have written the options before that.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        fromControls();
        model_.ok();
        e.Skip();
    }, wxID_OK);
    toControls();
    helpOnF1(this, 101);
    CentreOnParent();
}

// Enabling is applied last, from the same model state as the values above it.
void ProjectExport::toControls() {
    setRadio(this, kVersions, model_.versionRadio);
    setRadio(this, kExportChoice, model_.choiceRadio);
    setChecked(this, 1160, model_.withExternal);
    setChecked(this, 1016, model_.doubleSidedMargins);
    setChecked(this, 1246, model_.autoNumberParagraphs);
    setText(this, 1321, model_.languageText);
    setText(this, 1322, model_.filterText);
    applyEnabling(this, model_.enabling());
}

// Reads back what the user can change; the two summary texts flow from model to window and are not
// read.
void ProjectExport::fromControls() {
    model_.versionRadio = radioIndex(this, kVersions);
    model_.choiceRadio = radioIndex(this, kExportChoice);
    model_.withExternal = checked(this, 1160);
    model_.doubleSidedMargins = checked(this, 1016);
    model_.autoNumberParagraphs = checked(this, 1246);
}

// --- Print range ------------------------------------------------------------------

PrintRange::PrintRange(bool seriesAllowed, EditSessionOptions* options, PrintRequest& request, wxWindow* parent,
                       Prompter& prompter, bool french, bool floatingFooter, bool separatorPages)
    : wxDialog(parent, 221, wxString()),
      model_(seriesAllowed, options, request, french, uiText("print.title", "Print Range"),
             floatingFooter, separatorPages),
      prompter_(prompter) {
    // The base class is constructed before model_, so it gets an empty title and the model's title
    // is set here.
    SetTitle(fromAnsi(model_.title));
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* pages = group(this, top, uiText("print.pages", "Pages"));
    radio(this, pages, 1145, uiText("print.allpages", "All pages"), true);
    radio(this, pages, 1146, uiText("print.range", "Page range"), false);
    edit(this, pages, 1147, uiText("print.from", "From:"), 3, 60);
    edit(this, pages, 1148, uiText("print.to", "To:"), 3, 60);
    check(this, top, 1149, uiText("print.footer", "Floating footer"));
    check(this, top, 1150, uiText("print.separators", "Separator pages"));
    auto* sections = group(this, top, uiText("dlg.sections", "Sections"));
    radio(this, sections, 1151, uiText("dlg.edited", "Edited sections only"), true);
    radio(this, sections, 1152, uiText("dlg.all", "All sections"), false);
    radio(this, sections, 1153, uiText("dlg.structured", "Structured sections"), false);
    label(this, sections, 1319, "");
    label(this, sections, 1320, "");
    auto* how = group(this, top, uiText("print.how", "Print"));
    radio(this, how, 1157, uiText("print.combined", "Combined"), true);
    radio(this, how, 1159, uiText("print.onebyone", "One by one"), false);
    check(this, how, 1155, uiText("dlg.withexternal", "With external-file sections"));
    auto* delay = new wxBoxSizer(wxHORIZONTAL);
    delay->Add(new wxStaticText(this, wxID_ANY, uiLabel("print.delay", "Delay (seconds):")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    delay->Add(new wxStaticText(this, 1181, "0", wxDefaultPosition, wxSize(20, -1)), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // A spin button shows no number of its own, so static 1181 beside it displays the value. The
    // range 0 to 9 keeps that to one digit.
    auto* spin = new wxSpinButton(this, 1179, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    spin->SetRange(0, 9);
    delay->Add(spin, 0, wxALL, 3);
    how->Add(delay);
    okCancel(this, top);
    SetSizerAndFit(top);

    // Shared by both radios of the group. The model method runs between reading and writing, so
    // its changes to other fields and to the enabling show at once.
    const auto combined = [this](wxCommandEvent& e) {
        fromControls();
        if (e.GetId() == 1157) model_.onCombined();
        else model_.onOneByOne();
        toControls();
    };
    Bind(wxEVT_RADIOBUTTON, combined, 1157);
    Bind(wxEVT_RADIOBUTTON, combined, 1159);
    // These ids are consecutive, so the subtraction gives the choice directly: 1153 becomes 2.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) {
        fromControls();
        model_.onChoice(e.GetId() - 1151);
        toControls();
    }, 1151, 1153);
    // Editing either page number selects the range radio, because onPageEdited() sets rangeRadio
    // to 1 after the controls were read and before they are written back.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        fromControls();
        model_.onPageEdited();
        toControls();
    }, 1147, 1148);
    // No rule of the model is involved: the round trip carries the new spin value into delay and
    // from there into static 1181.
    Bind(wxEVT_SPIN, [this](wxSpinEvent&) {
        fromControls();
        toControls();
    }, 1179);
    // The event is not skipped, so wxDialog's own handler does not close the window. When ok()
    // refuses a page number the dialog stays open for a correction.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        fromControls();
        if (model_.ok(prompter_)) EndModal(wxID_OK);
    }, wxID_OK);
    toControls();
    helpOnF1(this, 101);
    CentreOnParent();
}

void PrintRange::toControls() {
    setRadio(this, {1145, 1146}, model_.rangeRadio);
    setText(this, 1147, model_.firstPage);
    setText(this, 1148, model_.lastPage);
    setChecked(this, 1149, model_.floatingFooter);
    setChecked(this, 1150, model_.separatorPages);
    setRadio(this, kPrintChoice, model_.choiceRadio);
    setRadio(this, kCombined, model_.combinedRadio);
    setChecked(this, 1155, model_.withExternal);
    // The spin button is looked up by id and cast; if the lookup yields none, the model's delay is
    // left as it is here and in fromControls().
    if (auto* spin = dynamic_cast<wxSpinButton*>(FindWindow(1179))) spin->SetValue(model_.delay);
    setText(this, 1181, std::to_string(model_.delay));
    setText(this, 1319, model_.languageText);
    setText(this, 1320, model_.filterText);
    applyEnabling(this, model_.enabling());
}

void PrintRange::fromControls() {
    model_.rangeRadio = radioIndex(this, {1145, 1146});
    model_.firstPage = text(this, 1147);
    model_.lastPage = text(this, 1148);
    model_.floatingFooter = checked(this, 1149);
    model_.separatorPages = checked(this, 1150);
    model_.choiceRadio = radioIndex(this, kPrintChoice);
    model_.combinedRadio = radioIndex(this, kCombined);
    model_.withExternal = checked(this, 1155);
    if (auto* spin = dynamic_cast<wxSpinButton*>(FindWindow(1179))) model_.delay = spin->GetValue();
}

// --- Section check ----------------------------------------------------------------

SectFilter::SectFilter(std::uint8_t& filter, int defaultFilter, SectionCheckFacts facts, const SRSummary* standards,
                       const SRSummary* references, wxWindow* parent, bool french)
    : wxDialog(parent, 172, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(filter, defaultFilter, facts, french), number_(facts.number), standards_(standards),
      references_(references) {
    // The model took its own copy of facts, so facts.number was still intact when number_ was
    // initialised from it. Moving facts into the model would leave number_ unreliable.
    SetTitle(fromAnsi(model_.title()));
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* filterBox = group(this, top, uiText("check.filter", "Filter to"), wxHORIZONTAL);
    radio(this, filterBox, 1161, uiText("sp.filter.both", "Both"), true);
    radio(this, filterBox, 1162, uiText("sp.filter.private", "Private"), false);
    radio(this, filterBox, 1163, uiText("sp.filter.public", "Public"), false);
    const auto counts = model_.counts();
    // Builds one line of caption, three counts and a button. The counts appear in argument order,
    // not id order: 1074, 1076, then 1075. counts.at() throws if the model supplies no text for an
    // id, so the ids here and in counts() must change together.
    auto row = [&](const std::string& caption, int a, int b, int cited, int buttonId, const std::string& buttonText) {
        auto* r = new wxBoxSizer(wxHORIZONTAL);
        r->Add(new wxStaticText(this, wxID_ANY, fromAnsi(caption)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        for (int id : {a, b, cited})
            r->Add(new wxStaticText(this, id, fromAnsi(counts.at(id)), wxDefaultPosition, wxSize(40, -1)), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, 3);
        button(this, r, buttonId, buttonText);
        top->Add(r, 0, wxALL, 2);
    };
    row(uiText("check.standards", "Standards:"), 1074, 1076, 1075, 3, uiText("check.standardsbutton", "Standards..."));
    row(uiText("check.references", "References:"), 1077, 1079, 1078, 4,
        uiText("check.referencesbutton", "References..."));
    auto* list = new wxListCtrl(this, 1023, wxDefaultPosition, wxSize(420, 420), wxLC_REPORT | wxLC_SINGLE_SEL);
    top->Add(list, 1, wxEXPAND | wxALL, 4);
    okCancel(this, top);
    SetSizerAndFit(top);
    // Filled after SetSizerAndFit(), since a column of width -1 needs the list's real client
    // width; the call may then widen the dialog.
    fillReportList(list, model_.columns(), asRows(model_.rows()));
    setRadio(this, kFilter, model_.filterRadio);
    applyEnabling(this, model_.enabling());

    // The summary is borrowed and may be null, in which case the button does nothing. The list
    // dialog lives on the stack and is modal, so it is gone before this dialog can close.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!standards_) return;
        SectStandards dialog(*standards_, number_, this);
        dialog.ShowModal();
    }, 3);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!references_) return;
        SectReferences dialog(*references_, number_, this);
        dialog.ShowModal();
    }, 4);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        // A missing selection gives a negative index. It is raised to 0, both, because ok() casts
        // to a byte and -1 would be stored as 255.
        model_.filterRadio = std::max(0, radioIndex(this, kFilter));
        model_.ok();
        e.Skip();
    }, wxID_OK);
    helpOnF1(this, 135);
    CentreOnParent();
}

namespace {

// Common body of the two list dialogs. No handler is bound, as wxDialog closes itself on a
// standard OK button.
void listDialog(wxDialog* dialog, int listId, const std::vector<ListColumn>& columns,
                const std::vector<std::vector<std::string>>& rows) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* list = new wxListCtrl(dialog, listId, wxDefaultPosition, wxSize(360, 260), wxLC_REPORT | wxLC_SINGLE_SEL);
    top->Add(list, 1, wxEXPAND | wxALL, 6);
    top->Add(dialog->CreateButtonSizer(wxOK), 0, wxEXPAND | wxALL, 6);
    applyStockLabels(dialog);
    dialog->SetSizerAndFit(top);
    fillReportList(list, columns, rows);
    helpOnF1(dialog, 101);
    dialog->CentreOnParent();
}

}  // namespace

SectReferences::SectReferences(const SRSummary& summary, const std::string& number, wxWindow* parent)
    : wxDialog(parent, 174, fromAnsi(referencesTitle(number))) {
    listDialog(this, 1076, referenceColumns(false), asRows(referenceRows(summary)));
}

SectStandards::SectStandards(const SRSummary& summary, const std::string& number, wxWindow* parent)
    : wxDialog(parent, 173, fromAnsi(standardsTitle(number))) {
    listDialog(this, 1075, referenceColumns(true), asRows(standardRows(summary)));
}

// --- Entry points ---------------------------------------------------------------

bool runProjectExport(wxWindow* parent, SectionExportOptions& options, int& versionChoice) {
    ProjectExport dialog(options, parent);
    if (dialog.ShowModal() != wxID_OK) return false;
    // Valid at this point because the OK handler has run the model's ok(), which settles the
    // choice.
    versionChoice = dialog.model().versionChoice();
    return true;
}

bool runPrintRange(wxWindow* parent, bool seriesAllowed, EditSessionOptions* options, PrintRequest& request) {
    // Without loaded settings both checks start cleared.
    const bool footer = g_sysio && g_sysio->settings.PrintFloatingFooter != 0;
    const bool separators = g_sysio && g_sysio->settings.PrintAllSeparatorPages != 0;
    PrintRange dialog(seriesAllowed, options, request, parent, wxGetApp().prompter(), frenchInterface(), footer,
                      separators);
    return dialog.ShowModal() == wxID_OK;
}

// The counts and summaries are what the last check left in the parser, so the section has to be
// checked before this call. The dialog keeps pointers into the parser, which must not be refilled
// while it is open.
bool runSectFilter(wxWindow* parent, std::uint8_t& filter) {
    const bool french = frenchInterface();
    SGMLParser& parser = sgmlParser();
    // Falls back to 0, both, when there are no settings.
    const int defaultFilter = g_sysio ? g_sysio->settings.DefaultFiltertoPrivatePublic : 0;
    SectFilter dialog(filter, defaultFilter, sectionCheckFactsFrom(parser, french), &parser.standardsSummary(),
                      french ? &parser.frenchRefSummary() : &parser.englishRefSummary(), parent, french);
    return dialog.ShowModal() == wxID_OK;
}
