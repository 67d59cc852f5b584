#include "workspace/projectwindow/CChildPFrm.h"

#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/dataview.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <algorithm>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CommandIds.h"
#include "app/shell/UiText.h"
#include "app/shell/WxText.h"
#include "common/FileHelpers.h"
#include "headers/DivisionTitleTable.h"
#include "platform/MessageTexts.h"
#include "platform/StatusSink.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "store/SectionRecord.h"
#include "workspace/commands/ProjectSectionCommands.h"
#include "workspace/commands/SectionOverrideMenu.h"
#include "workspace/projectwindow/CKVT2000PView.h"
#include "workspace/projectwindow/CKVT2000Prj.h"
#include "workspace/projectwindow/HeaderLayoutStatus.h"
#include "workspace/projectwindow/ImageLst.h"
#include "workspace/projectwindow/ProjectPaneRules.h"
#include "workspace/projectwindow/SectionHtmlPage.h"
#include "workspace/projectwindow/SectionListModel.h"
#include "workspace/projectwindow/SectionTreeModel.h"

namespace {

const char* const kTitleKeys[] = {"view.column.section", "view.column.language", "view.column.history",
                                  "view.column.user",    "view.column.edited",   "view.column.pages",
                                  "view.column.date",    "view.column.title"};
const char* const kTitlesEn[] = {"Section", "L", "History", "User#", "Last Edited", "Pages", "Hdr Date", "Title"};

wxString columnTitle(int c) { return uiLabel(kTitleKeys[c], kTitlesEn[c]); }
const wxAlignment kAlign[] = {wxALIGN_CENTER, wxALIGN_CENTER, wxALIGN_CENTER, wxALIGN_RIGHT,
                              wxALIGN_CENTER, wxALIGN_RIGHT,  wxALIGN_CENTER, wxALIGN_LEFT};

SettingsBlock& settings() {
    static SettingsBlock fallback;
    return g_sysio ? g_sysio->settings : fallback;
}

}  // namespace

CChildPFrm::CChildPFrm(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, const wxString& title)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title, wxDefaultPosition, wxSize(1100, 600)),
      divisionTitles_(DivisionTitleTable::instance()) {
    const SettingsBlock& s = settings();
    listByDivision = s.ViewSectionListByDivision;
    showStructured = s.ViewStructuredSections;
    showRetired = s.ViewRetiredSections;
    StatusSink::current().showPaneText(1, " ");
    StatusSink::current().showPaneText(3, " ");
    viewers_ = std::make_unique<PFileViewers>(*g_kvtpio, s, &divisionTitles_);
    buildPanes();
    sortTimer_.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (wxGetMouseState().LeftIsDown()) return;
        sortTimer_.Stop();
        const int column = pendingSort_;
        pendingSort_ = -1;
        if (column >= 0 && shownColumnOrder() == orderAtPress_) sortByColumn(column);
    }, sortTimer_.GetId());
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        applyWidths(e.GetSize().GetWidth());
    });
}

CChildPFrm::~CChildPFrm() {
    if (!shownFile_.empty()) deleteFile(shownFile_);
    // A changed column order goes back to the settings.
    viewers_->columnOrder = shownColumnOrder();
    for (std::size_t i = 0; i < 8; ++i) settings().FileListColumnOrderIndices[i] = viewers_->columnOrder[i];
    // What the status bar said of this window's selection and current
    // section goes with it.
    StatusSink::current().showText("");
    StatusSink::current().showPaneText(1, " ");
    StatusSink::current().showPaneText(2, "");
}

CKVT2000Prj* CChildPFrm::projectDocument() const { return static_cast<CKVT2000Prj*>(GetDocument()); }

