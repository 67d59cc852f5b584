#pragma once
// What the section commands of the project list reach outside their own
// logic: the project window (rows, selection, refresh, status), the dialogs
// they open, and the view's editing and output operations that live with
// the edit sessions and the output commands.  The window implements these;
// tests answer them.

#include <optional>
#include <string>
#include <vector>

#include "common/SectionCode.h"
#include "store/EditSessionOptions.h"
#include "workspace/commands/SectionCommandRules.h"
#include "workspace/dialogs/OutputDialogModels.h"
#include "workspace/dialogs/ProjectLinkDialogModels.h"

class ReportLines;

// The choices of the copy-to-project dialog (Copy2ProjectChoices) and the
// print request of the print-range dialog (PrintRequest) are the dialogs'
// own records.

// Edit and print sessions of the view.
class EditSessionPort {
public:
    virtual ~EditSessionPort() = default;
    // run mode 0..15; language 0 English, 1 French, 2 the project's.
    // 1 when a session opened or a status text answered, 0 when refused.
    virtual int editSection(codenum code, int runMode, int language) = 0;
};

// Output operations of the view (exports, range prints, external sections,
// retire and restore) and the first-print flag they share.
class OutputCommandPort {
public:
    virtual ~OutputCommandPort() = default;
    virtual void editExternalSection(codenum code) = 0;
    // target 0 editor file, 2 Word, 5 external file.
    virtual void exportSections(codenum code, int target, int kind) = 0;
    virtual void exportSectionsToFolder(bool word, bool selectedOnly, int languageChoice) = 0;
    // How many print sessions started; it stops at the first that could not.
    virtual int printSectionsOneByOne(const std::vector<codenum>& codes, const EditSessionOptions& options) = 0;
    // How many sections the combined print's session took; 0 when it did not start.
    virtual int printSectionsCombined(const std::vector<codenum>& codes, const EditSessionOptions& options) = 0;
    virtual void retireSection() = 0;
    virtual void restoreSection() = 0;
    virtual bool& firstPrint() = 0;
};

class SectionCommandHost {
public:
    virtual ~SectionCommandHost() = default;
    virtual int slot() const = 0;
    virtual RowFacts currentRow() = 0;
    // Image of the first row showing the section (any version row of the
    // same division and position), -1 when none.
    virtual int firstRowImage(codenum code) = 0;
    // Selected section rows (heading rows never count), in list order.
    virtual std::vector<codenum> selectedSections() = 0;
    virtual void refresh(bool keepScroll) = 0;
    virtual void statusText(const std::string& text) = 0;
    // Closes the running session of the section (the main frame's
    // session-close message).
    virtual void closeSession(codenum code) = 0;

    virtual std::optional<Copy2ProjectChoices> copyOptions() = 0;
    virtual std::optional<int> titlesToUppercase(int initialChoice) = 0;
    // OK: options (when given) and request updated.
    virtual bool printRange(bool seriesAllowed, EditSessionOptions* options, PrintRequest& request) = 0;
    // The text file to renumber; empty when cancelled.
    virtual std::string textFileToRenumber() = 0;
    virtual void showReport(const ReportLines& report, const std::string& name) = 0;

    // A new untitled project shown in its own window: its slot, 0 on failure.
    virtual int openNewProject() = 0;
    // The new project's list refilled (scroll not kept) and the copy status
    // shown there.
    virtual void showCopiedInto(int slot, int count) = 0;
    // Starts the drag of the marked sections towards another project window.
    virtual void beginDrag(int options, int sourceSlot) = 0;

    virtual EditSessionPort& sessions() = 0;
    virtual OutputCommandPort& output() = 0;
};
