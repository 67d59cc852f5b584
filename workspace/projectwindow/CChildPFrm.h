#pragma once
// The project window: three columns (section list under its option strip,
// section tree, HTML preview) in two nested splitters, and the binder that
// fills list and tree.

#include <wx/docmdi.h>
#include <wx/font.h>
#include <wx/timer.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/SwitchboardPorts.h"
#include "workspace/divisiontitles/TableDivisionTitles.h"
#include "workspace/projectwindow/PFileViewers.h"

class wxCheckBox;
class wxDataViewCtrl;
class wxDataViewEvent;
class SectionListModel;
class SectionTreeModel;
class wxMenu;
class wxSplitterWindow;
class wxStaticText;
class wxTextCtrl;
class wxWebView;
class CKVT2000Prj;

class CChildPFrm : public wxDocMDIChildFrame, public ProjectFramePort {
public:
    CChildPFrm(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, const wxString& title);
    ~CChildPFrm() override;

    // Refills list and tree from the store (sortColumn 0-7, 99 section order).
    // With keepPlace the list keeps its selected rows that still exist and
    // its top row, and the tree the families that were open.
    void refresh(int sortColumn = 99, bool keepPlace = true);
    PFileViewers& viewers() { return *viewers_; }
    wxDataViewCtrl* list() const { return list_; }
    SectionListModel* listModel() const { return listModel_; }
    // Rows the list shows, and the text of a cell (logical column 0-7).
    long rowCount() const;
    wxString rowText(long row, int column) const;
    bool isRowSelected(long row) const;
    // A click on a row: it alone is selected (with extend, it is added to
    // the selection) and becomes current.
    void clickRow(long row, bool extend = false);
    // The list's column order as shown (logical column per position).
    std::array<int, 8> shownColumnOrder() const;
    wxDataViewCtrl* tree() const { return tree_; }
    SectionTreeModel* treeModel() const { return treeModel_; }
    // The tree's nodes (indexes into the binder's nodes, 0 the root).
    long treeNodeCount() const;
    int selectedTreeNode() const;
    // A click on a node: it becomes the selection and its section is shown.
    void clickTreeNode(int node);
    bool isTreeNodeExpanded(int node) const;
    void expandTreeNode(int node);
    wxWebView* preview() const { return preview_; }
    wxCheckBox* structuredCheck() const { return structured_; }
    wxCheckBox* markupCheck() const { return markup_; }
    wxTextCtrl* countLabel() const { return countLabel_; }
    // The page file the preview shows (empty for the start page).
    const std::string& shownFile() const { return shownFile_; }
    int listSortColumn() const { return sortColumn_; }
    // Selects the row of a section (adding to the selection); 0x8000 clears.
    bool selectRowByCode(codenum code);
    // Selects only the rows of a section (heading rows are left as they
    // are) and keeps the code for the next fill.
    void selectListRow(codenum code);
    // Selects all sections of a bucket key (-1 all, 57 externals).
    void selectSectionsByKey(int key);
    // Message 153 with the number of selected sections.
    void showSelectionStatus();
    // What the status bar says of this window once it comes to the front:
    // its own selection and current section, nothing of the window before.
    void showOwnStatus();
    // Message 154 with the number of sections copied into this project.
    void showCopyStatus(int copied);
    // Marks the selected sections for a multi-section operation (see
    // PFileViewers::markSelectedSections).
    int markSelectedSections(int slot, int mode, int allowMasters);
    int selectedSectionCount() const;
    std::vector<codenum> selectedCodes() const;
    // The selected sections the commands may take (see
    // PFileViewers::selectedSections); their count, codes written when asked.
    int getSelectedSections(bool excludeBusy, bool onlyEdited, std::vector<codenum>* codes = nullptr) const;
    // Renders the tree's selected node, or shows the start page.
    void showSelectedSection();
    void applyWidths(int frameWidth);
    // The current row's context menu (owned by the caller), or null.
    wxMenu* contextMenu() const;
    // The list or the tree got the focus: widen it by the column rules and
    // show the project's auto-save state.
    void onPaneActivated(bool listPane);
    // A click into the option strip (or the tree's strip).
    void onStripClicked(bool listStrip);