void CChildPFrm::buildPanes() {
    mainSplitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_LIVE_UPDATE);
    rightSplitter_ = new wxSplitterWindow(mainSplitter_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxSP_3D | wxSP_LIVE_UPDATE);
    mainSplitter_->SetMinimumPaneSize(5);
    rightSplitter_->SetMinimumPaneSize(5);

    // Column 0: the option strip over the list.
    auto* listColumn = new wxPanel(mainSplitter_);
    auto* strip = new wxBoxSizer(wxHORIZONTAL);
    structured_ = new wxCheckBox(listColumn, 1313, uiLabel("view.strip.structured", "Structured"));
    byDivision_ = new wxCheckBox(listColumn, 1314, uiLabel("view.strip.bydivision", "By division"));
    retired_ = new wxCheckBox(listColumn, 1319, uiLabel("view.strip.retired", "Retired"));
    countLabel_ = new wxTextCtrl(listColumn, 1316, wxString(), wxDefaultPosition, wxSize(40, -1), wxTE_READONLY);
    capacity_ = new wxStaticText(listColumn, 1317, wxString());
    structured_->SetValue(showStructured != 0);
    byDivision_->SetValue(listByDivision != 0);
    retired_->SetValue(showRetired != 0);
    for (wxWindow* w : std::initializer_list<wxWindow*>{structured_, countLabel_, byDivision_, retired_, capacity_})
        strip->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto optionChanged = [this](wxCommandEvent&) {
        showStructured = structured_->GetValue();
        listByDivision = byDivision_->GetValue();
        showRetired = retired_->GetValue();
        refresh(99);
    };
    for (wxCheckBox* c : {structured_, byDivision_, retired_}) c->Bind(wxEVT_CHECKBOX, optionChanged);
    // The list formats only the rows it shows; its columns are reordered
    // by dragging their headers.
    list_ = new wxDataViewCtrl(listColumn, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxDV_MULTIPLE | wxDV_HORIZ_RULES | wxDV_VERT_RULES | wxBORDER_SUNKEN);
    listModel_ = new SectionListModel(*viewers_, ImageLst::loadListIcons());
    list_->AssociateModel(listModel_);
    listModel_->DecRef();
    auto* listSizer = new wxBoxSizer(wxVERTICAL);
    listSizer->Add(strip, 0, wxEXPAND | wxALL, 2);
    listSizer->Add(list_, 1, wxEXPAND);
    listColumn->SetSizer(listSizer);
    buildColumns();
    // The list's own size comes last in a layout pass, and may come without
    // the frame's (the splitter placing its bar where it was asked to
    // earlier): the columns follow the width the list gets, once the pass
    // is over.
    list_->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        CallAfter([this] { fitToList(); });
    });
    list_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CChildPFrm::onSelectionChanged, this);
    list_->Bind(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, &CChildPFrm::onColumnClick, this);
    list_->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &CChildPFrm::onRightClick, this);
    // Ctrl+A selects the sections the rules allow, not every row.
    auto ctrlA = [this](wxKeyEvent& e) {
        if (e.ControlDown() && (e.GetKeyCode() == 'A' || e.GetKeyCode() == 'a')) selectSectionsByKey(-1);
        else e.Skip();
    };
    list_->Bind(wxEVT_KEY_DOWN, ctrlA);
    list_->Bind(wxEVT_CHAR_HOOK, ctrlA);

    // Column 1: an empty strip over the tree.
    auto* treeColumn = new wxPanel(rightSplitter_);
    // Like the list, the tree asks only for the nodes it shows.
    tree_ = new wxDataViewCtrl(treeColumn, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxDV_SINGLE | wxDV_NO_HEADER | wxBORDER_SUNKEN);
    treeModel_ = new SectionTreeModel(*viewers_, ImageLst::loadTreeIcons());
    tree_->AssociateModel(treeModel_);
    treeModel_->DecRef();
    auto* treeRenderer = new wxDataViewIconTextRenderer;
    treeRenderer->SetAlignment(wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    auto* treeLabels = new wxDataViewColumn(wxString(), treeRenderer, 0, 190, wxALIGN_LEFT, 0);
    tree_->AppendColumn(treeLabels);
    tree_->SetExpanderColumn(treeLabels);
    auto* treeSizer = new wxBoxSizer(wxVERTICAL);
    treeSizer->AddSpacer(structured_->GetBestSize().GetHeight() + 4);
    treeSizer->Add(tree_, 1, wxEXPAND);
    treeColumn->SetSizer(treeSizer);
    // No horizontal scrolling: the labels' column is as wide as the pane.
    tree_->Bind(wxEVT_SIZE, [this, treeLabels](wxSizeEvent& e) {
        e.Skip();
        treeLabels->SetWidth(std::max(tree_->GetClientSize().GetWidth(), 20));
    });
    tree_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CChildPFrm::onTreeSelected, this);
    tree_->Bind(wxEVT_DATAVIEW_ITEM_EXPANDED, [this](wxDataViewEvent& e) { onTreeExpansion(e, true); });
    tree_->Bind(wxEVT_DATAVIEW_ITEM_COLLAPSED, [this](wxDataViewEvent& e) { onTreeExpansion(e, false); });
    list_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        onPaneActivated(true);
    });
    tree_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        onPaneActivated(false);
    });
    // A click into a strip activates the pane below it; the auto-save
    // state is then no longer shown.
    listColumn->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        e.Skip();
        onStripClicked(true);
    });
    treeColumn->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        e.Skip();
        onStripClicked(false);
    });

    // Column 2: the show-markup check box over the browser.
    auto* previewColumn = new wxPanel(rightSplitter_);
    markup_ = new wxCheckBox(previewColumn, 1248, uiLabel("view.strip.markup", "Show markup"));
    markup_->SetValue(settings().ShowSectionMarkup != 0);
    markup_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { showSelectedSection(); });
    preview_ = wxWebView::New(previewColumn, wxID_ANY);
    auto* previewSizer = new wxBoxSizer(wxVERTICAL);
    previewSizer->Add(markup_, 0, wxALL, 2);
    previewSizer->Add(preview_, 1, wxEXPAND);
    previewColumn->SetSizer(previewSizer);

    rightSplitter_->SplitVertically(treeColumn, previewColumn, 190);
    mainSplitter_->SplitVertically(listColumn, rightSplitter_, 576);
    mainSplitter_->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED,
                        [this](wxSplitterEvent& e) {
                            e.Skip();
                            setColumnWidths(e.GetSashPosition());
                        });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(mainSplitter_, 1, wxEXPAND);
    SetSizer(sizer);
    navigateToStartPage();
}

