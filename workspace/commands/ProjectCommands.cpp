/*
 * Carries out the project window's commands on the store: adding external sections, project links
 * and master files, editing external entries, retiring and restoring. An addition fills a
 * SectionEntry from a dialog record, a list line or a file's header, hands it to the store under a
 * NamedChange and then auto-saves the new section. Dialogs, row images and refreshes come from
 * host_, message boxes from project_texts. The methods work on slot_, so it must be set first. The
 * adding methods return 0 both for success and for a cancelled dialog.
 */
#include "workspace/commands/ProjectCommands.h"

#include "workspace/projectwindow/ProjectEditSessions.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

#include "common/FileHelpers.h"
#include "common/FixedText.h"
#include "common/OemToAnsiText.h"
#include "common/SectionExportOptions.h"
#include "common/SectionNumberText.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"
#include "platform/StatusSink.h"
#include "store/DivisionTable.h"
#include "store/EditSessionOptions.h"
#include "store/KVTPIO.h"
#include "store/SectionCodeList.h"
#include "store/SectionCriteria.h"
#include "store/SettingsBlock.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "text/imports/ForeignContent.h"
#include "text/lineform/CodePageText.h"
#include "text/sectionheader/HDRUtils.h"
#include "workspace/commands/CombinedPrintFile.h"
#include "workspace/commands/NamedChange.h"
#include "workspace/commands/ProjectCommandTexts.h"
#include "workspace/dialogs/ExternalSectionEntry.h"
#include "workspace/dialogs/ListFileLine.h"
#include "workspace/dialogs/SectionFieldChecks.h"

namespace fs = std::filesystem;
using namespace project_texts;

