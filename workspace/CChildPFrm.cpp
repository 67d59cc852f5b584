#include "workspace/CChildPFrm.h"

#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/webview.h>

#include <algorithm>

#include "app/AppGlobals.h"
#include "app/CKVT2000App.h"
#include "app/CommandIds.h"
#include "app/WxText.h"
#include "headers/DivisionTitleTable.h"
#include "platform/MessageTexts.h"
#include "platform/StatusSink.h"
#include "store/FileHelpers.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "store/SectionRecord.h"
#include "workspace/CKVT2000PView.h"
#include "workspace/CKVT2000Prj.h"
#include "workspace/ProjectSectionCommands.h"
#include "workspace/HeaderLayoutStatus.h"
#include "workspace/ImageLst.h"
#include "workspace/ProjectPaneRules.h"
#include "workspace/SectionHtmlPage.h"
#include "workspace/SectionOverrideMenu.h"

namespace {

const char* const kTitlesEn[] = {"Section", "L", "History", "User#", "Last Edited", "Pages", "Hdr Date", "Title"};
const char* const kTitlesFr[] = {"Section", "L", "Histoire", "Usag\xE9", "Derni\xE8re modification",
                                 "Pages", "Dat en-t\xEAte", "Titre"};
const wxListColumnFormat kAlign[] = {wxLIST_FORMAT_CENTRE, wxLIST_FORMAT_CENTRE, wxLIST_FORMAT_CENTRE,
                                     wxLIST_FORMAT_RIGHT,  wxLIST_FORMAT_CENTRE, wxLIST_FORMAT_RIGHT,
                                     wxLIST_FORMAT_CENTRE, wxLIST_FORMAT_LEFT};

SettingsBlock& settings() {
    static SettingsBlock fallback;
    return g_sysio ? g_sysio->settings : fallback;
}

class NodeData : public wxTreeItemData {
public:
    explicit NodeData(int index) : index(index) {}
    int index;
};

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
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        applyWidths(e.GetSize().GetWidth());
    });
}

CChildPFrm::~CChildPFrm() {
    if (!shownFile_.empty()) deleteFile(shownFile_);
    // A changed column order goes back to the settings.
    for (std::size_t i = 0; i < 8; ++i) settings().FileListColumnOrderIndices[i] = viewers_->columnOrder[i];
    StatusSink::current().showPaneText(2, "");
}

CKVT2000Prj* CChildPFrm::projectDocument() const { return static_cast<CKVT2000Prj*>(GetDocument()); }

void CChildPFrm::buildPanes() {
    const bool fr = g_frenchInterface != 0;
    mainSplitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_LIVE_UPDATE);
    rightSplitter_ = new wxSplitterWindow(mainSplitter_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxSP_3D | wxSP_LIVE_UPDATE);
    mainSplitter_->SetMinimumPaneSize(5);
    rightSplitter_->SetMinimumPaneSize(5);

    // Column 0: the option strip over the list.
    auto* listColumn = new wxPanel(mainSplitter_);
    auto* strip = new wxBoxSizer(wxHORIZONTAL);
    structured_ = new wxCheckBox(listColumn, 1313, fromAnsi(fr ? "Balis\xE9" : "Structured"));
    byDivision_ = new wxCheckBox(listColumn, 1314, fromAnsi(fr ? "Par division" : "By division"));
    retired_ = new wxCheckBox(listColumn, 1319, fromAnsi(fr ? "Anciennes" : "Retired"));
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
    list_ = new wxListCtrl(listColumn, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
    auto* listSizer = new wxBoxSizer(wxVERTICAL);
    listSizer->Add(strip, 0, wxEXPAND | wxALL, 2);
    listSizer->Add(list_, 1, wxEXPAND);
    listColumn->SetSizer(listSizer);
    list_->AssignImageList(ImageLst::loadListIcons(), wxIMAGE_LIST_SMALL);
    buildColumns();
    list_->Bind(wxEVT_LIST_ITEM_SELECTED, &CChildPFrm::onRowSelected, this);
    list_->Bind(wxEVT_LIST_COL_CLICK, &CChildPFrm::onColumnClick, this);
    list_->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CChildPFrm::onRightClick, this);
    list_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (e.ControlDown() && (e.GetKeyCode() == 'A' || e.GetKeyCode() == 'a')) selectSectionsByKey(-1);
        else e.Skip();
    });

    // Column 1: an empty strip over the tree.
    auto* treeColumn = new wxPanel(rightSplitter_);
    tree_ = new wxTreeCtrl(treeColumn, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxBORDER_SUNKEN);
    auto* treeSizer = new wxBoxSizer(wxVERTICAL);
    treeSizer->AddSpacer(structured_->GetBestSize().GetHeight() + 4);
    treeSizer->Add(tree_, 1, wxEXPAND);
    treeColumn->SetSizer(treeSizer);
    tree_->AssignImageList(ImageLst::loadTreeIcons());
    tree_->Bind(wxEVT_TREE_SEL_CHANGED, &CChildPFrm::onTreeSelected, this);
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
    markup_ = new wxCheckBox(previewColumn, 1248, fromAnsi(fr ? "Afficher les modifications" : "Show markup"));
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

