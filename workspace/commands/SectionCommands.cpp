/*
 * Carries out the project list's section commands: edit, retire, copy, export, upper-case,
 * renumber, print and run modes. Most handlers take the current row or the selection from the
 * host, check it against the store, and hand the work to the host's session or output port or to a
 * renumbering or upper-casing helper. Copying and project renumbering go through the marks kept on
 * section records, which are cleared and set again before they are used. Printing stores the
 * options in the store first and then opens a session for the section. The host's firstPrint flag
 * is shared by the print handlers and lengthens the delay of the first print.
 */
#include "workspace/commands/SectionCommands.h"

#include <algorithm>
#include <memory>

#include "headers/OperationTexts.h"
#include "headers/RenumberReport.h"
#include "headers/SectionRenumbering.h"
#include "headers/SectionTitleUpperCasing.h"
#include "headers/TextFileRenumbering.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/SectionCriteria.h"
#include "store/SectionRef.h"
#include "store/SettingsBlock.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"

namespace {

constexpr int kEditor = 0;
constexpr int kPrintMode = 4;
constexpr int kPrintOle = 14;
// Goes in the argument where the edit handlers pass 0 for English or 1 for French; printing and
// the run modes pass this value instead of choosing one of the two.
constexpr int kProjectLanguage = 2;

const MessageTexts& texts() { return MessageTexts::current(); }

void box(const std::string& text, MessageIcon icon) { MessageSink::current().show(text, programTitle(), icon); }

// A named change opened only when none is open, closed only when still ours.
class Change {
public:
    // The kind is kept so the destructor ends the same kind that was set here. Callers put the
    // object in its own braces, so the change is over before any message box or buffer reset that
    // follows.
    explicit Change(std::uint16_t kind) : kind_(kind) {
        TransactionState::current().setBusyKind(kind, TransactionState::kScopeSection);
    }
    ~Change() { TransactionKind::end(kind_); }

private:
    std::uint16_t kind_;
};

}  // namespace

SectionCommands::SectionCommands(KVTPIO& pio, const SettingsBlock& settings, SectionCommandHost& host,
                                 std::string xrefPath)
    : pio_(pio), settings_(settings), host_(host),
      xrefPath_(xrefPath.empty() ? referenceDatabasePath("SectXref.mdb") : std::move(xrefPath)) {}

// A slot or header that is missing counts as English, so callers always get a usable answer.
bool SectionCommands::frenchProject(codenum code) {
    const ProjectSlot* slot = pio_.slotAt(codeSlot(code));
    return slot && slot->header && slot->header->language != 0;
}

// The number is a fixed array that may fill all its characters without a terminator, so the search
// stops at the array's end. A section without a record gives an empty string.
std::string SectionCommands::number(codenum code) {
    const SectionRecord* r = pio_.getSectionRecord(code);
    return r ? std::string(r->number.data(), std::find(r->number.begin(), r->number.end(), '\0')) : std::string();
}

void SectionCommands::clearStaleOpenMark(KVTPIO& pio, codenum code) {
    const SectionRef ref = SectionRef::resolve(pio, code);
    if (!ref) return;
    {
        // The inner braces end this change before resetSection runs below. A section already in
        // the normal state is not marked as changed, but its buffers are still reset.
        Change change(TransactionKind::kResetSectionLevel);
        if (ref.record->state != SectionEntry::kStateNormal) {
            ref.record->state = SectionEntry::kStateNormal;
            ref.markChanged();
            ref.state->countChanged = 1;
        }
    }
    pio.resetSection(code);
}

void SectionCommands::onEditSection() {
    const codenum code = host_.currentRow().code;
    if (isNoSection(code)) return;
    const SectionRef ref = SectionRef::resolve(pio_, code);
    if (!ref) return;
    // Images 2 and 3 are the rows drawn as open. With an edit document the command closes that
    // session; without one the mark is stale and is cleared, and the section is not opened until
    // the command is given again.
    const int image = host_.firstRowImage(code);
    if (image == 2 || image == 3) {
        if (ref.state->editDocument[ref.index] != nullptr) {
            host_.closeSession(code);
            return;
        }
        host_.statusText(texts().format(142, "The section was marked open; the mark has been cleared."));
        clearStaleOpenMark(pio_, code);
        host_.refresh(true);
        return;
    }
    // Sections in state 7 are edited through the output port and never get an edit session from
    // this handler.
    if (ref.record->state == 7) {
        host_.output().editExternalSection(code);
        return;
    }
    // Opens in the project's own language: 1 for a French project, 0 for an English one.
    // onEditSectionOtherLanguage passes the reverse.
    host_.sessions().editSection(code, kEditor, frenchProject(code) ? 1 : 0);
}