    // ProjectFramePort: the main frame's options-changed and header-changed
    // messages reach the active project window through these.
    std::int32_t option(int option) const override;
    void setOption(int option, std::int32_t value) override;
    void rebuildRows() override;
    void showHiddenCount(std::string_view text) override;
    void refreshListAndTree() override;
    void refreshHeaderWindow(int slot) override;

    // Option values of the strip.
    int listByDivision = 0;
    int showStructured = 1;
    int showRetired = 0;

private:
    void buildPanes();
    void buildColumns();
    // Where the list stands: its selection and its top row, each by what
    // names the row across a refill.
    struct ListPlace {
        PFileViewers::Selection selection;
        int top = -1;
    };
    ListPlace listPlace() const;
    void fillList(const ListPlace& place, bool keepPlace);
    void fillTree();
    void onSelectionChanged(wxDataViewEvent& e);
    void onColumnClick(wxDataViewEvent& e);
    void sortByColumn(int logical);
    void onRightClick(wxDataViewEvent& e);
    void setRowSelected(long row, bool on);
    void onTreeSelected(wxDataViewEvent& e);
    void onTreeExpansion(wxDataViewEvent& e, bool expanded);
    // Selects a node as the program does (no preview of it).
    void selectTreeNode(int node);
    void navigateToStartPage();
    void selectItem(long row);
    // Item data (indexes into the binder's rows) of the selected list rows.
    std::vector<int> selectedRows() const;
    std::array<int, 8> leastColumnWidths() const;
    void setColumnWidths(int width);
    // Fits the columns to the list's own width when the last fit was for
    // another.
    void fitToList();
    // The eight column widths in a list of the given width, the row icon's
    // room included, none below least.
    std::array<int, 8> fittedColumnWidths(int width, const std::array<int, 8>& least) const;
    // The list pane's width at which no column is cut.
    int listNeeds() const;
    CKVT2000Prj* projectDocument() const;

    TableDivisionTitles divisionTitles_;
    std::unique_ptr<PFileViewers> viewers_;
    wxSplitterWindow* mainSplitter_ = nullptr;
    wxSplitterWindow* rightSplitter_ = nullptr;
    wxDataViewCtrl* list_ = nullptr;
    SectionListModel* listModel_ = nullptr;  // owned by the control
    wxDataViewCtrl* tree_ = nullptr;
    SectionTreeModel* treeModel_ = nullptr;  // owned by the control
    wxWebView* preview_ = nullptr;
    wxCheckBox* structured_ = nullptr;
    wxCheckBox* byDivision_ = nullptr;
    wxCheckBox* retired_ = nullptr;
    wxCheckBox* markup_ = nullptr;
    wxTextCtrl* countLabel_ = nullptr;
    wxStaticText* capacity_ = nullptr;
    // Families the writer opened, by code: open again after each fill.
    std::vector<codenum> expandedFamilies_;
    std::string shownFile_;
    int sortColumn_ = 0;
    int lastListWidth_ = 0;
    // The width last given to each column (by model column).
    std::array<int, 8> givenWidths_{};
    // The least column widths depend only on the font and the language:
    // measured once per font.
    mutable wxFont leastFont_;
    mutable std::array<int, 8> least_{};
    mutable std::array<int, 8> titles_{};  // what the column titles alone need
    mutable std::array<int, 8> shortTitles_{};  // what their first letters and an ellipsis need
    bool selectingTree_ = false;
    bool filling_ = false;
    // A header pressed with the mouse sorts when the button comes up, unless
    // the press dragged the column elsewhere.
    wxTimer sortTimer_;
    int pendingSort_ = -1;
    std::array<int, 8> orderAtPress_{};
};