void CChildPFrm::buildColumns() {
    // The list control of GTK cannot reorder columns by dragging: the kept
    // order is applied by building the columns in it.
    const bool fr = g_frenchInterface != 0;
    for (int position = 0; position < 8; ++position) {
        const int c = viewers_->columnOrder[static_cast<std::size_t>(position)];
        if (list_->InsertColumn(position, fromAnsi(fr ? kTitlesFr[c] : kTitlesEn[c]), kAlign[c]) < 0) {
            static const char* const kFailed[] = {"0", "'Language'", "'History'", "'User ID'",
                                                  "'Edited'", "'Pages'", "'Date'", "'Title'"};
            MessageSink::current().show(std::string("KVTPView: Unable to format ListBox ") +
                                            (c == 0 ? "column 0." : std::string(kFailed[c]) + " column."),
                                        kProgramTitle, MessageIcon::Warning);
        }
    }
}

void CChildPFrm::setColumnWidths(int width) {
    lastListWidth_ = width;
    auto widths = ProjectPaneRules::columnWidths(
        width - 4, viewers_->numberingDepth(), listByDivision != 0, showRetired != 0,
        viewers_->totals().count[2] + viewers_->totals().count[5] > 0);
    // The list draws the row's icon inside the first column shown: that
    // column gets the icon's room, taken from the title.
    const auto first = static_cast<std::size_t>(viewers_->columnOrder[0]);
    if (first != 7) {
        constexpr int kIconRoom = 28;
        widths[first] += kIconRoom;
        widths[7] = std::max(widths[7] - kIconRoom, 0);
    }
    for (int position = 0; position < 8; ++position)
        list_->SetColumnWidth(position, widths[static_cast<std::size_t>(viewers_->columnOrder[position])]);
}

void CChildPFrm::applyWidths(int frameWidth) {
    if (!mainSplitter_ || frameWidth <= 0) return;
    const PaneWidths p = ProjectPaneRules::resize(frameWidth, mainSplitter_->GetSashPosition());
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
        const PaneWidths p = ProjectPaneRules::wide(W, mainSplitter_->GetSashPosition());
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
        text = viewers_->frenchInterface() ? (on ? "AutoSave ACTIVE" : "AutoSave inactive")
                                           : (on ? "AutoSave ON" : "AutoSave off");
    }
    StatusSink::current().showPaneText(2, text);
}

void CChildPFrm::refresh(int sortColumn) {
    auto* doc = projectDocument();
    viewers_->setSlot(doc->projectSlot);
    sortColumn_ = sortColumn == 99 ? 0 : sortColumn;
    PFileViewers::Options options;
    options.groupByDivision = listByDivision != 0;
    options.showRetired = showRetired != 0;
    options.showStructured = showStructured != 0;
    options.hasFrame = true;
    filling_ = true;
    viewers_->refresh(options, sortColumn);
    fillList();
    fillTree();
    filling_ = false;
    countLabel_->ChangeValue(fromAnsi(viewers_->hiddenCountText()));
    if (viewers_->capacityPlaces() >= 0) {
        const std::string text =
            ProjectPaneRules::capacityText(viewers_->capacityPlaces(), viewers_->frenchInterface());
        if (!text.empty()) capacity_->SetLabel(fromAnsi(text));
    }
    // The widths depend on depth, grouping and retired versions: refit.
    setColumnWidths(lastListWidth_ ? lastListWidth_ : mainSplitter_->GetSashPosition());
}