namespace {

// The columns keep their fixed widths in a pane of the first size, where
// some titles ("Derni\xE8re modification") are wider than their column: the
// header then ends its title in an ellipsis instead of cutting it, and shows
// it whole when the pointer rests on it.
void shortenableHeader(wxDataViewColumn* column, const wxString& title) {
#ifdef __WXGTK__
    auto* native = static_cast<GtkTreeViewColumn*>(static_cast<void*>(column->GetGtkHandle()));
    if (!native) return;
    if (GtkWidget* button = gtk_tree_view_column_get_button(native))
        gtk_widget_set_tooltip_text(button, title.utf8_str());
    GtkWidget* box = gtk_tree_view_column_get_widget(native);
    if (!box || !GTK_IS_CONTAINER(box)) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    for (GList* child = children; child; child = child->next)
        if (GTK_IS_LABEL(child->data)) gtk_label_set_ellipsize(GTK_LABEL(child->data), PANGO_ELLIPSIZE_END);
    g_list_free(children);
#else
    (void)column;
    (void)title;
#endif
}

}  // namespace

void CChildPFrm::buildColumns() {
    // The kept order, when it names each column once; else the columns in
    // their own order.
    std::array<int, 8> order = viewers_->columnOrder;
    std::array<bool, 8> seen{};
    for (int c : order)
        if (c >= 0 && c < 8) seen[static_cast<std::size_t>(c)] = true;
    if (std::find(seen.begin(), seen.end(), false) != seen.end()) {
        for (int i = 0; i < 8; ++i) order[static_cast<std::size_t>(i)] = i;
        viewers_->columnOrder = order;
    }
    for (int position = 0; position < 8; ++position) {
        const int c = order[static_cast<std::size_t>(position)];
        wxDataViewRenderer* renderer = c == 0 ? static_cast<wxDataViewRenderer*>(new wxDataViewIconTextRenderer)
                                              : new wxDataViewTextRenderer;
        renderer->SetAlignment(kAlign[c] | wxALIGN_CENTER_VERTICAL);
        // A text wider than its column ends in an ellipsis, not cut short.
        renderer->EnableEllipsize(wxELLIPSIZE_END);
        auto* column = new wxDataViewColumn(columnTitle(c), renderer,
                                            static_cast<unsigned>(c), 60, kAlign[c],
                                            wxDATAVIEW_COL_RESIZABLE | wxDATAVIEW_COL_REORDERABLE);
        if (list_->AppendColumn(column)) {
            shortenableHeader(column, columnTitle(c));
        } else {
            static const char* const kFailed[] = {"0", "'Language'", "'History'", "'User ID'",
                                                  "'Edited'", "'Pages'", "'Date'", "'Title'"};
            MessageSink::current().show(std::string("KVTPView: Unable to format ListBox ") +
                                            (c == 0 ? "column 0." : std::string(kFailed[c]) + " column."),
                                        programTitle(), MessageIcon::Warning);
        }
    }
}

std::array<int, 8> CChildPFrm::shownColumnOrder() const {
    std::array<int, 8> order = viewers_->columnOrder;
    if (!list_ || list_->GetColumnCount() != 8) return order;
    std::array<int, 8> shown{};
    std::array<bool, 8> seen{};
    for (unsigned i = 0; i < 8; ++i) {
        const wxDataViewColumn* column = list_->GetColumn(i);
        const int position = list_->GetColumnPosition(column);
        const unsigned c = column->GetModelColumn();
        if (position < 0 || position > 7 || c > 7 || seen[c]) return order;
        seen[c] = true;
        shown[static_cast<std::size_t>(position)] = static_cast<int>(c);
    }
    return shown;
}

std::array<int, 8> CChildPFrm::leastColumnWidths() const {
    if (leastFont_.IsOk() && leastFont_ == list_->GetFont()) return least_;
    leastFont_ = list_->GetFont();
    // The header draws its title with some padding on either side.
    constexpr int kPadding = 20;
    constexpr int kTitlePadding = 12;
    constexpr int kCellPadding = 16;
    std::array<int, 8> least{};
    // The header draws its titles in bold.
    const wxFont headerFont = list_->GetFont().Bold();
    for (std::size_t c = 0; c < 8; ++c) {
        int width = 0;
        int height = 0;
        list_->GetTextExtent(columnTitle(static_cast<int>(c)), &width, &height, nullptr, nullptr, &headerFont);
        least[c] = width + kPadding;
        // What the title alone needs to show whole, its padding included.
        titles_[c] = width + kTitlePadding;
        // What a shortened header needs to show the title's first three
        // letters beside its ellipsis: the header's label has 15 px less
        // than its column.
        constexpr int kLabelPadding = 16;
        const wxString title = columnTitle(static_cast<int>(c));
        const wxString shortened = title.length() <= 3 ? title : title.Left(3) + wxString(L"\u2026");
        list_->GetTextExtent(shortened, &width, &height, nullptr, nullptr, &headerFont);
        shortTitles_[c] = width + kLabelPadding;
    }
    // The history column's texts in the interface language.
    for (const char* key : {"view.state.structured", "view.state.master", "view.state.imported",
                            "view.state.filtered", "view.state.edited", "view.state.saved", "view.state.invalid",
                            "view.state.deletion", "view.state.external", "view.state.project",
                            "view.state.removed"})
        least[2] = std::max(least[2], list_->GetTextExtent(uiLabel(key, "")).x + kCellPadding);
    // The date columns' texts have a fixed form: measure a wide one.
    least[4] = std::max(least[4], list_->GetTextExtent("0000/00/00  00:00:00").x + kCellPadding);
    least[6] = std::max(least[6], list_->GetTextExtent("0000-00-00").x + kCellPadding);
    least_ = least;
    return least;
}

