// Bringing a project into a slot and taking it out again: create, open,
// load the index, save, close, and the project-wide format defaults.

#include <pwd.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/FileHelpers.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"
#include "store/DivisionBlock.h"
#include "store/EventBlock.h"
#include "store/KVTPIO.h"
#include "store/KVTPIOFileAccess.h"
#include "store/RollbackJournal.h"
#include "store/SYSIO.h"
#include "store/SectionDataHeader.h"
#include "text/lineform/CodePageText.h"

using namespace storeio;

namespace {

constexpr std::uint32_t kReadShared = FileHandle::modeRead | FileHandle::shareDenyNone | FileHandle::typeBinary;
constexpr std::uint32_t kWriteLocked =
    FileHandle::modeReadWrite | FileHandle::shareDenyWrite | FileHandle::typeBinary;

// True when `path` still names the file the handle has open (a temporary
// project's file is deleted by name only then).
bool sameFile(const FileHandle& file, const std::string& path) {
    struct stat a {}, b {};
    if (file.fd() < 0 || ::fstat(file.fd(), &a) != 0) return false;
    if (::stat(localPath(path).c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The store's own handle may write: not a project opened for reading only.
// (A project whose header is marked read-only but whose file could be opened
// for writing still has its unsaved appends cut off.)
bool writable(const ProjectSlot& s) { return s.file && s.openMode != 1; }

// The name of a user, for messages; the number when it has none.
std::string userName(std::uint32_t uid) {
    std::vector<char> buffer(4096);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return found->pw_name;
    return std::to_string(uid);
}

// Why a journal beside a project is not used, for the question that offers
// to open the project read-only and for the notice of a read-only open.
std::string journalProblemText(const RollbackJournal::Recovery& found) {
    const MessageTexts& t = MessageTexts::current();
    switch (found.found) {
    case RollbackJournal::Found::ForeignOwner:
        return t.format(3202,
                        "its journal %1 belongs to another user, %2. Ask %2 to open the project once, which undoes "
                        "the unfinished save, or to remove the journal; or ask an administrator to remove it.",
                        {CodePageText::shownPath(found.journal), userName(found.journalOwner)});
    case RollbackJournal::Found::NotAFile:
        return t.format(3203, "the name of its journal, %1, is taken by a link, a folder or another kind of file.",
                        {CodePageText::shownPath(found.journal)});
    case RollbackJournal::Found::Foreign:
        return t.format(3211, "its journal %1 does not belong to this file and could not be kept aside.",
                        {CodePageText::shownPath(found.journal)});
    case RollbackJournal::Found::Undecided:
        return t.format(3212,
                        "its journal %1 cannot show that it belongs to this file, which holds bytes that the save "
                        "neither kept nor wrote.",
                        {CodePageText::shownPath(found.journal)});
    case RollbackJournal::Found::Cut:
        return t.format(3216,
                        "its journal %1 shows that the file was cut short after a save that did not finish: the file "
                        "is shorter than the last save left it, and its end cannot be put back.",
                        {CodePageText::shownPath(found.journal)});
    case RollbackJournal::Found::OldMisfit:
        return t.format(3213,
                        "its journal %1, of an earlier form, does not fit the file: the file is shorter than the "
                        "journal says.",
                        {CodePageText::shownPath(found.journal)});
    default:
        return t.format(3201, "its journal %1 is damaged.", {CodePageText::shownPath(found.journal)});
    }
}

// Where the project's records end: the end of the record that starts last
// (records are only ever appended, one after the other). 0 when the records
// do not say (a data record that cannot be read, or one past the file).
std::uint64_t recordsEnd(KVTPIO& pio, int slot, std::uint64_t fileLength) {
    const ProjectSlot& s = *pio.slotAt(slot);
    std::uint64_t lastStart = 0, lastEnd = ProjectHeader::kSize;
    bool lastIsData = false;
    const auto consider = [&](std::uint64_t start, std::uint64_t end, bool data) {
        if (start < lastStart) return;
        lastStart = start;
        lastEnd = end;
        lastIsData = data;
    };
    for (int e = 1; e <= s.events->count; ++e) {
        const std::uint64_t at = s.events->offset[static_cast<std::size_t>(e - 1)];
        consider(at, at + EventBlock::kSize, false);
    }
    for (int d = 1; d <= s.divisions->count; ++d) {
        const std::uint64_t at = s.divisions->offset[static_cast<std::size_t>(d - 1)];
        consider(at, at + DivisionBlock::kSize, false);
        const DivisionBlock& block = *s.divisions->blockOf(d);
        for (int n = 1; n <= block.sectionCount; ++n)
            if (const std::uint32_t data = block.record(n).dataOffset; data != 0) consider(at + data, 0, true);
    }
    if (lastIsData) {
        SectionDataHeader header;
        if (lastStart + SectionDataHeader::kSize > fileLength ||
            pio.readSectionDataRecord(slot, static_cast<std::uint32_t>(lastStart), header, nullptr, nullptr) != rc::OK)
            return 0;
        lastEnd = lastStart + header.recordSize();
    }
    return lastEnd <= fileLength ? lastEnd : 0;
}

void reportFileError(const std::string& path) {
    const std::string text = "A file error occurred while accessing " + CodePageText::shownPath(path) + ".";
    MessageSink::current().show(text, programTitle(), MessageIcon::Warning);
}

}  // namespace

int KVTPIO::createProject(std::int32_t projectType, int& slot, std::uint8_t language, std::uint8_t layoutType,
                          const std::string* path, bool withFile) {
    const int n = takeFreeSlot();
    if (n < 0) return n;
    ProjectSlot& s = *slotAt(n);
    if (path && !path->empty()) {
        s.path = *path;
    } else {
        // A private, unpredictable name; the file exists from here on.
        s.path = makeTempFileName("prj", ".spp");
        if (s.path.empty()) {
            releaseSlot(n);
            return rc::NO_TEMP_NAME;
        }
        if (!withFile) deleteFile(s.path);
    }
    if (withFile) {
        auto file = std::make_unique<FileHandle>();
        const std::string local = localPath(s.path);
        if (local.empty() ||
            file->open(local, FileHandle::modeCreate | FileHandle::modeReadWrite | FileHandle::shareExclusive |
                                  FileHandle::typeBinary) != 0) {
            releaseSlot(n);
            return rc::OPEN_FAILED;
        }
        // A journal left beside an earlier file of this name must never be
        // played back onto the new one.
        if (RollbackJournal::remove(RollbackJournal::pathFor(local)) != rc::OK) {
            releaseSlot(n);
            return rc::OPEN_FAILED;
        }
        s.file = std::move(file);
    }
    s.header->setDefaults(projectType, language ? 1 : 0, layoutType);
    s.headerChanged = 0;
    s.autoSave = 0;
    s.openMode = 0;
    s.endOfData = 0;
    s.committedLength = 0;
    s.isTemporary = 1;
    slot = n;
    return rc::OK;
}

int KVTPIO::openProject(const std::string& path, int mode, int& slot) {
    // Every failure returns before a slot is taken.
    bool freeSlot = false;
    for (int n = 1; n <= kSlots && !freeSlot; ++n) freeSlot = !slotAt(n)->inUse;
    if (!freeSlot) return rc::NO_FREE_SLOT;

    std::int64_t size = 0;
    if (!fileExists(path, &size)) return rc::MISSING_OR_EXISTS;
    if (size <= 0) return rc::SHORT_READ;
    const std::string local = localPath(path);
    if (local.empty()) return rc::OPEN_FAILED;
    // A save that did not finish is undone before anything is read.
    journalProblem_.clear();
    RollbackJournal::Recovery found;
    const int recovered = RollbackJournal::recover(local, found);
    if (!found.kept.empty()) {
        const std::string text = MessageTexts::current().format(
            3204,
            "A save journal beside the project %1 does not belong to this file. The project was left as it is; "
            "the journal was kept as %2.",
            {CodePageText::shownPath(path), CodePageText::shownPath(found.kept)});
        MessageSink::current().show(text, programTitle(), MessageIcon::Warning);
    }
    if (recovered == rc::JOURNAL_UNTRUSTED) {
        journalProblem_ = journalProblemText(found);
        // Read as it stands only when asked to read; never written. The
        // caller that asked to write tells why (and offers reading); one
        // that only reads is told here, once for each journal and reason.
        if (mode == 2 || mode == 3) {
            journalsTold_.insert(journalProblem_);
            return recovered;
        }
        if (!holdJournalNotices_) tellJournalProblem(path, journalProblem_);
    } else if (recovered != rc::OK) {
        const std::string text =
            found.busy ? MessageTexts::current().format(
                             3208, "The project %1 is being saved by another program. Try again in a moment.", {CodePageText::shownPath(path)})
                       : MessageTexts::current().format(
                             3210,
                             "The last save of the project %1 did not finish, and it cannot be undone now: the file "
                             "is read-only or cannot be written. The project was not opened.",
                             {CodePageText::shownPath(path)});
        MessageSink::current().show(text, programTitle(), MessageIcon::Warning);
        return recovered;
    }

    auto file = std::make_unique<FileHandle>();
    if (file->open(local, kReadShared) != 0) return rc::OPEN_FAILED;
    ProjectHeader header;
    if (const int r = readProjectHeader(*file, &header); r != rc::OK) return r;

    int result = rc::OK;
    int recordedMode = mode;
    if (mode == 2) {
        file->close();
        if (header.readOnly) return rc::OPENED_READ_ONLY;
        // Refused while another writer holds the file.
        if (file->open(local, kWriteLocked) != 0) return rc::OPEN_FAILED;
    } else if (mode == 3) {
        file->close();
        // One writer at a time: a second one gets the file read-only.
        if (file->open(local, kWriteLocked) != 0) {
            if (file->open(local, kReadShared) != 0) return rc::OPEN_FAILED;
            result = rc::OPENED_READ_ONLY;
            recordedMode = 1;
        }
    } else {
        recordedMode = 1;
    }
    // The file may have changed between the status and the open.
    std::uint64_t length = 0;
    if (fileLength(*file, length) != rc::OK || length > 0xFFFFFFFFu) return rc::OPEN_FAILED;

    const int n = takeFreeSlot();
    if (n < 0) return n;
    ProjectSlot& s = *slotAt(n);
    s.headerChanged = 0;
    s.autoSave = g_sysio && g_sysio->settings.AutoSaveSectionEdits ? 1 : 0;
    s.openMode = recordedMode;
    s.endOfData = static_cast<std::uint32_t>(length);
    s.committedLength = s.endOfData;
    s.isTemporary = 0;
    s.file = std::move(file);
    s.archive = nullptr;
    s.path = path;
    s.journalProblem = journalProblem_;
    slot = n;
    return result;
}

void KVTPIO::tellJournalProblem(const std::string& path, const std::string& problem) {
    // The reason names the journal: one notice for each journal and reason.
    if (problem.empty() || !journalsTold_.insert(problem).second) return;
    const std::string text = MessageTexts::current().format(
        3214,
        "The project %1 is read as it stands and may be half-saved: its last save did not finish and cannot be "
        "undone automatically: %2",
        {CodePageText::shownPath(path), problem});
    MessageSink::current().show(text, programTitle(), MessageIcon::Warning);
}

void KVTPIO::tellJournalProblem(int slot) {
    if (checkSlot(slot) != rc::OK) return;
    const ProjectSlot& s = *slotAt(slot);
    tellJournalProblem(s.path, s.journalProblem);
}

int KVTPIO::loadProjectIndex(int slot) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    if (const int r = loadProjectHeader(slot); r != rc::OK) {
        releaseSlot(slot);
        return r;
    }
    if (const int r = loadEventBlocks(slot); r != rc::OK) {
        releaseSlot(slot);
        return r;
    }
    const int divisionsResult = loadDivisions(slot);
    ProjectSlot& s = *slotAt(slot);

    // Sections an edit session left open go back to normal.
    int reset = 0;
    for (int d = 1; d <= s.divisions->count; ++d) {
        DivisionBlock& block = *s.divisions->blockOf(d);
        DivisionState& state = *s.divisions->stateOf(d);
        for (int n = 1; n <= block.sectionCount; ++n) {
            SectionRecord& record = block.record(n);
            // A place the count covers but whose record was never written
            // (a combined print's entry, by earlier versions) is no section:
            // it is read as the temporary entry it was, which nothing lists.
            if (static_cast<const SectionEntry&>(record) == SectionEntry{} && record.dataOffset == 0 &&
                record.previousVersion == 0 && !record.retired.isSet()) {
                record.entryType = SectionEntry::kEntryPrintSeries;
                record.state = SectionEntry::kStateTemporary;
                continue;
            }
            if (record.state != SectionEntry::kStateOpen) continue;
            record.state = SectionEntry::kStateNormal;
            state.recordChanged[static_cast<std::size_t>(n - 1)] = 1;
            state.blockChanged = 1;
            ++reset;
        }
    }
    if (reset > 0) {
        const std::string text = MessageTexts::current().format(
            202, "%1 section(s) left open by an edit session that did not end were set back to normal.",
            {std::to_string(reset)});
        MessageSink::current().show(text, programTitle(), MessageIcon::Information);
    }
    checkBaseCodes(slot);
    if (s.openMode == 1 && s.file) s.header->readOnly = 1;
    // A save that was stopped may have appended records it never linked in.
    // Opened for changes, the file is cut where its records end, as a close
    // would have cut it, instead of at the length the file had when opened.
    if (divisionsResult == rc::OK && writable(s) && !s.isTemporary && s.scratchCopy.empty() &&
        s.endOfData == s.committedLength) {
        const std::uint64_t end = recordsEnd(*this, slot, s.committedLength);
        if (end > 0 && end < s.committedLength && s.file->truncate(static_cast<std::int64_t>(end)) == 0) {
            s.endOfData = static_cast<std::uint32_t>(end);
            s.committedLength = s.endOfData;
        }
    }
    return divisionsResult != rc::OK ? rc::DAMAGED_DIVISIONS : rc::OK;
}

int KVTPIO::saveProject(int slot) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    if (!s.header->readOnly) {
        if (const int r = commitProject(slot); r != rc::OK) {
            // The file is as before and the user was told why: the project
            // stays open with all its changes.
            if (r == rc::JOURNAL_BLOCKED || r == rc::SAVE_UNDONE) return r;
            // The file is as it was at the last commit; what was appended
            // since is cut off with the slot.
            releaseAfterWriteFailure(slot);
            return r;
        }
    }
    rebuildVersionLinks(slot);
    return rc::OK;
}

int KVTPIO::closeProject(int slot) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    // What was appended after the last commit is dropped; only the store's
    // own writable handle may cut the file.
    if (s.file && !s.isTemporary && writable(s)) {
        std::uint64_t length = 0;
        if (fileLength(*s.file, length) != rc::OK)
            reportFileError(s.path);
        else if (length > s.committedLength && s.file->truncate(s.committedLength) != 0)
            reportFileError(s.path);
    }
    const bool removeFile = s.isTemporary && s.file && sameFile(*s.file, s.path);
    const std::string path = s.path;
    releaseSlot(slot);
    if (removeFile) deleteFile(path);
    return rc::OK;
}