void CChildPFrm::fillList() {
    list_->Freeze();
    list_->DeleteAllItems();
    int failed = 0;
    const auto& rows = viewers_->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ListRow& row = rows[i];
        const long at = static_cast<long>(i);
        const int c0 = viewers_->columnOrder[0];
        std::string first = row.text[static_cast<std::size_t>(c0)];
        if (c0 == 0) first = std::string(static_cast<std::size_t>(2 * row.indent), ' ') + first;
        if (list_->InsertItem(at, fromAnsi(first), ImageLst::listImage(row.icon, row.marked)) != at) {
            ++failed;
            continue;
        }
        list_->SetItemData(at, static_cast<long>(i));
        for (int position = 1; position < 8; ++position)
            list_->SetItem(at, position, fromAnsi(row.text[static_cast<std::size_t>(viewers_->columnOrder[position])]));
        if (row.dimmed) list_->SetItemTextColour(at, *wxLIGHT_GREY);
        if (row.summary) {
            wxFont bold = list_->GetFont();
            bold.MakeBold();
            list_->SetItemFont(at, bold);
        }
        if (row.selected) list_->SetItemState(at, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    list_->Thaw();
    // One message for the whole fill.
    if (failed)
        MessageSink::current().show("PFileViewers::drawItemAttributes - Error setting codenum into item " +
                                        std::to_string(failed) + ".",
                                    kProgramTitle, MessageIcon::Warning);
}

void CChildPFrm::fillTree() {
    tree_->DeleteAllItems();
    treeItems_.clear();
    const auto& nodes = viewers_->nodes();
    if (nodes.empty()) return;
    const wxTreeItemId root =
        tree_->AddRoot(fromAnsi(nodes[0].label), nodes[0].icon, nodes[0].selectedIcon, new NodeData(-1));
    tree_->SetItemBold(root);
    treeItems_.push_back(root);
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const wxTreeItemId parent = treeItems_[static_cast<std::size_t>(nodes[i].parent)];
        treeItems_.push_back(tree_->AppendItem(parent, fromAnsi(nodes[i].label), nodes[i].icon,
                                               nodes[i].selectedIcon, new NodeData(static_cast<int>(i))));
    }
    tree_->Expand(root);
    for (std::size_t i = 1; i < nodes.size(); ++i)
        if (nodes[i].kind == TreeNodeKind::Version) tree_->Expand(treeItems_[static_cast<std::size_t>(nodes[i].parent)]);
}

void CChildPFrm::selectItem(long row) {
    if (!viewers_->makeCurrent(static_cast<int>(list_->GetItemData(row)))) {
        viewers_->currentCode = kNoSection;
        return;
    }
    const codenum code = viewers_->currentCode;
    if (isNoSection(code)) return;  // a division heading row
    viewers_->selectCode = code;
    if (settings().TrackListToTree) {
        const int node = viewers_->nodeOf(code);
        if (node > 0) {
            selectingTree_ = true;
            tree_->EnsureVisible(treeItems_[static_cast<std::size_t>(node)]);
            tree_->SelectItem(treeItems_[static_cast<std::size_t>(node)]);
            selectingTree_ = false;
        }
    }
    // An open header window follows the current row.
    if (auto* view = dynamic_cast<CKVT2000PView*>(GetView())) view->drawHeaderOfCurrentSection();
    // External sections have no page header of their own to summarise.
    const SectionRecord* r = g_kvtpio->getSectionRecord(code);
    if (r && r->state != 7) StatusSink::current().showPaneText(1, HeaderLayoutStatus::summary(*g_kvtpio, settings(), code));
}

void CChildPFrm::onRowSelected(wxListEvent& e) {
    e.Skip();
    if (filling_) return;
    selectItem(e.GetIndex());
    // A division heading row stands for its sections.
    if (viewers_->current.divisionRow >= 0)
        selectSectionsByKey(viewers_->current.divisionRow);
    else
        showSelectionStatus();
}

void CChildPFrm::showSelectionStatus() {
    const std::string text = MessageTexts::current().format(153, "%1 section(s) selected.",
                                                            {std::to_string(selectedSectionCount())});
    StatusSink::current().showText(text);
}

void CChildPFrm::onColumnClick(wxListEvent& e) {
    const int position = e.GetColumn();
    if (position < 0 || position > 7) return;
    const std::vector<codenum> selected = selectedCodes();
    const codenum keep = selected.empty() ? kNoSection : selected.front();
    viewers_->selectCode = keep;
    refresh(viewers_->columnOrder[static_cast<std::size_t>(position)]);
    if (!isNoSection(keep)) {
        const int row = viewers_->rowOf(keep);
        if (row >= 0) {
            list_->EnsureVisible(row);
            selectItem(row);
        }
    }
}