namespace {

// The row's icon is drawn inside the "Section" column: that column gets
// the icon's room besides its own.
constexpr int kIconRoom = 28;
// The list's border.
constexpr int kBorder = 4;

}  // namespace

std::array<int, 8> CChildPFrm::fittedColumnWidths(int width, const std::array<int, 8>& least) const {
    auto widths = ProjectPaneRules::columnWidths(
        width - kBorder - kIconRoom, viewers_->numberingDepth(), listByDivision != 0, showRetired != 0,
        viewers_->totals().count[2] + viewers_->totals().count[5] > 0, 0, least, titles_, shortTitles_);
    widths[0] += kIconRoom;
    return widths;
}

int CChildPFrm::listNeeds() const {
    if (!list_ || !viewers_) return 0;
    return kBorder + kIconRoom +
           ProjectPaneRules::listNeeds(viewers_->numberingDepth(), listByDivision != 0, showRetired != 0,
                                       viewers_->totals().count[2] + viewers_->totals().count[5] > 0, 0,
                                       leastColumnWidths());
}

void CChildPFrm::setColumnWidths(int width) {
    lastListWidth_ = width;
    const std::array<int, 8> widths = fittedColumnWidths(width, leastColumnWidths());
    // A column of width 0 would be hidden for good; keep a sliver.
    for (unsigned i = 0; i < list_->GetColumnCount(); ++i) {
        wxDataViewColumn* column = list_->GetColumn(i);
        const std::size_t c = std::min<std::size_t>(column->GetModelColumn(), 7);
        const int width = std::max(widths[c], 1);
        // Setting a column's width lays the list out again: only a change.
        // The width the column shows is the one of the last layout, which
        // may not have seen the width given since: that one counts too.
        if (column->GetWidth() != width || givenWidths_[c] != width) column->SetWidth(width);
        givenWidths_[c] = width;
    }
}

void CChildPFrm::fitToList() {
    const int width = list_->GetSize().GetWidth();
    if (width > 0 && width != lastListWidth_) setColumnWidths(width);
}

void CChildPFrm::applyWidths(int frameWidth) {
    if (!mainSplitter_ || frameWidth <= 0) return;
    const PaneWidths p = ProjectPaneRules::resize(frameWidth, mainSplitter_->GetSashPosition(), listNeeds());
    mainSplitter_->SetSashPosition(p.list);
    rightSplitter_->SetSashPosition(p.tree);
    if (p.fitList) setColumnWidths(p.list);
}

void CChildPFrm::onStripClicked(bool listStrip) {
    if (listStrip) list_->SetFocus();
    else tree_->SetFocus();
    onPaneActivated(listStrip);
    // After the focus change has reported the pane's state.
    CallAfter([] { StatusSink::current().showPaneText(2, ""); });
}

void CChildPFrm::onPaneActivated(bool listPane) {
    const int W = GetClientSize().GetWidth();
    if (listPane && mainSplitter_->GetSashPosition() < 576) {
        const PaneWidths p = ProjectPaneRules::wide(W, mainSplitter_->GetSashPosition(), listNeeds());
        mainSplitter_->SetSashPosition(p.list);
        rightSplitter_->SetSashPosition(p.tree);
        if (p.fitList) setColumnWidths(p.list);
    } else if (!listPane && rightSplitter_->GetWindow2()->GetSize().GetWidth() < 588) {
        const PaneWidths p = ProjectPaneRules::preview(W, rightSplitter_->GetSashPosition());
        mainSplitter_->SetSashPosition(p.list);
        rightSplitter_->SetSashPosition(p.tree);
        if (p.fitList) setColumnWidths(p.list);
    }
    // The auto-save state of the project in status pane 2.
    const int slot = viewers_->slot();
    std::string text;
    if (g_kvtpio->checkSlot(slot) == 0) {
        const bool on = g_kvtpio->slotAt(slot)->autoSave != 0;
        text = on ? uiText("view.autosave.on", "AutoSave ON") : uiText("view.autosave.off", "AutoSave off");
    }
    StatusSink::current().showPaneText(2, text);
}