int KVTPIO::commitAndCloseProject(int slot) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    if (!slotAt(slot)->header->readOnly) {
        if (const int r = commitProject(slot); r != rc::OK) return r;
    }
    releaseSlot(slot);
    return rc::OK;
}

int KVTPIO::getModifiedState(int slot) const {
    if (checkSlot(slot) != rc::OK) return 0;
    const ProjectSlot& s = *slotAt(slot);
    for (int d = 1; d <= s.divisions->count; ++d) {
        const DivisionState& state = *s.divisions->stateOf(d);
        if (state.linkChanged || state.countChanged) return 2;
        for (std::int32_t changed : state.recordChanged)
            if (changed) return 2;
    }
    if (s.headerChanged) return 1;
    for (int n = 1; n <= s.events->count; ++n)
        if (s.events->changed[static_cast<std::size_t>(n - 1)]) return 1;
    return 0;
}

int KVTPIO::applyProjectDefaults(int slot, std::uint8_t bits) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    const std::uint8_t imposed = bits & 0x7C;
    SectionFormat& project = s.header->defaultFormat;
    project.flags |= imposed;
    s.headerChanged = 1;

    for (int d = 1; d <= s.divisions->count; ++d) {
        DivisionBlock& block = *s.divisions->blockOf(d);
        DivisionState& state = *s.divisions->stateOf(d);
        for (int n = 1; n <= block.sectionCount; ++n) {
            SectionRecord& record = block.record(n);
            if (record.retired.isSet() || record.kind == SectionEntry::kKindMaster) continue;
            SectionFormat& f = record.format;
            const SectionFormat before = f;
            f.flags |= SectionFormat::kValid;
            const std::uint8_t open = imposed & static_cast<std::uint8_t>(~before.flags);
            if (open & SectionFormat::kJustificationGiven)
                f.flags = static_cast<std::uint8_t>((f.flags & ~SectionFormat::kJustified) |
                                                    (project.flags & SectionFormat::kJustified));
            if ((open & SectionFormat::kWidthGiven) &&
                (f.width & SectionFormat::kWidthMask) != (project.width & SectionFormat::kWidthMask))
                f.width = static_cast<std::uint16_t>((f.width & SectionFormat::kWidthChanged) |
                                                     (project.width & SectionFormat::kWidthMask));
            if ((open & SectionFormat::kFontGiven) && f.fontNameText() != project.fontNameText())
                f.fontName = project.fontName;
            if ((open & SectionFormat::kFontSizeGiven) && f.fontSize != project.fontSize) f.fontSize = project.fontSize;
            if (!(f == before)) {
                state.blockChanged = 1;
                state.recordChanged[static_cast<std::size_t>(n - 1)] = 1;
            }
            if (open & SectionFormat::kIndentsGiven) setSectionParaIndents(makeCode(slot, d, n), project.indents);
        }
    }
    return rc::OK;
}

int KVTPIO::setSectionParaIndents(codenum code, const ParaIndents& table) {
    if (isNoSection(code)) return rc::BAD_ARGUMENT;
    if (const int r = checkSlot(codeSlot(code)); r != rc::OK) return r;
    SectionRecord* record = getSectionRecord(code);
    DivisionState* state = slotAt(codeSlot(code))->divisions->stateOf(codeDivision(code));
    if (!record || !state) return rc::BAD_ARGUMENT;
    if (record->format.indents == table) return rc::OK;
    record->format.indents = table;
    state->blockChanged = 1;
    state->recordChanged[static_cast<std::size_t>(codeSection(code) - 1)] = 1;
    return rc::OK;
}

int KVTPIO::setProjectHeaderLayout(int slot, const HeaderLayout& layout) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    ProjectHeader& h = *s.header;
    if (h.customLayout && h.layout == layout) return rc::OK;
    // The other type's shape stays in its packed word.
    const HeaderLayout old = h.layout;
    h.layout = layout;
    if (layout.layoutType == 2)
        h.layout.packedType1 = old.packedType1;
    else
        h.layout.packedType2 = old.packedType2;
    h.customLayout = 1;
    s.headerChanged = 1;
    return rc::OK;
}