namespace {

// The result of addMasterSection when readSectionHeader returns 0 and yet no header is loaded.
constexpr int kHeaderNotDecoded = -72;

// The file's last modification as a stamp; false when it has none.
bool stampOfFile(const std::string& path, DateTimeStamp& stamp) {
    // An empty local path is handled like a file that cannot be examined: the result is false and
    // the stamp stays as it was.
    const std::string local = localPath(path);
    struct stat st {};
    if (local.empty() || ::stat(local.c_str(), &st) != 0) return false;
    std::tm t{};
    localtime_r(&st.st_mtime, &t);
    stamp.set(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return true;
}

std::string baseNameWithoutExtension(const std::string& path) {
    std::string name = path;
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// The result includes the dot: A.MAS gives .mas. The unsigned char parameter matters, as tolower
// is undefined for the negative values a plain char can have.
std::string lowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

std::string number(long n) { return std::to_string(n); }

// Flags one record in its division's state as changed. Without a slot, a division table or a state
// for the division it does nothing.
void markRecordChanged(KVTPIO& pio, codenum code) {
    ProjectSlot* slot = pio.slotAt(codeSlot(code));
    if (!slot || !slot->divisions) return;
    if (DivisionState* state = slot->divisions->stateOf(codeDivision(code)))
        state->recordChanged[static_cast<std::size_t>(codeSection(code) - 1)] = 1;
}

}  // namespace

ProjectCommands::ProjectCommands(KVTPIO& pio, SettingsBlock& settings, ProjectCommandHost& host)
    : pio_(pio), settings_(settings), host_(host) {}

// One flag for the whole program, shared by every ProjectCommands object. Callers get a reference
// and can therefore change it.
bool& ProjectCommands::firstPrint() {
    static bool flag = true;
    return flag;
}

// Divisions are numbered from 1, and a division without a block adds nothing. An unusable slot
// gives 0, which headerButtonsEnabled takes as a project without sections.
int ProjectCommands::sumSectionCounts(KVTPIO& pio, int slot) {
    if (pio.checkSlot(slot) != rc::OK) return 0;
    const DivisionTable& table = *pio.slotAt(slot)->divisions;
    int sum = 0;
    for (int d = 1; d <= table.count; ++d)
        if (const DivisionBlock* block = table.blockOf(d)) sum += block->sectionCount;
    return sum;
}

// Called after a section has gone in, so it blocks nothing. A count equal to the limit stays
// silent; the box appears from one above it.
void ProjectCommands::warnIfNearlyFull() {
    const int used = sumSectionCounts(pio_, slot_);
    if (used > kSectionPlacesWarning) show(207, {number(used)}, MessageIcon::Warning);
}

int ProjectCommands::autoSaveAfterAdd(codenum code, const char* what) { return autoSaveNewSection(pio_, code, what); }

int ProjectCommands::addEntry(const SectionEntry& entry, const std::string* path, const std::string* second,
                              codenum& newCode, int transactionKind) {
    // Lives until the function returns, so the store call runs inside the change and the caller's
    // auto-save after it.
    NamedChange change(transactionKind);
    return pio_.addSection(slot_, entry, path, newCode, second);
}

// --- External sections ----------------------------------------------------------

int ProjectCommands::addExternalSections() {
    ExternalSectionInfo info;
    info.reset();
    if (!host_.dialogs().addExternalSection(info)) return 0;
    // Kind 0 leaves nothing to add and ends with 0 like a cancelled dialog, without a refresh.
    if (info.kind == 0) return 0;
    int r;
    // A list file takes precedence over a set of picked files, and that over the single path.
    if (info.useListFile)
        r = importListFile(info.listFilePath);
    else if (info.fileList)
        r = addExternalSectionFiles(info);
    else
        r = addExternalSectionFromFile(info, info.filePath, kNoSection);
    if (r != 0) return r;
    warnIfNearlyFull();
    host_.refresh();
    return 0;
}

int ProjectCommands::addExternalSectionFiles(ExternalSectionInfo& info) {
    if (!info.fileList) return 0;
    // Copied first, because info is passed on by non-const reference and is changed while the loop
    // runs.
    const std::vector<std::string> files = *info.fileList;
    // The first failure ends the loop; files added before it stay in the project.
    for (const std::string& path : files)
        if (const int r = addExternalSectionFromFile(info, path, kNoSection); r != 0) return r;
    return 0;
}

// Adds one external section for each line and saves it before going on to the next. The first line
// that is refused ends the import, and the sections of the lines before it remain.
int ProjectCommands::importListFile(const std::string& path) {
    StringList lines;
    if (const int r = readFileLines(path, lines); r != rc::OK) {
        warnText(formatText("KVTPView: Error reading file '%s' to the project, rc=%d.",
                            CodePageText::shownPath(path).c_str(), r));
        return r;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string lineNumber = number(static_cast<long>(i + 1));
        // A new record for each line, so that no title or page count carries over from the line
        // before.
        ExternalSectionInfo info;
        info.reset();
        info.kind = 1;
        info.flag10 = 1;
        info.fileKind = 1;
        const ListFileLine line = ListFileLine::parse(lines[i]);
        if (line.form == ListFileLine::Form::NoSeparator) {
            show(211, {lineNumber}, MessageIcon::Warning);
            return rc::BAD_ARGUMENT;
        }
        info.number = sectionNumberForField(line.number);
        // The text as written must pass the check and the converted number must be storable;
        // otherwise the import stops at this line.
        if (!checkSectionNumber(line.number, nullptr) || !externalNumberStorable(info.number)) {
            show(208, {line.number, lineNumber}, MessageIcon::Warning);
            return rc::BAD_ARGUMENT;
        }
        // One separator only brings a warning: the section is still added, with the page count and
        // title that reset() left.
        if (line.form == ListFileLine::Form::OneSeparator) {
            show(210, {lineNumber}, MessageIcon::Warning);
        } else {
            // Checked before the cast to a byte, which would turn 256 into 0.
            if (!checkNumber0To255(line.pageCount, nullptr)) {
                show(209, {line.pageCount, lineNumber}, MessageIcon::Warning);
                return rc::BAD_ARGUMENT;
            }
            info.pageCount = static_cast<std::uint8_t>(pageCountFromText(line.pageCount));
            info.title = line.title;
        }
        SectionEntry entry;
        entry.entryType = external_entry::kEntryType;
        entry.kind = external_entry::kKind;
        entry.state = external_entry::kState;
        applyExternalInfo(entry, info);
        codenum code = kNoSection;
        int r = addEntry(entry, nullptr, nullptr, code, TransactionKind::kAddExternalSection);
        // A failed save counts like a failed add: it is reported and ends the import.
        if (r == rc::OK) r = autoSaveAfterAdd(code, "the new external section");
        if (r != rc::OK) {
            // A full project shows two boxes, this one and then the general one with the result
            // code.
            if (r == rc::NO_ROOM) show(213, {}, MessageIcon::Warning);
            warnText(formatText("KVTPView: Unable to add section '%s' to the project, rc=%d.", info.number.c_str(), r));
            return r;
        }
    }
    return 0;
}

// With kNoSection as oldCode this is a plain addition; otherwise oldCode is the section being
// edited or replaced. The caller's info is changed too: its number is brought into stored form,
// and a deletion entry may get number, date and title from the file.
int ProjectCommands::addExternalSectionFromFile(ExternalSectionInfo& info, const std::string& path, codenum oldCode) {
    SectionEntry entry;
    entry.entryType = external_entry::kEntryType;
    entry.kind = external_entry::kKind;
    entry.state = external_entry::kState;

    if (info.deletionEntry && !path.empty()) {
        HDRUtils reader;
        reader.language = info.language == 'F' ? 1 : 0;
        reader.layoutType = 1;
        reader.resetHeaderInfo();
        reader.setLayoutItems(nullptr);
        reader.readSectionHeader(localPath(path));
        // Only a header that was loaded replaces the values in info; otherwise those the caller
        // gave remain.
        if (reader.loaded()) {
            entry.setNumberFromText(formatSectionNumberText(reader.getSectionNumberText()));
            // Read back from the entry, so that info holds the number in the form the entry
            // stores.
            info.number = fixedText(entry.number);
            info.dateText = reader.hdrData().text(HeaderLayout::ItemDt).substr(0, 15);
            info.title = oemToAnsiText(reader.hdrData().text(HeaderLayout::ItemS)).substr(0, 79);
        }
    }
    if (info.kind == 1 || info.kind == 2) {
        // Every path stores the number the way the dialog would.
        if (checkSectionNumber(info.number, nullptr)) info.number = sectionNumberForField(info.number);
        // Checked once more after the conversion, so that nothing unusable reaches the entry.
        if (!checkSectionNumber(info.number, nullptr) || !externalNumberStorable(info.number)) {
            show(173, {info.number}, MessageIcon::Warning);
            return rc::BAD_ARGUMENT;
        }
    }
    applyExternalInfo(entry, info);

    std::string filePath;
    const std::string* second = nullptr;
    // Only kinds 2 and 3 refer to a file. For kind 1 and for a deletion entry filePath stays
    // empty, and the store then gets a null path.
    if (info.kind == 2 || info.kind == 3) {
        if (info.deletionEntry) {
            entry.flags = static_cast<std::uint8_t>(entry.flags & ~0x20);
        } else {
            filePath = info.pathChanged == 2 ? info.newPath : path;
            stampOfFile(filePath, entry.stamp);
            setFixedText(entry.fileName, baseNameWithoutExtension(filePath), 47);
            // Points into info, which belongs to the caller and outlives the store call.
            if (info.pathMode == 2) second = &info.relativePath;
        }
    }

    SectionRecord* old = isNoSection(oldCode) ? nullptr : pio_.getSectionRecord(oldCode);
    // An equal name and stamp mean that no new version is needed. The old record is then edited in
    // place between the begin and close calls and marked changed only when applyExternalInfo
    // returns nonzero.
    if (old && fixedText(old->fileName) == fixedText(entry.fileName) && old->stamp == entry.stamp) {
        // The same file: the dialog's other changes go into the entry itself.
        pio_.beginTransactionSectionProperties(TransactionKind::kEditExternalSection);
        if (applyExternalInfo(*old, info) != 0) markRecordChanged(pio_, oldCode);
        pio_.closeTransactionSectionProperties(oldCode);
        return 0;
    }

    codenum newCode = kNoSection;
    int r;
    {
        // Covers the adding of the new section as well as the retiring and linking of the old one.
        // The block closes the change before the auto-save.
        NamedChange change(TransactionKind::kAddExternalSection);
        r = pio_.addSection(slot_, entry, filePath.empty() ? nullptr : &filePath, newCode, second);
        // The old section is retired only once its successor is in the store. The retiring result
        // replaces r, so a failure there skips the auto-save and is reported below.
        if (r == rc::OK && info.pathChanged == 2 && old) {
            pio_.freeSectionBuffers(oldCode, false);
            r = pio_.retireSectionVersion(oldCode);
            pio_.linkSectionVersion(newCode, oldCode);
        }
    }
    if (r == rc::OK) return autoSaveAfterAdd(newCode, "the new external section");
    if (r == rc::NO_ROOM)
        show(213, {}, MessageIcon::Warning);
    else
        warnText(formatText("KVTPView: Unable to add section '%s' to the project, rc=%d.",
                            CodePageText::shownPath(path).c_str(), r));
    return r;
}

// Returns 0 when the section cannot be edited or the dialog is cancelled, and 1 once the dialog
// was answered, even if the number was then refused.
int ProjectCommands::editExternalSection(codenum code) {
    ExternalSectionInfo info;
    info.reset();
    SectionRecord* record = pio_.getSectionRecord(code);
    if (!record) return 0;
    const int image = host_.rowImage(code);
    // Images 2 and 3 mark a section open in a session; its record must not change underneath that
    // session.
    if (image == 2 || image == 3) {
        StatusSink::current().showString(140);
        return 0;
    }
    if (record->retired.isSet()) {
        StatusSink::current().showString(143);
        return 0;
    }
    if (record->state != external_entry::kState) {
        StatusSink::current().showString(198);
        return 0;
    }
    SectionEntry stored;
    readExternalInfo(pio_, code, info, stored);
    const int answer = host_.dialogs().editExternalSection(info);
    if (answer == 0) return 0;
    bool changed = false;
    // Another file takes the adding path with this section as the old one. There an unchanged file
    // is edited in place, while a different one becomes a new section that replaces this one when
    // pathChanged is 2.
    if (answer == 2 || info.pathChanged == 2) {
        changed = addExternalSectionFromFile(info, info.newPath, code) == 0;
    } else {
        if (info.kind == 1 || info.kind == 2) {
            if (checkSectionNumber(info.number, nullptr)) info.number = sectionNumberForField(info.number);
            if (!checkSectionNumber(info.number, nullptr) || !externalNumberStorable(info.number)) {
                show(173, {info.number}, MessageIcon::Warning);
                return 1;
            }
        }
        pio_.beginTransactionSectionProperties(TransactionKind::kEditExternalSection);
        if (applyExternalInfo(*record, info) != 0) {
            markRecordChanged(pio_, code);
            changed = true;
        }
        pio_.closeTransactionSectionProperties(code);
    }
    // The list is refilled only after a real change; a failed replacement leaves it as it is.
    if (changed) host_.refresh();
    return 1;
}

// --- Project links ------------------------------------------------------------------

int ProjectCommands::linkToProject() {
    ProjectLinkInfo info;
    resetLinkInfo(info);
    if (!host_.dialogs().addLinkToProject(info)) return 0;
    if (info.linkKind == 0) {
        MessageSink::current().show("Project LinkType is Unknown!", programTitle(), MessageIcon::None,
                                    MessageButtons::Ok);
        return rc::BAD_ARGUMENT;
    }
    SectionEntry entry;
    entry.entryType = external_entry::kLinkEntryType;
    entry.kind = external_entry::kLinkKind;
    entry.state = external_entry::kLinkState;
    applyLinkInfo(entry, info);
    // A target that does not exist is linked all the same, but without a stamp or file name.
    if (fileExists(info.projectPath)) {
        stampOfFile(info.projectPath, entry.stamp);
        std::string name = info.projectPath;
        const std::size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos) name.erase(0, slash + 1);
        // Unlike the file names of sections, this one keeps its extension.
        setFixedText(entry.fileName, name, 47);
    }
    codenum code = kNoSection;
    // Each path goes to the store only when its selector is 2. The values of resetLinkInfo are
    // both 1, so a dialog that leaves them alone passes two null pointers.
    int r = addEntry(entry, info.linkKind == 2 ? &info.projectPath : nullptr,
                     info.linkMode == 2 ? &info.secondPath : nullptr, code, TransactionKind::kAddExternalSection);
    if (r == rc::OK) r = autoSaveAfterAdd(code, "the new external project link");
    if (r == rc::NO_ROOM) show(213, {}, MessageIcon::Warning);
    if (r != rc::OK) {
        warnText(formatText("KVTPView::OnProjectLinkToProject - Unable to add section '%s' to the project, rc=%d.",
                            CodePageText::shownPath(info.projectPath).c_str(), r));
        return r;
    }
    warnIfNearlyFull();
    host_.refresh();
    return 0;
}

// --- Master and Word files --------------------------------------------------------

int ProjectCommands::addMasterSection(const std::string& path, int layoutMode, const std::string* buffer) {
    // A missing file is no error here: nothing is added and the result is 0.
    if (!fileExists(path)) return 0;
    ProjectSlot* project = pio_.slotAt(slot_);
    if (pio_.checkSlot(slot_) != rc::OK) return rc::SLOT_UNUSED;
    const HeaderLayout& projectLayout = project->header->layout;

    HDRUtils reader;
    reader.resetHeaderInfo();
    reader.language = project->header->language;
    // Layout types above 1 are read as 2: a project type of 5 gives 2, and 0 or 1 gives 1.
    reader.layoutType = projectLayout.layoutType > 1 ? 2 : 1;
    reader.setLayoutItems(&projectLayout);
    int format = HDRUtils::FormatUnknown;
    // With a buffer the header is read from that text, and neither of the refusals below applies,
    // so a buffer without a readable header is still added.
    if (buffer) {
        reader.loadSectionHeader(path, *buffer, 0, false);
        if (reader.loaded()) format = HDRUtils::FormatLegacy;
    } else if (reader.readSectionHeader(localPath(path)) == 0 && !reader.loaded()) {
        warnText(formatText("KVTPView: Unable to decode header for section '%s', rc=%d.",
                            CodePageText::shownPath(path).c_str(),
                            kHeaderNotDecoded));
        return kHeaderNotDecoded;
    } else if (reader.loaded()) {
        format = reader.format();
    }
    // A file of no section format is added only when it is text, and a
    // Word file only when it opens: a .docx, an archive, a program or a
    // damaged file is refused with the reason, and nothing is added.
    if (!buffer && (reader.format() == HDRUtils::FormatUnknown || reader.format() == HDRUtils::FormatCompound)) {
        const ForeignContent::Verdict verdict = ForeignContent::examineFile(
            localPath(path), true, reader.format() == HDRUtils::FormatUnknown);
        if (verdict != ForeignContent::Verdict::Readable) {
            warnText(ForeignContent::refusal(verdict, path));
            return rc::REFUSED_TOLD;
        }
    }

    SectionEntry entry;
    entry.entryType = 0;
    const std::string ext = lowerExtension(path);
    // State 0 goes to .mas and .sgm files and to structured headers, whatever their extension; the
    // rest get 3.
    entry.state = (ext == ".mas" || ext == ".sgm" || format == HDRUtils::FormatStructured) ? 0 : 3;
    stampOfFile(path, entry.stamp);
    if (reader.loaded()) {
        entry.setNumberFromText(formatSectionNumberText(reader.getSectionNumberText()));
        setFixedText(entry.headerDate, reader.hdrData().text(HeaderLayout::ItemDt), 15);
        setFixedText(entry.title, oemToAnsiText(reader.hdrData().text(HeaderLayout::ItemS)), 79);
    }
    setFixedText(entry.fileName, baseNameWithoutExtension(path), 47);
    // Kind 8 marks an entry without a loaded header, whose number, date and title were not filled
    // in above.
    entry.kind = reader.loaded() ? format : 8;

    codenum newCode = kNoSection;
    int r;
    if (buffer) {
        NamedChange change(TransactionKind::kAddWordMaster);
        r = pio_.addSectionBuffer(slot_, entry, &path, newCode, *buffer);
    } else {
        NamedChange change(TransactionKind::kAddKvtMaster);
        const std::string local = localPath(path);
        r = pio_.addSection(slot_, entry, &local, newCode);
        if (r == rc::OK) {
            // Mode 8 is settled only now: it becomes the format found, or 1 without a header. Only
            // a result of 0 leads on to taking the file's layout.
            if (layoutMode == 8) layoutMode = reader.loaded() ? format : 1;
            SectionRecord* record = pio_.getSectionRecord(newCode);
            if (layoutMode == 0 && record && reader.loaded()) {
                // Starts from a copy of the record's layout, so that the record stays untouched
                // until the comparison below.
                HeaderLayout found = record->layout;
                found.setLayoutType(static_cast<std::uint8_t>(reader.layoutType));
                // Clamped before the cast: 300 rows become 255 instead of wrapping to 44.
                found.rowCount = static_cast<std::uint8_t>(std::clamp(reader.rowCount(), 0, 255));
                // A width of 0 or less says nothing about the columns, so their count is left
                // alone.
                if (reader.headerWidth() > 0)
                    found.columnCount = static_cast<std::uint8_t>(std::clamp(reader.headerWidth(), 1, 255));
                for (int k = 1; k <= HeaderLayout::defaultItemCount(found.layoutType); ++k)
                    found.item(k) = reader.itemRect(k);
                // Only a layout that differs is stored, so an equal one does not mark the new
                // record as changed.
                if (!(found == record->layout)) {
                    record->layout = found;
                    markRecordChanged(pio_, newCode);
                }
            }
        }
    }
    if (r == rc::OK) {
        // Runs after the layout has been put into the record, and the nearly-full warning appears
        // only when the save succeeded. The window is not refreshed here.
        r = autoSaveAfterAdd(newCode, "the new master");
        if (r == rc::OK) warnIfNearlyFull();
        return r;
    }
    if (r == rc::NO_ROOM) show(213, {}, MessageIcon::Warning);
    warnText(formatText("KVTPView: Unable to add section '%s' to the project, rc=%d.",
                        CodePageText::shownPath(path).c_str(), r));
    return r;
}

// --- Versions -------------------------------------------------------------------------

void ProjectCommands::retireSection(codenum code, int derivedCount) {
    const SectionRecord* record = pio_.getSectionRecord(code);
    // The question is asked only for a section of kind kKindMaster without derived versions, and
    // any answer but Ok leaves it as it is.
    if (record && record->kind == SectionEntry::kKindMaster && derivedCount == 0 &&
        show(146, {}, MessageIcon::Question, MessageButtons::OkCancel) != MessageAnswer::Ok)
        return;
    {
        // The inner block closes the change before the refresh, so the list is not refilled while
        // this change is open.
        NamedChange change(TransactionKind::kRetireFile);
        pio_.retireSection(code);
    }
    host_.refresh();
}

void ProjectCommands::restoreSection(codenum code) {
    {
        // Bounded by its block as in retireSection, so the change ends before the list is
        // refilled.
        NamedChange change(TransactionKind::kRestoreFile);
        pio_.restoreSection(code);
    }
    host_.refresh();
}
