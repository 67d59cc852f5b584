// The output half of the project commands: marking, range prints and
// exports.

#include <algorithm>
#include <memory>

#include "common/FileHelpers.h"
#include "common/HeaderLayout.h"
#include "common/SectionExportOptions.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"
#include "store/DivisionTable.h"
#include "store/EditSessionOptions.h"
#include "store/KVTPIO.h"
#include "store/SectionCodeList.h"
#include "store/SectionCriteria.h"
#include "store/SectionNumberDisplay.h"
#include "store/SettingsBlock.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "text/lineform/CodePageText.h"
#include "workspace/commands/CombinedPrintFile.h"
#include "workspace/commands/NamedChange.h"
#include "workspace/commands/ProjectCommandTexts.h"
#include "workspace/commands/ProjectCommands.h"
#include "workspace/commands/WordHeaderShift.h"
#include "workspace/dialogs/ExternalSectionEntry.h"
#include "workspace/dialogs/OutputDialogModels.h"

using namespace project_texts;

namespace {

// Both export commands test this bit in two steps, first whether the project gives the flag and
// then its value. Only a flag that is given and set turns firstHeaderRow on.
constexpr std::uint16_t kTopLineFlag = 0x04;
// Compared with the header's projectType while marking structured sections; a match passes 1
// instead of 0 as the last argument of the criteria.
constexpr int kMasterDistribution = 6;

std::string count(long n) { return std::to_string(n); }

// A folder as the folder browser starts from it (local, no trailing slash
// needed) and as it is remembered (with one).
std::string withSlash(std::string folder) {
    // An empty folder stays empty, because adding the slash would turn it into the root folder.
    // "/tmp/out" becomes "/tmp/out/", and a folder that already ends in a slash is returned
    // unchanged.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

// --- Marking ------------------------------------------------------------------

int ProjectCommands::markSectionsForOutput(int versionMode, int exportChoice, int printChoice, bool withExternal,
                                           const std::vector<codenum>* codes, int languageChoice) {
    // Printing and exporting later act on whatever is marked in the slot, so marks left by an
    // earlier command must go first or their sections would be put out again.
    pio_.clearSectionMarks(slot_);
    // The two choices exclude each other: a print passes 0 as exportChoice and an export passes 0
    // as printChoice, so either one being 3 is enough to ask for structured sections.
    const bool structured = exportChoice == 3 || printChoice == 3;
    SectionCriteria criteria;
    criteria.reset();
    if (structured) {
        // The slot is checked first because the header is reached through the slot's pointer.
        const bool distribution =
            pio_.checkSlot(slot_) == rc::OK && pio_.slotAt(slot_)->header->projectType == kMasterDistribution;
        criteria.add(SectionEntry::kKindMaster, 0, SectionCriteria::kAnyFlags, distribution ? 1 : 0);
    } else {
        // Choice 1 narrows the walk to sections in the normal state; the other choices that reach
        // this branch accept a section in any state.
        const bool editedOnly = exportChoice == 1 || printChoice == 1;
        criteria.add(0, editedOnly ? SectionEntry::kStateNormal : SectionCriteria::kAnyState,
                     SectionCriteria::kAnyFlags, 0);
    }
    if (withExternal) {
        // External sections get a term of their own beside the first. The entry type and the
        // language bits are not arguments of add, so they are set on the term just added, which is
        // the one at count - 1. Exports and prints test different flag and language bits.
        criteria.add(external_entry::kKind, external_entry::kState, exportChoice != 0 ? 0x60 : 0x20, 0);
        SectionCriteria::Term& term = criteria.terms[static_cast<std::size_t>(criteria.count - 1)];
        term.entryType = external_entry::kEntryType;
        term.languageMask = term.languageValue = exportChoice != 0 ? 0x08 : 0x10;
    }

    int marked = 0;
    // The language test comes before the mark. The total adds up what markSection returns, so it
    // counts marks made and not sections looked at.
    auto consider = [&](codenum code) {
        if (pio_.sectionMatchesLanguage(code, languageChoice)) marked += pio_.markSection(code, versionMode, structured);
    };
    // An explicit list is not held against the criteria above; only the language test and
    // markSection decide. The list ends at its first kNoSection or at its last item, whichever
    // comes first.
    if (codes) {
        for (codenum code : *codes) {
            if (isNoSection(code)) break;
            consider(code);
        }
    } else {
        for (codenum code = pio_.firstSection(slot_, true, criteria); !isNoSection(code);
             code = pio_.nextSection(code, true, criteria))
            consider(code);
    }
    return marked;
}

// --- Range print ----------------------------------------------------------------

void ProjectCommands::printSectionRange(int languageChoice) {
    if (pio_.checkSlot(slot_) != rc::OK) return;
    EditSessionOptions options;
    PrintRequest request;
    // These values are what the dialog starts from. The request is read again after it closes, so
    // the user's changes decide how the print runs.
    request.combined = 1;
    request.languageChoice = languageChoice;
    request.summaryLanguage = pio_.slotAt(slot_)->header->language;
    request.summaryFilter = settings_.DefaultFiltertoPrivatePublic;
    if (!host_.dialogs().printRange(true, &options, request)) return;

    // External sections are marked only for a print section by section; a combined print leaves
    // them out even when the user ticked them.
    const int marked = markSectionsForOutput(0, 0, request.printChoice, !request.combined && request.withExternal,
                                             nullptr, languageChoice);
    if (marked == 0) {
        show(230, {}, MessageIcon::Warning);
        return;
    }
    SectionCodeList list(4096);
    const int collected = pio_.collectMarkedSections(slot_, list);
    std::vector<codenum> codes;
    // Items that are not valid codes are dropped, and the sort below puts the rest in ascending
    // code order, which is the order they are printed in.
    for (int i = 0; i < collected; ++i)
        if (SectionCodeList::isValidItem(list.items[static_cast<std::size_t>(i)]))
            codes.push_back(static_cast<codenum>(list.items[static_cast<std::size_t>(i)]));
    std::sort(codes.begin(), codes.end());

    // The count says what went to the printer: sections whose session could
    // not start (its failure shown) are not counted, and nothing sent is no
    // success to report.
    int sent = 0;
    if (request.combined)
        sent = printSectionsCombined(codes, options);
    else if (request.printChoice != 3)
        sent = printSectionsOneByOne(codes, options);
    if (sent > 0) show(238, {count(sent)}, MessageIcon::None);
    // A cancelled dialog or an empty marking returns earlier, so neither of them uses up the
    // longer wait of the first print.
    firstPrint() = false;
}

// Starts one print session for each code and returns how many started. Every session gets its own
// copy of the options, because the store takes ownership of the object attached to a code.
int ProjectCommands::printSectionsOneByOne(const std::vector<codenum>& codes, const EditSessionOptions& options) {
    bool first = true;
    int started = 0;
    for (codenum code : codes) {
        auto attached = std::make_unique<EditSessionOptions>(options);
        attached->suppressRepaginate = 0;
        // Only the first section of a run has its delay raised, to at least 3 seconds for the
        // first print of the program and to at least 1 after that. With a delay of 2 in the
        // options, the first print waits 3 and a later run waits 2; the remaining sections keep
        // the 2.
        if (first) attached->printDelaySeconds = std::max(options.printDelaySeconds, firstPrint() ? 3 : 1);
        first = false;
        pio_.setEditSessionOptions(code, std::move(attached));
        // No editor for one section is no editor for the next: its failure
        // is shown once, not once a section.
        if (!host_.editSection(code, kRunPrint, 2)) {
            // The options were attached before the session was asked for, so when it does not
            // start they have to be taken off the code again here.
            pio_.freeEditSessionOptions(code);
            break;
        }
        ++started;
    }
    return started;
}

// Collects the texts of all sections in one temporary file, hangs that file on a temporary project
// entry and starts a single print session on the entry. The result counts the sections whose text
// got into the file, not the codes passed in.
int ProjectCommands::printSectionsCombined(const std::vector<codenum>& codes, const EditSessionOptions& options) {
    if (pio_.checkSlot(slot_) != rc::OK) return 0;
    const std::string path = makeTempFileName("PXR");
    if (path.empty()) return 0;
    CombinedPrintFile file;
    if (file.create(path, static_cast<std::uint32_t>(codes.size())) != rc::OK) return 0;

    SectionExportOptions output;
    output.outputKind = 1;
    output.french = pio_.slotAt(slot_)->header->language;
    output.privacy = settings_.DefaultFiltertoPrivatePublic;
    output.mirrorMargins = 1;
    output.numberFormat = 2;
    EditSessionOptions series = options;
    // The list is rebuilt from the sections whose text was really added, so that it matches the
    // content of the file.
    series.seriesCodes.clear();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (pio_.openSectionText(codes[i], &output) != rc::OK) continue;
        const std::string* text = pio_.getSectionBuffer(codes[i]);
        // A text is numbered by its place in codes, not by how many were added before it. With
        // three codes of which the second cannot be opened, the file holds texts 1 and 3 and
        // seriesCodes holds two codes.
        if (text && file.addText(static_cast<std::uint32_t>(i + 1), *text)) series.seriesCodes.push_back(codes[i]);
        // Each section that was opened is reset, also when it had no buffer or its text was not
        // added. The text pointer must not be used after this.
        pio_.resetSection(codes[i]);
    }
    if (file.close() != 0) {
        deleteFile(path);
        return 0;
    }

    SectionEntry entry;
    entry.entryType = SectionEntry::kEntryPrintSeries;
    entry.state = SectionEntry::kStateTemporary;
    codenum code = kNoSection;
    {
        NamedChange change(TransactionKind::kAddTempSection);
        ProjectSlot& slot = *pio_.slotAt(slot_);
        // Remembered to tell whether addSection had to create a new division for the entry.
        const int divisionsBefore = slot.divisions->count;
        const int r = pio_.addSection(slot_, entry, nullptr, code);
        if (r == rc::OK) {
            // The entry holds the print file as its open data, and is no
            // change of the project.
            DivisionState& state = *slot.divisions->stateOf(codeDivision(code));
            // Section numbers start at 1 and the arrays of the division at 0, so section 5 is
            // found at index 4.
            const std::size_t i = static_cast<std::size_t>(codeSection(code) - 1);
            state.openBuffer[i] = path;
            state.openLength[i] = 0;
            state.recordChanged[i] = 0;
            // With as many divisions as before, the changed count is due to the temporary entry
            // alone and is not to be saved. If a division was added, the mark stays.
            if (slot.divisions->count == divisionsBefore) state.countChanged = 0;
        }
        // No entry refers to the file yet, so it is deleted here. Only a lack of room is shown to
        // the user; other failures just return 0.
        if (r != rc::OK) {
            deleteFile(path);
            if (r == rc::NO_ROOM) show(213, {}, MessageIcon::Warning);
            return 0;
        }
    }
    auto attached = std::make_unique<EditSessionOptions>(series);
    attached->suppressRepaginate = 0;
    pio_.setEditSessionOptions(code, std::move(attached));
    // The session has taken the file (or could not start) when this returns:
    // the entry goes, as the session's other temporary files do, so that
    // printing takes no place in the project and leaves nothing to list.
    const bool started = host_.editSection(code, kRunPrintAll, 2) != 0;
    pio_.removeTemporarySection(code);
    // A session that started has the file in its hands, so it is deleted only when none did.
    if (!started) {
        deleteFile(path);
        return 0;
    }
    return static_cast<int>(series.seriesCodes.size());
}

// --- Export of marked sections -----------------------------------------------------

std::string ProjectCommands::exportFolder(int target) const {
    // Target 2 is Word and 5 is external; any other target shares the master folder.
    // rememberExportFolder must choose in the same way, or a folder would be read from one setting
    // and stored in another.
    const std::string& stored = target == 2   ? settings_.WordExportFolder
                                : target == 5 ? settings_.ExternalExportFolder
                                              : settings_.MasterExportFolder;
    const std::string local = localPath(stored);
    // When localPath gives nothing, the stored text is offered as it stands.
    return local.empty() ? stored : local;
}

void ProjectCommands::rememberExportFolder(int target, const std::string& folder) {
    // This is a reference into the settings, so the assignment below changes the setting itself.
    std::string& stored = target == 2   ? settings_.WordExportFolder
                          : target == 5 ? settings_.ExternalExportFolder
                                        : settings_.MasterExportFolder;
    stored = withSlash(folder);
}

void ProjectCommands::exportSectionsToFolder(bool word, bool selectedOnly, int languageChoice) {
    if (pio_.checkSlot(slot_) != rc::OK) return;
    const ProjectHeader& header = *pio_.slotAt(slot_)->header;
    SectionExportOptions request;
    request.outputKind = word ? 2 : 1;
    request.french = header.language;
    request.privacy = settings_.DefaultFiltertoPrivatePublic;
    request.mirrorMargins = settings_.DefaultWordExportDoubleSidedMargins;
    request.numberFormat = 2;
    exportChoice(request) = 0;
    exportWithExternal(request) = 0;
    request.numberedLists = settings_.DefaultWordExportAutoNumberParagraphs;
    request.firstHeaderRow =
        pio_.isProjectFlagGiven(slot_, kTopLineFlag) && pio_.getProjectFlagValue(slot_, kTopLineFlag) ? 1 : 0;
    request.ownFont = settings_.DefaultWordExportUseProjectAttributes;
    exportLanguageChoice(request) = selectedOnly ? 4 : languageChoice;
    exportSummaryLanguage(request) = header.language;
    exportSummaryFilter(request) = settings_.DefaultFiltertoPrivatePublic;
    int versionMode = 0;
    if (!host_.dialogs().projectExport(request, versionMode)) return;

    std::vector<codenum> selected;
    if (selectedOnly) {
        // The closing kNoSection ends the walk in markSectionsForOutput. With nothing selected the
        // list holds only this end mark, so nothing is marked and message 167 follows; the whole
        // project is not exported instead.
        selected = host_.selectedSections(false, exportChoice(request) == 1);
        selected.push_back(kNoSection);
    }
    const int marked = markSectionsForOutput(versionMode, exportChoice(request), 0, exportWithExternal(request) != 0,
                                             selectedOnly ? &selected : nullptr, languageChoice);
    if (marked < 1) {
        show(167, {count(marked)}, MessageIcon::Warning);
        return;
    }

    const int target = word ? 2 : 0;
    std::string folder = exportFolder(target);
    int exported = 0;
    int deletions = 0;
    const std::string title = word ? namedText("export.folder.word", "Select target folder for Word sections")
                                   : namedText("export.folder.plus", "Select target folder for KVT-Edit/Plus sections");
    if (host_.dialogs().chooseFolder(title, folder)) {
        // Values outside 1 to 3 are passed on as 0: a 2 stays 2, a 4 becomes 0.
        const int privacy = request.privacy >= 1 && request.privacy <= 3 ? request.privacy : 0;
        bool replace = false;
        // Runs at most twice. The first pass does not replace files; if one is in the way and the
        // user agrees, the second pass does. The same result on the second pass is treated as a
        // plain failure, so the question is not asked again.
        for (;;) {
            host_.busy(true);
            const int r = pio_.exportMarkedSections(slot_, withSlash(folder), exported, deletions, request, privacy,
                                                    replace);
            host_.busy(false);
            if (r == rc::MISSING_OR_EXISTS && !replace) {
                if (show(176, {}, MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes) {
                    replace = true;
                    continue;
                }
                break;
            }
            if (r != rc::OK) {
                // A failure leaves before the folder is remembered and before any count is
                // reported.
                show(155, {count(r), folder}, MessageIcon::None);
                return;
            }
            rememberExportFolder(target, folder);
            break;
        }
    }
    if (deletions < 1)
        show(156, {count(exported)}, MessageIcon::None);
    else
        show(228, {count(exported), count(deletions)}, MessageIcon::Information);
}

// --- One section ------------------------------------------------------------------------

int ProjectCommands::exportSections(codenum code, int target, int kind) {
    // The project is taken from the code itself and not from slot_, so the code decides which
    // header and flags are used below.
    SectionRecord* record = pio_.getSectionRecord(code);
    if (!record || pio_.checkSlot(codeSlot(code)) != rc::OK) return rc::BAD_ARGUMENT;
    const char* label = target == 2 ? "Word" : target == 5 ? "External" : "KVT-Edit/Plus";
    // Without the expanded format the mode is 1. With it, the mode is 3 when the width is to be
    // adjusted and 2 when it is not.
    const int numberMode = !settings_.HeaderSectionNumberFormatExpanded ? 1
                           : settings_.HeaderSectionNumberWidthAdjust   ? 3
                                                                        : 2;
    // Works on a copy, so the shift for the section number affects this export and not the record.
    // It is declared out here because the options keep a pointer to it until the export is done.
    HeaderLayout layout = record->layout;
    if (target == 2 && kind == SectionEntry::kKindMaster) {
        int mode = numberMode;
        int width = 0;
        sectionNumberDisplay(record->formatNumber(), mode, width);
        shiftWordHeaderForNumber(layout, width);
    }

    std::string folder = exportFolder(target);
    const char* labelKey = target == 2 ? "export.folder.word" : target == 5 ? "export.folder.external" : "export.folder.plus";
    const std::string title =
        namedText(labelKey, std::string("Select target folder for ") + label + " sections");
    // Cancelling returns 0, as a finished export does, and the remembered folder stays as it was.
    if (!host_.dialogs().chooseFolder(title, folder)) return 0;

    SectionExportOptions options;
    // Word exports and editor exports of a master section need options. An external file, or
    // another kind of section in editor form, is written without them and the exporter is given a
    // null pointer.
    const bool withOptions = !(target == 5 || (target == 0 && kind != SectionEntry::kKindMaster));
    if (withOptions) {
        const ProjectHeader& header = *pio_.slotAt(codeSlot(code))->header;
        options.outputKind = target == 2 ? 2 : 1;
        if (kind == SectionEntry::kKindMaster) options.unused2 = 2;  // source mark of a structured section
        options.french = header.language;
        options.privacy = settings_.DefaultFiltertoPrivatePublic;
        options.numberFormat = numberMode;
        if (target == 2) {
            options.headerLayout = &layout;
            options.ownFont = settings_.DefaultWordExportUseProjectAttributes;
            options.numberedLists = settings_.DefaultWordExportAutoNumberParagraphs;
            options.mirrorMargins = settings_.DefaultWordExportDoubleSidedMargins;
            const int slot = codeSlot(code);
            options.firstHeaderRow =
                pio_.isProjectFlagGiven(slot, kTopLineFlag) && pio_.getProjectFlagValue(slot, kTopLineFlag) ? 1 : 0;
        }
    }

    std::string path;
    std::vector<std::string> names;
    int r = pio_.exportSectionToFile(code, path, withSlash(folder), withOptions ? &options : nullptr, true, 0, false,
                                     &names);
    // The first attempt leaves the name of the existing file in path. That file is deleted after a
    // yes, then path and names are emptied so that the second attempt starts afresh. A no returns
    // the code without a further message.
    if (r == rc::MISSING_OR_EXISTS) {
        if (show(176, {}, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) return r;
        deleteFile(path);
        path.clear();
        names.clear();
        r = pio_.exportSectionToFile(code, path, withSlash(folder), withOptions ? &options : nullptr, true, 0, false,
                                     &names);
    }
    if (r != rc::OK) {
        show(155, {r == rc::MISSING_OR_EXISTS ? std::string("File already exists") : count(r),
                   CodePageText::shownPath(folder)},
             MessageIcon::None);
        return r;
    }
    show(175, {CodePageText::shownPath(path)}, MessageIcon::Information);
    rememberExportFolder(target, folder);
    std::time_t when = 0;
    // An external file gets the time kept in its record instead of the time of the export,
    // provided the stamp is set and can be converted to local time.
    if (target == 5 && record->stamp.isSet() && record->stamp.toLocalTime(when)) setFileTime(path, when);
    return 0;
}