void CChildPFrm::onRightClick(wxListEvent& e) {
    selectItem(e.GetIndex());
    if (viewers_->current.divisionRow >= 0) selectSectionsByKey(viewers_->current.divisionRow);
    std::unique_ptr<wxMenu> menu(contextMenu());
    if (menu) PopupMenu(menu.get());
}

wxMenu* CChildPFrm::contextMenu() const {
    const CurrentRowFacts& facts = viewers_->current;
    auto* view = dynamic_cast<CKVT2000PView*>(GetView());
    if (isNoSection(viewers_->currentCode)) {
        // A division heading row: the commands that act on its selected rows.
        if (!view || !view->sectionCommands() || list_->GetSelectedItemCount() == 0) return nullptr;
        auto* menu = new wxMenu;
        view->sectionCommands()->appendMenuItems(*menu);
        return menu;
    }
    if (facts.rowImage == 0) return nullptr;
    // Every label is the language's own text of its number.
    const ResourceLibrary& texts = wxGetApp().texts();
    const auto label = [&](int number) { return fromAnsi(texts.string(number)); };
    auto* menu = new wxMenu;
    const int image = facts.rowImage;
    const bool editable = image == 1 || (image >= 6 && image <= 15);
    menu->Append(cmd::toWxId(32812), label(editable ? 32788 : 32812));
    // Only a structured master offers a copy in the project's language.
    const int slot = viewers_->slot();
    if (image == 7 && g_kvtpio->checkSlot(slot) == 0) {
        const bool projectFrench = g_kvtpio->slotAt(slot)->header->language != 0;
        menu->Append(cmd::toWxId(32821), label(projectFrench ? 32789 : 32790));
    }
    // Retire a current version, restore a retired one.
    menu->Append(cmd::toWxId(32823), label(facts.isNotOpen && !facts.isCurrentVersion ? 32793 : 32823));
    if (view && view->sectionCommands()) view->sectionCommands()->appendMenuItems(*menu);
    appendOverrideMenus(*menu, viewers_->frenchInterface());
    return menu;
}

void CChildPFrm::onTreeSelected(wxTreeEvent& e) {
    if (selectingTree_ || filling_) return;
    (void)e;
    showSelectedSection();
}

bool CChildPFrm::selectRowByCode(codenum code) {
    if (code == kNoSection) {
        for (long i = 0; i < list_->GetItemCount(); ++i) list_->SetItemState(i, 0, wxLIST_STATE_SELECTED);
        return true;
    }
    const int row = viewers_->rowOf(code);
    if (row < 0) return false;
    list_->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    return true;
}

void CChildPFrm::selectListRow(codenum code) {
    viewers_->selectCode = code;
    const auto& rows = viewers_->rows();
    filling_ = true;
    for (long i = 0; i < list_->GetItemCount(); ++i) {
        const auto index = static_cast<std::size_t>(list_->GetItemData(i));
        if (index >= rows.size() || rows[index].summary) continue;
        const bool on = !isNoSection(code) && code12(rows[index].code) == code12(code);
        list_->SetItemState(i, on ? wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED : 0,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    filling_ = false;
}

void CChildPFrm::selectSectionsByKey(int key) {
    filling_ = true;
    if (key == -1) selectRowByCode(kNoSection);
    for (codenum c : viewers_->sectionsByKey(key)) selectRowByCode(c);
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
    std::vector<int> rows;
    for (long i = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
         i = list_->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(static_cast<int>(list_->GetItemData(i)));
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
    if (wxFileName::FileExists(fromUtf8(page)))
        preview_->LoadURL(wxFileSystem::FileNameToURL(wxFileName(fromUtf8(page))));
    else
        preview_->SetPage("<html><body></body></html>", wxString());
}

void CChildPFrm::showSelectedSection() {
    const wxTreeItemId item = tree_->GetSelection();
    auto* data = item.IsOk() ? static_cast<NodeData*>(tree_->GetItemData(item)) : nullptr;
    const auto& nodes = viewers_->nodes();
    if (!data || data->index <= 0 || static_cast<std::size_t>(data->index) >= nodes.size()) {
        navigateToStartPage();
        return;
    }
    const TreeNode& node = nodes[static_cast<std::size_t>(data->index)];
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