void CChildPFrm::refresh(int sortColumn, bool keepPlace) {
    auto* doc = projectDocument();
    viewers_->setSlot(doc->projectSlot);
    sortColumn_ = sortColumn == 99 ? 0 : sortColumn;
    PFileViewers::Options options;
    options.groupByDivision = listByDivision != 0;
    options.showRetired = showRetired != 0;
    options.showStructured = showStructured != 0;
    options.hasFrame = true;
    filling_ = true;
    // A scroll the controls put off to their next idle time names an item
    // this refresh may take away: they make it now, while the item exists.
    list_->OnInternalIdle();
    tree_->OnInternalIdle();
    ListPlace place = listPlace();
    const std::size_t countBefore = place.selection.sections.size();
    if (!keepPlace) place = ListPlace{};
    viewers_->refresh(options, sortColumn);
    fillList(place, keepPlace);
    fillTree();
    filling_ = false;
    // The count the status bar gave no longer holds.
    if (static_cast<std::size_t>(selectedSectionCount()) != countBefore) showSelectionStatus();
    countLabel_->ChangeValue(fromAnsi(viewers_->hiddenCountText()));
    if (viewers_->capacityPlaces() >= 0) {
        const std::string text =
            ProjectPaneRules::capacityText(viewers_->capacityPlaces());
        if (!text.empty()) capacity_->SetLabel(fromAnsi(text));
    }
    // The widths depend on depth, grouping and retired versions: refit.
    setColumnWidths(lastListWidth_ ? lastListWidth_ : mainSplitter_->GetSashPosition());
}

namespace {

int rowIdentity(const ListRow& row) { return SectionListModel::rowIdentity(row); }

}  // namespace

CChildPFrm::ListPlace CChildPFrm::listPlace() const {
    ListPlace place;
    const auto& rows = viewers_->rows();
    wxDataViewItemArray items;
    list_->GetSelections(items);
    for (const wxDataViewItem& item : items) {
        const unsigned row = listModel_->GetRow(item);
        if (row >= rows.size()) continue;
        if (rows[row].summary) place.selection.buckets.push_back(rows[row].bucket);
        else place.selection.sections.push_back(rows[row].code);
    }
    // The row the commands act on.
    place.selection.current = viewers_->currentCode;
    if (isNoSection(place.selection.current)) place.selection.currentBucket = viewers_->current.divisionRow;
    const wxDataViewItem top = list_->GetTopItem();
    const unsigned topRow = top.IsOk() ? listModel_->GetRow(top) : static_cast<unsigned>(rows.size());
    place.top = topRow < rows.size() ? rowIdentity(rows[topRow]) : -1;
    return place;
}

void CChildPFrm::fillList(const ListPlace& place, bool keepPlace) {
    const SectionListModel::Fill fill = listModel_->rowsChanged(keepPlace);
    const auto& rows = viewers_->rows();
    // The sections that were selected (or their new versions) and the row
    // the fill was asked to select; whatever the control did with its
    // selection while rows went (it moves it to the next row) is undone.
    const PFileViewers::KeptSelection kept = viewers_->keepSelection(place.selection);
    if (fill == SectionListModel::Fill::Reset) {
        // The top row stays at the top.
        wxDataViewItem top;
        for (std::size_t i = 0; i < rows.size() && place.top >= 0; ++i)
            if (rowIdentity(rows[i]) == place.top) top = listModel_->GetItem(static_cast<unsigned>(i));
        if (top.IsOk() && listModel_->GetRow(top) > 0) {
            // Scrolled up to from below, the row comes to rest at the top.
            list_->EnsureVisible(listModel_->GetItem(static_cast<unsigned>(rows.size() - 1)));
            list_->EnsureVisible(top);
        }
    }
    wxDataViewItemArray wanted;
    for (const int row : kept.rows) wanted.push_back(listModel_->GetItem(static_cast<unsigned>(row)));
    wxDataViewItemArray shown;
    list_->GetSelections(shown);
    bool same = shown.size() == wanted.size();
    for (std::size_t i = 0; same && i < wanted.size(); ++i) same = list_->IsSelected(wanted[i]);
    if (!same) {
        if (wanted.empty()) list_->UnselectAll();
        else list_->SetSelections(wanted);
    }
    if (kept.current >= 0) {
        const wxDataViewItem current = listModel_->GetItem(static_cast<unsigned>(kept.current));
        if (list_->GetCurrentItem() != current) list_->SetCurrentItem(current);
    }
    // Rows that came or went the control draws itself; the texts of the
    // others are made from the store when drawn, so the rows on screen are
    // drawn anew (a changed title or state shows at once).
    if (fill != SectionListModel::Fill::Reset) list_->Refresh();
}

void CChildPFrm::fillTree() {
    // The node selected before, by its item: items outlive a refresh.
    const wxDataViewItem selected = tree_->GetSelection();
    const SectionTreeModel::Update update = treeModel_->nodesChanged();
    const auto& nodes = viewers_->nodes();
    if (update.kind == SectionTreeModel::Update::Same || nodes.empty()) return;
    std::sort(expandedFamilies_.begin(), expandedFamilies_.end());
    const auto wasOpen = [&](int node) {
        const TreeNode& t = nodes[static_cast<std::size_t>(node)];
        return t.kind == TreeNodeKind::Family &&
               std::binary_search(expandedFamilies_.begin(), expandedFamilies_.end(), t.code) &&
               treeModel_->IsContainer(treeModel_->itemOf(node));
    };
    if (update.kind == SectionTreeModel::Update::Changed) {
        // The families added again open as the writer left them; the rest
        // of the tree kept its state in the control.
        for (const int node : update.added)
            if (wasOpen(node)) tree_->Expand(treeModel_->itemOf(node));
        if (update.repaint) tree_->Refresh();
    } else {
        // One reset; the root open, and the families the writer had opened.
        tree_->Expand(treeModel_->itemOf(0));
        std::vector<codenum> stillThere;
        for (std::size_t i = 1; i < nodes.size(); ++i)
            if (wasOpen(static_cast<int>(i))) {
                tree_->Expand(treeModel_->itemOf(static_cast<int>(i)));
                stillThere.push_back(nodes[i].code);
            }
        expandedFamilies_ = std::move(stillThere);
    }
    // A node still there stays selected (one under a family added again
    // lost its selection with it).
    const int node = treeModel_->nodeOf(selected);
    if (node >= 0 && !tree_->IsSelected(selected)) {
        tree_->Select(selected);
        treeModel_->setSelectedNode(node);
    }
}

