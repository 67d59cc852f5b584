#pragma once
// The section commands of a project window's list: the menu and update
// handlers of the view, the drag of sections to another project window, and
// the window's side of SectionCommands (rows, selection, dialogs).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "workspace/commands/SectionCommandPorts.h"
#include "workspace/commands/SectionCommands.h"

class CChildPFrm;
class CKVT2000PView;
class wxCommandEvent;
class wxDataViewCtrl;
class wxMenu;
class wxMouseEvent;
class wxPoint;
class wxKeyEvent;
class wxUpdateUIEvent;

class ProjectCommands;

class ProjectSectionCommands : public SectionCommandHost, public EditSessionPort, public OutputCommandPort {
public:
    ProjectSectionCommands(CKVT2000PView& view, CChildPFrm& frame);
    ~ProjectSectionCommands() override;

    // The dialogs the commands open; tests replace them.
    struct Dialogs {
        std::function<std::optional<Copy2ProjectChoices>()> copyOptions;
        std::function<bool(bool seriesAllowed, EditSessionOptions*, PrintRequest&)> printRange;
        std::function<std::string()> textFile;
        std::function<void(const ReportLines&, const std::string&)> showReport;
    };
    static Dialogs& dialogs();

    // The entries of these commands for the list's context menu.
    void appendMenuItems(wxMenu& menu);

    SectionCommands& commands() { return commands_; }
    // The language and filter the information lines show.
    OutputChoice shown;

    // SectionCommandHost
    int slot() const override;
    RowFacts currentRow() override;
    int firstRowImage(codenum code) override;
    std::vector<codenum> selectedSections() override;
    void refresh(bool keepScroll) override;
    void statusText(const std::string& text) override;
    void closeSession(codenum code) override;
    std::optional<Copy2ProjectChoices> copyOptions() override;
    std::optional<int> titlesToUppercase(int initialChoice) override;
    bool printRange(bool seriesAllowed, EditSessionOptions* options, PrintRequest& request) override;
    std::string textFileToRenumber() override;
    void showReport(const ReportLines& report, const std::string& name) override;
    int openNewProject() override;
    void showCopiedInto(int slot, int count) override;
    void beginDrag(int options, int sourceSlot) override;
    EditSessionPort& sessions() override { return *this; }
    OutputCommandPort& output() override { return *this; }

    // EditSessionPort and OutputCommandPort: the view's edit sessions and
    // output commands.
    int editSection(codenum code, int runMode, int language) override;
    void editExternalSection(codenum code) override;
    void exportSections(codenum code, int target, int kind) override;
    void exportSectionsToFolder(bool word, bool selectedOnly, int languageChoice) override;
    int printSectionsOneByOne(const std::vector<codenum>& codes, const EditSessionOptions& options) override;
    int printSectionsCombined(const std::vector<codenum>& codes, const EditSessionOptions& options) override;
    void retireSection() override;
    void restoreSection() override;
    bool& firstPrint() override;

private:
    void bindCommands();
    // Binds (or unbinds) the drag's mouse and key handlers on the list.
    void watchList(bool on);
    void onUpdate(wxUpdateUIEvent& e);
    void onRowsLeftDown(wxMouseEvent& e);
    void onRowsMotion(wxMouseEvent& e);
    void onRowsRightDown(wxMouseEvent& e);
    void onRowsKeyDown(wxKeyEvent& e);
    // A click in this project's list while a drag is on: the drag ends, and
    // the sections are copied here unless they come from this project.
    void dropHere();
    // The native list's button press (a GTK signal handler): the list
    // itself reports no mouse events through the toolkit.
    static int onNativeButtonPress(void* widget, void* event, void* self);
    // Whether a screen point lies on this project's list as shown.
    bool listShownAt(const wxPoint& screenPoint) const;
    // A click the drag image passed on: the list under it takes the drop.
    static void clickThroughImage(const wxPoint& screenPoint);
    // The view's adding and output commands, on this view's project.
    ProjectCommands* outputCommands();

    CKVT2000PView& view_;
    CChildPFrm& frame_;
    SectionCommands commands_;
    wxDataViewCtrl* list_ = nullptr;  // the view lets go of this object before its frame goes
    mutable int lastSlot_ = 0;
};