void SectionCommands::onEditSectionOtherLanguage() {
    const codenum code = host_.currentRow().code;
    if (isNoSection(code)) return;
    host_.sessions().editSection(code, kEditor, frenchProject(code) ? 0 : 1);
}

void SectionCommands::onRetireOrRestore() {
    if (host_.currentRow().isCurrentVersion) host_.output().retireSection();
    else host_.output().restoreSection();
}

int SectionCommands::markSelectedSections(int versionMode, bool allowStructured) {
    pio_.clearSectionMarks(host_.slot());
    int sum = 0;
    for (codenum code : host_.selectedSections()) {
        const SectionRecord* r = pio_.getSectionRecord(code);
        // The slot's marks were cleared just above, so a mark found here was set during this loop.
        // Skipping it keeps a section from being marked and added to the sum twice.
        if (!r || r->mark != 0) continue;
        sum += pio_.markSection(code, versionMode, allowStructured);
    }
    return sum;
}

int SectionCommands::showSelectionStatus() {
    const int n = static_cast<int>(host_.selectedSections().size());
    host_.statusText(texts().format(153, "%1 section(s) selected.", {std::to_string(n)}));
    return n;
}

std::string SectionCommands::copyStatusText(int count) {
    return texts().format(154, "%1 section(s) added to the project.", {std::to_string(count)});
}

int SectionCommands::copyMarkedSections(KVTPIO& pio, int targetSlot, int sourceSlot, int options, int& count,
                                        const char* where) {
    // Zeroed first, so the caller never reads an old count if the copy fails.
    count = 0;
    int result = 0;
    {
        // The change is closed before the result is looked at, so it does not stay open while a
        // failure box waits for the user.
        Change change(TransactionKind::kCopyToProject);
        result = pio.copySelectedSectionsToProject(targetSlot, sourceSlot, count, options);
    }
    if (result == rc::NO_ROOM) {
        box(texts().format(213, "The project has no room for another section."), MessageIcon::Warning);
    } else if (result != 0) {
        box(std::string(where) + "::copySelectedSectionsToProject - error copying sections, rc=" +
                std::to_string(result),
            MessageIcon::Warning);
    }
    return result;
}

void SectionCommands::onCopyToProject() {
    const std::optional<Copy2ProjectChoices> choice = host_.copyOptions();
    if (!choice) return;
    // A new project adds bit 0x04 to the chosen options: 0x01 becomes 0x05, and a value that
    // already has the bit stays as it is.
    const int options = choice->options() | (choice->newProject ? 0x04 : 0);
    const int marked = markSelectedSections(choice->versionMode, choice->allowStructured);
    if (marked > 0) {
        // With an existing project the copy is not made here: the marked sections are handed to a
        // drag, and the target is settled by the drop. With a new project the copy follows at
        // once, unless openNewProject returns 0.
        if (!choice->newProject) {
            host_.beginDrag(options, host_.slot());
        } else if (const int target = host_.openNewProject(); target != 0) {
            int count = 0;
            if (copyMarkedSections(pio_, target, host_.slot(), options, count,
                                   "CKVT2000PView::OnProjfileCopyToSPP") == 0) {
                // Returns before showSelectionStatus, which would otherwise put the selection
                // count in the status line after a successful copy.
                host_.showCopiedInto(target, count);
                return;
            }
        }
    }
    showSelectionStatus();
}

void SectionCommands::onExport(bool word) {
    const RowFacts row = host_.currentRow();
    if (row.headingRow()) {
        host_.output().exportSectionsToFolder(word, true, 3);
        return;
    }
    if (!row.sectionRow()) return;
    const SectionRecord* r = pio_.getSectionRecord(row.code);
    if (!r) return;
    // Kinds 0 and 1 go out with their own kind and the format asked for: kind 1 to Word passes 2
    // and 1, to the editor 0 and 1. For other kinds the word flag has no effect and both arguments
    // are 5.
    if (r->kind == 0 || r->kind == 1) host_.output().exportSections(row.code, word ? 2 : 0, r->kind);
    else host_.output().exportSections(row.code, 5, 5);
}