void CChildPFrm::onTreeExpansion(wxDataViewEvent& e, bool expanded) {
    e.Skip();
    if (filling_) return;
    const int node = treeModel_->nodeOf(e.GetItem());
    const auto& nodes = viewers_->nodes();
    if (node <= 0 || static_cast<std::size_t>(node) >= nodes.size()) return;
    const TreeNode& t = nodes[static_cast<std::size_t>(node)];
    if (t.kind != TreeNodeKind::Family) return;
    const auto at = std::find(expandedFamilies_.begin(), expandedFamilies_.end(), t.code);
    if (expanded && at == expandedFamilies_.end()) expandedFamilies_.push_back(t.code);
    if (!expanded && at != expandedFamilies_.end()) expandedFamilies_.erase(at);
}

long CChildPFrm::treeNodeCount() const { return static_cast<long>(treeModel_->nodeCount()); }

int CChildPFrm::selectedTreeNode() const { return treeModel_->nodeOf(tree_->GetSelection()); }

bool CChildPFrm::isTreeNodeExpanded(int node) const {
    const wxDataViewItem item = treeModel_->itemOf(node);
    return item.IsOk() && tree_->IsExpanded(item);
}

void CChildPFrm::expandTreeNode(int node) {
    const wxDataViewItem item = treeModel_->itemOf(node);
    if (item.IsOk()) tree_->Expand(item);
}

void CChildPFrm::selectTreeNode(int node) {
    const wxDataViewItem item = treeModel_->itemOf(node);
    if (!item.IsOk()) return;
    selectingTree_ = true;
    tree_->EnsureVisible(item);
    tree_->Select(item);
    treeModel_->setSelectedNode(node);
    selectingTree_ = false;
}

void CChildPFrm::clickTreeNode(int node) {
    const wxDataViewItem item = treeModel_->itemOf(node);
    if (!item.IsOk()) return;
    tree_->EnsureVisible(item);
    tree_->Select(item);
    wxDataViewEvent e(wxEVT_DATAVIEW_SELECTION_CHANGED, tree_, item);
    tree_->GetEventHandler()->ProcessEvent(e);
}

void CChildPFrm::selectItem(long row) {
    if (!viewers_->makeCurrent(static_cast<int>(row))) {
        viewers_->currentCode = kNoSection;
        return;
    }
    const codenum code = viewers_->currentCode;
    if (isNoSection(code)) return;  // a division heading row
    viewers_->selectCode = code;
    if (settings().TrackListToTree) {
        const int node = viewers_->nodeOf(code);
        if (node > 0) selectTreeNode(node);
    }
    // An open header window follows the current row.
    if (auto* view = dynamic_cast<CKVT2000PView*>(GetView())) view->drawHeaderOfCurrentSection();
    // External sections have no page header of their own to summarise.
    const SectionRecord* r = g_kvtpio->getSectionRecord(code);
    if (r && r->state != 7) StatusSink::current().showPaneText(1, HeaderLayoutStatus::summary(*g_kvtpio, settings(), code));
}

void CChildPFrm::onSelectionChanged(wxDataViewEvent& e) {
    e.Skip();
    if (filling_) return;
    // The row clicked (the control's current row), or the first selected.
    wxDataViewItem item = list_->GetCurrentItem();
    if (!item.IsOk() || !list_->IsSelected(item)) item = list_->GetSelection();
    if (!item.IsOk()) {
        wxDataViewItemArray items;
        if (list_->GetSelections(items) > 0) item = items.front();
    }
    if (!item.IsOk()) return;
    selectItem(static_cast<long>(listModel_->GetRow(item)));
    // A division heading row stands for its sections.
    if (viewers_->current.divisionRow >= 0)
        selectSectionsByKey(viewers_->current.divisionRow);
    else
        showSelectionStatus();
}

long CChildPFrm::rowCount() const { return static_cast<long>(listModel_->GetCount()); }

wxString CChildPFrm::rowText(long row, int column) const {
    return listModel_->cellText(static_cast<unsigned>(row), static_cast<unsigned>(column));
}

bool CChildPFrm::isRowSelected(long row) const {
    return row >= 0 && row < rowCount() && list_->IsSelected(listModel_->GetItem(static_cast<unsigned>(row)));
}

void CChildPFrm::setRowSelected(long row, bool on) {
    if (row < 0 || row >= rowCount()) return;
    const wxDataViewItem item = listModel_->GetItem(static_cast<unsigned>(row));
    if (on) list_->Select(item);
    else list_->Unselect(item);
}

void CChildPFrm::clickRow(long row, bool extend) {
    if (row < 0 || row >= rowCount()) return;
    const wxDataViewItem item = listModel_->GetItem(static_cast<unsigned>(row));
    filling_ = true;
    if (!extend) list_->UnselectAll();
    list_->Select(item);
    list_->SetCurrentItem(item);
    filling_ = false;
    wxDataViewEvent e(wxEVT_DATAVIEW_SELECTION_CHANGED, list_, item);
    list_->GetEventHandler()->ProcessEvent(e);
}

void CChildPFrm::showSelectionStatus() {
    const std::string text = MessageTexts::current().format(153, "%1 section(s) selected.",
                                                            {std::to_string(selectedSectionCount())});
    StatusSink::current().showText(text);
}

void CChildPFrm::showOwnStatus() {
    if (selectedSectionCount() > 0) showSelectionStatus();
    else StatusSink::current().showText("");
    const codenum code = viewers_->currentCode;
    const SectionRecord* r = isNoSection(code) ? nullptr : g_kvtpio->getSectionRecord(code);
    StatusSink::current().showPaneText(
        1, r && r->state != 7 ? HeaderLayoutStatus::summary(*g_kvtpio, settings(), code) : std::string(" "));
}

void CChildPFrm::onColumnClick(wxDataViewEvent& e) {
    const wxDataViewColumn* column = e.GetDataViewColumn();
    const int logical = column ? static_cast<int>(column->GetModelColumn()) : e.GetColumn();
    if (logical < 0 || logical > 7) return;
    if (wxGetMouseState().LeftIsDown()) {
        pendingSort_ = logical;
        orderAtPress_ = shownColumnOrder();
        if (!sortTimer_.IsRunning()) sortTimer_.Start(30);
        return;
    }
    sortByColumn(logical);
}

void CChildPFrm::sortByColumn(int logical) {
    const std::vector<codenum> selected = selectedCodes();
    const codenum keep = selected.empty() ? kNoSection : selected.front();
    viewers_->selectCode = keep;
    // A new order: only the remembered row stays selected.
    refresh(logical, false);
    if (!isNoSection(keep)) {
        const int row = viewers_->rowOf(keep);
        if (row >= 0) {
            list_->EnsureVisible(listModel_->GetItem(static_cast<unsigned>(row)));
            selectItem(row);
        }
    }
}

void CChildPFrm::onRightClick(wxDataViewEvent& e) {
    if (!e.GetItem().IsOk()) return;  // beside the rows: nothing
    const long row = static_cast<long>(listModel_->GetRow(e.GetItem()));
    // The right button selects the row it hits, as the left one does.
    if (!isRowSelected(row)) {
        filling_ = true;
        list_->UnselectAll();
        setRowSelected(row, true);
        filling_ = false;
    }
    list_->SetCurrentItem(e.GetItem());
    selectItem(row);
    if (viewers_->current.divisionRow >= 0) selectSectionsByKey(viewers_->current.divisionRow);
    std::unique_ptr<wxMenu> menu(contextMenu());
    if (menu) PopupMenu(menu.get());
}

wxMenu* CChildPFrm::contextMenu() const {
    const CurrentRowFacts& facts = viewers_->current;
    auto* view = dynamic_cast<CKVT2000PView*>(GetView());
    if (isNoSection(viewers_->currentCode)) {
        // A division heading row: the commands that act on its selected rows.
        if (!view || !view->sectionCommands() || list_->GetSelectedItemsCount() == 0) return nullptr;
        auto* menu = new wxMenu;
        view->sectionCommands()->appendMenuItems(*menu);
        return menu;
    }
    if (facts.rowImage == 0) return nullptr;
    const ResourceLibrary& texts = wxGetApp().texts();
    auto* menu = new wxMenu;
    const int image = facts.rowImage;
    const bool editable = image == 1 || (image >= 6 && image <= 15);
    const auto string = [&texts](int number, const char* english) { return fromAnsi(texts.text(number).value_or(english)); };
    menu->Append(cmd::toWxId(32812), editable ? string(32788, "&Edit Section") : string(32812, "Section &Properties..."));
    // Only a structured master offers a copy in the project's language.
    const int slot = viewers_->slot();
    if (image == 7 && g_kvtpio->checkSlot(slot) == 0) {
        const bool projectFrench = g_kvtpio->slotAt(slot)->header->language != 0;
        menu->Append(cmd::toWxId(32821), projectFrench ? string(32789, "Make a &French Copy")
                                                       : string(32790, "Make an &English Copy"));
    }
    // 32823 retires a current version and restores a retired one.
    menu->Append(cmd::toWxId(32823), facts.isNotOpen && !facts.isCurrentVersion
                                         ? string(32793, "Re&store This Version")
                                         : string(32823, "Re&tire Section"));
    if (view && view->sectionCommands()) view->sectionCommands()->appendMenuItems(*menu);
    appendOverrideMenus(*menu, viewers_->frenchInterface());
    return menu;
}

void CChildPFrm::onTreeSelected(wxDataViewEvent& e) {
    e.Skip();
    if (selectingTree_ || filling_) return;
    // The selected node shows its open icon.
    treeModel_->setSelectedNode(selectedTreeNode());
    showSelectedSection();
}