void SectionCommands::onUppercaseTitles() {
    const codenum code = host_.currentRow().code;
    if (isNoSection(code)) return;
    const std::optional<int> choice = host_.titlesToUppercase(0);
    if (!choice) return;
    SectionTitleUpperCasing::upperCaseSectionTitles(pio_, code, *choice, [this] { host_.refresh(true); });
}

void SectionCommands::onRenumberSection() {
    const codenum code = host_.currentRow().code;
    if (isNoSection(code)) return;
    // Length decides the numbering: a number of five characters such as 03300 goes on, one of six
    // such as 033000 is refused. onRenumberProject makes the same test on the sixth character.
    if (number(code).size() >= 6) {
        box(texts().format(212, "The section is already numbered in MasterFormat 2004."), MessageIcon::None);
        return;
    }
    SectionRenumbering renumbering(pio_, xrefPath_);
    if (renumbering.renumberSection(code, nullptr) == 0) host_.refresh(true);
}

void SectionCommands::onRenumberProject() {
    const int slot = host_.slot();
    // Reset before the early return below, so lastRenumberedCount gives 0 after a run that found
    // nothing.
    renumbered_ = 0;
    pio_.clearSectionMarks(slot);
    SectionCriteria criteria;
    criteria.reset();
    criteria.add(0, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    std::vector<codenum> marked;
    // The candidates are collected in full before the first is renumbered, so this walk does not
    // run over numbers that are changing. Sections with a sixth character or with flag 0x04 are
    // left out, as are those that markSection does not accept.
    for (codenum c = pio_.firstSection(slot, true, criteria); !isNoSection(c); c = pio_.nextSection(c, true, criteria)) {
        const SectionRecord* r = pio_.getSectionRecord(c);
        if (!r || r->number[5] != 0 || (r->flags & 0x04)) continue;
        if (pio_.markSection(c, 0, false) > 0) marked.push_back(c);
    }
    // Starts at the number collected and drops by one for each failure: 5 marked and 2 failed
    // leaves 3. A section whose mark is gone when its turn comes is passed over without lowering
    // the count.
    int count = static_cast<int>(marked.size());
    if (count < 1) {
        box(texts().format(179, "No section of this project has a MasterFormat 1995 number to renumber."),
            MessageIcon::Information);
        return;
    }
    const ProjectSlot* p = pio_.slotAt(slot);
    RenumberReport report(p && p->header ? std::string(p->header->name.data()) : std::string());
    SectionRenumbering renumbering(pio_, xrefPath_);
    for (codenum c : marked)
        if (pio_.getSectionMark(c) > 0 && renumbering.renumberSection(c, &report) != 0) --count;
    renumbered_ = count;
    if (count > 0) {
        report.report.add("\n" + texts().format(187, "End of the renumbering report.") + "\n");
        box(texts().format(185, "%1 section(s) renumbered to MasterFormat 2004.", {std::to_string(count)}),
            MessageIcon::None);
        host_.showReport(report.report, "Project Renumber to MasterFormat 2004");
        host_.refresh(true);
    }
}

void SectionCommands::onRenumberTextFile() {
    // Trailing spaces are stripped before the test, so a path of spaces alone ends the command
    // just as an empty one does.
    std::string path = host_.textFileToRenumber();
    while (!path.empty() && path.back() == ' ') path.pop_back();
    if (path.empty()) return;
    TextFileRenumbering::renumberFile(path, xrefPath_);
}

void SectionCommands::onPrintSections() {
    const RowFacts row = host_.currentRow();
    bool& firstPrint = host_.output().firstPrint();
    if (row.sectionRow()) {
        // 999 serves as an upper limit for printing the whole section. Kind 5 needs the OLE print
        // mode; other kinds use the ordinary one.
        if (const SectionRecord* r = pio_.getSectionRecord(row.code))
            printSection(row.code, 999, r->kind == 5 ? kPrintOle : kPrintMode);
    } else if (row.headingRow()) {
        // A heading row prints the selected sections through one dialog. The request is filled
        // with defaults first, and its printChoice and combined fields are read only after
        // printRange has returned true.
        EditSessionOptions options;
        PrintRequest request;
        request.combined = 1;
        request.languageChoice = 4;
        const ProjectSlot* p = pio_.slotAt(host_.slot());
        request.summaryLanguage = p && p->header ? p->header->language : 0;
        request.summaryFilter = settings_.DefaultFiltertoPrivatePublic;
        if (host_.printRange(true, &options, request)) {
            std::vector<codenum> codes;
            for (codenum c : host_.selectedSections()) {
                // Only the edited sections, when asked: none open, all in state 4.
                const SectionRef ref = SectionRef::resolve(pio_, c);
                if (!ref) continue;
                if (request.printChoice == 1 && (ref.isOpen() || ref.record->state != SectionEntry::kStateNormal))
                    continue;
                codes.push_back(c);
            }
            if (codes.empty()) {
                box(texts().format(230, "There is no section to print."), MessageIcon::Warning);
            } else {
                // The selection may come in list order; sorting makes the sections print in
                // ascending code order, combined or one by one.
                std::sort(codes.begin(), codes.end());
                // Only sections whose print session started count; when none
                // did, the failure has been shown and there is nothing to report.
                const int sent = request.combined ? host_.output().printSectionsCombined(codes, options)
                                                  : host_.output().printSectionsOneByOne(codes, options);
                if (sent > 0)
                    box(texts().format(238, "%1 section(s) sent to the printer.", {std::to_string(sent)}),
                        MessageIcon::None);
            }
        }
    }
    // Cleared last, because printSection reads the flag through the same output port to choose its
    // delay.
    firstPrint = false;
}

// The section must have a record, since its kind is read without a check; both callers test this
// first. The delay is 3 seconds for the first print and 1 afterwards.
void SectionCommands::printSection(codenum code, int lastPage, int runMode) {
    auto options = std::make_unique<EditSessionOptions>();
    options->firstPage = 1;
    options->lastPage = lastPage;
    options->printDelaySeconds = host_.output().firstPrint() ? 3 : 1;
    options->floatingFooter = settings_.PrintFloatingFooter;
    options->useMasterDirectly = pio_.getSectionRecord(code)->kind == 1 ? 1 : 0;
    // Ownership of the options passes to the store, and this must come before editSection so that
    // they are in place when the session starts.
    pio_.setEditSessionOptions(code, std::move(options));
    host_.sessions().editSection(code, runMode, kProjectLanguage);
}

void SectionCommands::onPrintFirstPage() {
    const codenum code = host_.currentRow().code;
    bool& firstPrint = host_.output().firstPrint();
    if (!isNoSection(code) && pio_.getSectionRecord(code)) printSection(code, 1, kPrintMode);
    firstPrint = false;
}

void SectionCommands::onPrintSectionPages() {
    const codenum code = host_.currentRow().code;
    const SectionRecord* r = isNoSection(code) ? nullptr : pio_.getSectionRecord(code);
    if (!r) return;
    auto options = std::make_unique<EditSessionOptions>();
    PrintRequest request;
    request.combined = 1;
    request.languageChoice = 0;
    const ProjectSlot* p = pio_.slotAt(codeSlot(code));
    request.summaryLanguage = p && p->header ? p->header->language : 0;
    request.summaryFilter = settings_.DefaultFiltertoPrivatePublic;
    // Cancelling leaves before firstPrint is cleared, so the next print still gets the longer
    // delay.
    if (!host_.printRange(false, options.get(), request)) return;  // the options go with the dialog
    bool& firstPrint = host_.output().firstPrint();
    options->suppressRepaginate = 0;
    // Takes the longer of the dialog's delay and the minimum: a dialog value of 2 becomes 3 on the
    // first print, while 5 stays 5.
    options->printDelaySeconds = std::max(options->printDelaySeconds, firstPrint ? 3 : 1);
    options->useMasterDirectly = r->kind == 1 ? 1 : 0;
    pio_.setEditSessionOptions(code, std::move(options));
    host_.sessions().editSection(code, kPrintMode, kProjectLanguage);
    firstPrint = false;
}

void SectionCommands::onRunMode(int id) {
    const std::optional<int> mode = SectionCommandRules::runModeOf(id);
    const codenum code = host_.currentRow().code;
    // Having a run mode is not enough: some ids are never enabled, so the rule is asked again
    // before a session is opened.
    if (!mode || isNoSection(code) || !SectionCommandRules::runModeEnabled(id)) return;
    host_.sessions().editSection(code, *mode, kProjectLanguage);
}