bool CChildPFrm::selectRowByCode(codenum code) {
    if (code == kNoSection) {
        list_->UnselectAll();
        return true;
    }
    const int row = viewers_->rowOf(code);
    if (row < 0) return false;
    setRowSelected(row, true);
    return true;
}

void CChildPFrm::selectListRow(codenum code) {
    viewers_->selectCode = code;
    const auto& rows = viewers_->rows();
    const int countBefore = selectedSectionCount();
    filling_ = true;
    // Heading rows keep their state; the section's rows alone are selected.
    wxDataViewItemArray keep;
    wxDataViewItemArray items;
    list_->GetSelections(items);
    for (const wxDataViewItem& item : items) {
        const unsigned row = listModel_->GetRow(item);
        if (row < rows.size() && rows[row].summary) keep.push_back(item);
    }
    wxDataViewItem first;
    if (!isNoSection(code))
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].summary && code12(rows[i].code) == code12(code)) {
                keep.push_back(listModel_->GetItem(static_cast<unsigned>(i)));
                if (!first.IsOk()) first = keep.back();
            }
    list_->SetSelections(keep);
    if (first.IsOk()) list_->SetCurrentItem(first);
    filling_ = false;
    // The commands act on the row now selected, and the count says so.
    if (!first.IsOk() || !viewers_->makeCurrent(static_cast<int>(listModel_->GetRow(first)))) {
        viewers_->currentCode = kNoSection;
        viewers_->current = CurrentRowFacts{};
    }
    if (selectedSectionCount() != countBefore) showSelectionStatus();
}

void CChildPFrm::selectSectionsByKey(int key) {
    filling_ = true;
    // One change of the selection for all the sections.
    wxDataViewItemArray items;
    if (key != -1) list_->GetSelections(items);
    for (codenum c : viewers_->sectionsByKey(key)) {
        const int row = viewers_->rowOf(c);
        if (row >= 0) items.push_back(listModel_->GetItem(static_cast<unsigned>(row)));
    }
    list_->SetSelections(items);
    filling_ = false;
    showSelectionStatus();
}

std::vector<codenum> CChildPFrm::selectedCodes() const { return viewers_->selectedSections(selectedRows(), false, false); }

void CChildPFrm::showCopyStatus(int copied) {
    StatusSink::current().showText(
        MessageTexts::current().format(154, "%1 section(s) added to the project.", {std::to_string(copied)}));
}

int CChildPFrm::markSelectedSections(int slot, int mode, int allowMasters) {
    return viewers_->markSelectedSections(slot, selectedRows(), mode, allowMasters != 0);
}

std::vector<int> CChildPFrm::selectedRows() const {
    wxDataViewItemArray items;
    list_->GetSelections(items);
    std::vector<int> rows;
    rows.reserve(items.size());
    for (const wxDataViewItem& item : items) rows.push_back(static_cast<int>(listModel_->GetRow(item)));
    // In the list's order, as the rows show.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CChildPFrm::getSelectedSections(bool excludeBusy, bool onlyEdited, std::vector<codenum>* codes) const {
    std::vector<codenum> taken = viewers_->selectedSections(selectedRows(), excludeBusy, onlyEdited);
    const int count = static_cast<int>(taken.size());
    if (codes) *codes = std::move(taken);
    return count;
}

int CChildPFrm::selectedSectionCount() const { return static_cast<int>(selectedCodes().size()); }

void CChildPFrm::navigateToStartPage() {
    const std::string page = wxGetApp().dataFolder() + "/SplshWnd.htm";
    // The page holds both languages; its French part shows when addressed.
    if (wxFileName::FileExists(fromUtf8(page)))
        preview_->LoadURL(wxFileSystem::FileNameToURL(wxFileName(fromUtf8(page))) +
                          (g_frenchInterface ? "#fr" : ""));
    else
        preview_->SetPage("<html><body></body></html>", wxString());
}

void CChildPFrm::showSelectedSection() {
    const int index = selectedTreeNode();
    const auto& nodes = viewers_->nodes();
    if (index <= 0 || static_cast<std::size_t>(index) >= nodes.size()) {
        navigateToStartPage();
        return;
    }
    const TreeNode& node = nodes[static_cast<std::size_t>(index)];
    if (settings().TrackTreeToList) selectListRow(node.code);
    const SectionRecord* r = g_kvtpio->getSectionRecord(node.code);
    if (!r || r->kind == 5) {
        navigateToStartPage();
        return;
    }
    // An exclusive name in the private temporary folder; the page is that
    // name with ".htm".
    const std::string page = makeTempFileName({}, ".htm");
    if (page.empty()) {
        navigateToStartPage();
        return;
    }
    const std::string base = page.substr(0, page.size() - 4);
    const int result = SectionHtmlPage::build(*g_kvtpio, settings(), node.code, base,
                                              node.kind == TreeNodeKind::Family, markup_->GetValue());
    if (result != 0) {
        deleteFile(page);
        navigateToStartPage();
        return;
    }
    if (!shownFile_.empty()) deleteFile(shownFile_);
    shownFile_ = page;
    preview_->LoadURL(wxFileSystem::FileNameToURL(wxFileName(fromUtf8(shownFile_))));
}
