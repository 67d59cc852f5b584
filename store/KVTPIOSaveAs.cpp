// Save As: the open project written as a new project file. A first pass
// builds the new project in memory and plans every offset; a second pass
// writes the file in that order. The file is written beside the target and
// renamed into place, so that saving onto the open project's own file (by
// any path) never destroys what is being copied.

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/FileHelpers.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/KVTPIOFileAccess.h"
#include "store/RollbackJournal.h"
#include "store/TransactionState.h"

using namespace storeio;

namespace {

constexpr std::uint16_t kSaveAsKind = 28;  // "SAVEAsProject"

// The change record names Save As while it runs, with tracking off, unless
// another change is open already.
class SaveAsChange {
public:
    SaveAsChange() {
        TransactionState& t = TransactionState::current();
        if (!t.isOpen()) {
            t.kind = kSaveAsKind;
            t.tracking = 0;
        }
    }
    ~SaveAsChange() {
        TransactionState& t = TransactionState::current();
        if (t.kind == kSaveAsKind) {
            t.kind = 0;
            t.scope = 0;
            t.tracking = 1;
        }
    }
    SaveAsChange(const SaveAsChange&) = delete;
    SaveAsChange& operator=(const SaveAsChange&) = delete;
};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Folder (with its separator) and base name without extension.
void splitPath(const std::string& path, std::string& folder, std::string& base) {
    std::size_t cut = path.size();
    while (cut > 0 && !isSeparator(path[cut - 1])) --cut;
    folder = path.substr(0, cut);
    base = path.substr(cut);
    if (folder.empty() && base.size() >= 2 && base[1] == ':') {
        folder = base.substr(0, 2);
        base.erase(0, 2);
    }
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.erase(dot);
}

bool sameFile(int fd, const std::string& local) {
    struct stat a {}, b {};
    return fd >= 0 && ::fstat(fd, &a) == 0 && ::stat(local.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Which source sections a new project keeps.
bool keepsSection(KVTPIO& store, int slot, const SectionRecord& record, std::uint32_t dataAt) {
    if (record.retired.isSet() && record.state == SectionEntry::kStateSuperseded) return false;
    const bool storedOutside = record.kind == SectionEntry::kKindOutsideFile && !(record.flags & 0x20);
    if (!storedOutside) {
        SectionDataHeader header;
        if (record.dataOffset == 0 || store.readSectionDataRecord(slot, dataAt, header, nullptr, nullptr) != rc::OK)
            return false;
    }
    if (!record.retired.isSet()) return true;
    return (record.flags & 0x03) == 0;
}

}  // namespace

int KVTPIO::saveProjectAs(int slot, const std::string& path, int& newSlot, std::int32_t projectType,
                          FileHandle* archive) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    SaveAsChange change;

    std::string folder, base;
    splitPath(path, folder, base);
    if (base.empty()) {
        std::string unused;
        splitPath(slotAt(slot)->path, unused, base);
    }
    if (base.empty()) return rc::BAD_ARGUMENT;
    const std::string target = folder + base + ".spp";
    std::string localTarget = localPath(target);
    if (localTarget.empty()) return rc::BAD_ARGUMENT;
    // A link is followed: the file it names is the one replaced.
    {
        std::error_code ec;
        const auto real = std::filesystem::canonical(localTarget, ec);
        if (!ec) localTarget = real.string();
    }

    int ns = 0;
    if (const int r = createProject(projectType, ns, slotAt(slot)->header->language, 0, &target, false); r != rc::OK)
        return r;
    // Every failure from here on drops the new slot and leaves the source open.
    slotAt(ns)->newCopy = 1;
    const auto fail = [&](int code) {
        releaseSlot(ns);
        return code;
    };

    ProjectSlot& src = *slotAt(slot);
    clearSectionListIndexes(slot);

    {
        const ProjectHeader& from = *src.header;
        ProjectHeader& to = *slotAt(ns)->header;
        to.language = from.language;
        to.name = from.name;
        to.customLayout = from.customLayout;
        to.chosenLayoutType = from.chosenLayoutType;
        to.byte99 = from.byte99;
        to.layout = from.layout;
        to.area260 = from.area260;
        to.layout.recomputeRows();
        to.value420 = from.value420;
        to.value432 = from.value432;
        to.printFlagsSet = from.printFlagsSet;
        to.printFlagsValues = from.printFlagsValues;
        to.copyCounter = from.copyCounter;
        to.releaseWord = from.releaseWord;
        to.margins = from.margins;
        to.defaultFormat = from.defaultFormat;
        to.contentsOptions = from.contentsOptions;
        to.value484 = from.value484;
        to.contentsNumberSuffix = from.contentsNumberSuffix;
        to.byte482 = from.byte482;
        to.byte483 = from.byte483;
        to.value580 = from.value580;
        to.value582 = from.value582;
        to.numberingForm = from.numberingForm;
        to.readOnly = 0;
        if (from.nameText() == "NewProject") to.setName(base.substr(0, 80));
    }

    // First pass: the new project in memory, offsets planned from 672 on as
    // if written one after the other. Nothing has a file yet.
    struct Copied {
        codenum code;             // in the new slot
        std::uint32_t sourceAt;   // the source's data record, 0 none
    };
    std::vector<Copied> copied;
    std::vector<std::int32_t> newCodeOf(4096, -1);  // by the source's 12-bit code
    for (int d = 1; d <= src.divisions->count; ++d) {
        const std::uint32_t blockAt = src.divisions->offset[static_cast<std::size_t>(d - 1)];
        DivisionBlock& block = *src.divisions->blockOf(d);
        DivisionState& state = *src.divisions->stateOf(d);
        for (int n = 1; n <= block.sectionCount; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            if (state.isOpen(n)) return fail(rc::SECTION_OPEN);
            const codenum code = makeCode(slot, d, n);
            const SectionRecord& record = block.record(n);
            const std::uint32_t dataAt = record.dataOffset ? blockAt + record.dataOffset : 0;
            if (!keepsSection(*this, slot, record, dataAt)) {
                state.listIndex[i] = static_cast<std::int16_t>(state.listIndex[i] | 0x8000);
                continue;
            }
            SectionEntry entry = record;
            if (entry.kind == SectionEntry::kKindLinkAdded) entry.kind = SectionEntry::kKindLinkSaved;
            codenum added = kNoSection;
            if (const int r = addSection(ns, entry, nullptr, added, nullptr, nullptr); r != rc::OK) return fail(r);
            SectionRecord& out = *getSectionRecord(added);
            if (out.kind == SectionEntry::kKindBothLanguages) out.kind = SectionEntry::kKindOrdinary;
            if (record.retired.isSet()) out.retired = record.retired;
            out.format = record.format;
            out.layout = record.layout;
            out.carried450 = record.carried450;
            out.copyNumber = record.copyNumber;
            out.previousVersion = 0;
            std::uint16_t previous = kNoCode12;
            if (getPreviousVersion(code, true, previous, true) && previous < newCodeOf.size() &&
                newCodeOf[previous] >= 0)
                out.previousVersion = static_cast<std::uint16_t>(SectionRecord::kPreviousLinkFlag |
                                                                 code12(static_cast<codenum>(newCodeOf[previous])));
            ProjectSlot& to = *slotAt(ns);
            out.dataOffset = 0;
            if (dataAt) {
                SectionDataHeader header;
                if (const int r = readSectionDataRecord(slot, dataAt, header, nullptr, nullptr); r != rc::OK)
                    return fail(r);
                const std::uint32_t toBlock = to.divisions->offset[static_cast<std::size_t>(codeDivision(added) - 1)];
                if (std::uint64_t{to.endOfData} + header.recordSize() > 0xFFFFFFFFu) return fail(rc::WRITE_FAILED);
                out.dataOffset = to.endOfData - toBlock;
                to.endOfData += static_cast<std::uint32_t>(header.recordSize());
            }
            state.listIndex[i] = static_cast<std::int16_t>(added);
            newCodeOf[code12(code)] = added;
            copied.push_back({added, dataAt});
            DivisionState& toState = *to.divisions->stateOf(codeDivision(added));
            toState.blockChanged = toState.linkChanged = toState.countChanged = 0;
            toState.recordChanged.fill(0);
        }
    }

    // Second pass: the file, in the planned order.
    ProjectSlot& to = *slotAt(ns);
    std::string sidePath;
    std::string folderOfTarget = localTarget.substr(0, localTarget.rfind('/') + 1);
    FileHandle targetLock;
    bool ownWriter = false;
    bool replacing = false;
    if (archive) {
        to.archive = archive;
    } else {
        // Another writer's project is not replaced under it: a file held for
        // writing by anyone but this slot is refused, and the lock taken
        // here keeps any writer, and any other Save As onto this name, out
        // until it is replaced. The lock must be on the file the name still
        // holds: one put in place meanwhile is another program's.
        ownWriter = src.file && src.openMode != 1 && sameFile(src.file->fd(), localTarget);
        struct stat targetStat {};
        replacing = ::stat(localTarget.c_str(), &targetStat) == 0;
        if (!ownWriter && replacing) {
            const int e = targetLock.open(localTarget, FileHandle::modeRead | FileHandle::shareExclusive);
            if (e == EWOULDBLOCK || e == EAGAIN) return fail(rc::FILE_IN_USE);
            if (e != 0) return fail(rc::OPEN_FAILED);
            if (!sameFile(targetLock.fd(), localTarget)) return fail(rc::FILE_IN_USE);
        }
        std::string folderLocal = localTarget.substr(0, localTarget.rfind('/') + 1);
        std::string pattern = folderLocal + "." + localTarget.substr(folderLocal.size()) + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = ::mkstemp(name.data());
        if (fd < 0) return fail(rc::OPEN_FAILED);
        ::close(fd);
        sidePath = name.data();
        auto file = std::make_unique<FileHandle>();
        if (file->open(sidePath, FileHandle::modeReadWrite | FileHandle::shareExclusive | FileHandle::typeBinary) != 0) {
            ::unlink(sidePath.c_str());
            return fail(rc::OPEN_FAILED);
        }
        // The file replaced keeps its mode, group and owner (as far as this
        // user may give them); a new one gets what the user's umask gives.
        if (replacing) {
            (void)::fchown(file->fd(), targetStat.st_uid, targetStat.st_gid);
            (void)::fchown(file->fd(), static_cast<uid_t>(-1), targetStat.st_gid);
            (void)::fchmod(file->fd(), targetStat.st_mode & 07777);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            (void)::fchmod(file->fd(), 0666 & ~mask);
        }
        to.file = std::move(file);
    }
    const auto failWriting = [&](int code) {
        releaseSlot(ns);
        if (!sidePath.empty()) ::unlink(sidePath.c_str());
        return code;
    };

    to.endOfData = 0;
    to.committedLength = 0;
    to.header->version = to.divisions->count <= 16 ? 1 : 2;
    to.headerChanged = 1;
    if (const int r = writeProjectHeader(ns); r != rc::OK) return failWriting(r);
    if (to.events->count > 0) {
        to.events->changed[0] = 1;
        if (const int r = writeEventBlock(ns, 1, true); r != rc::OK) return failWriting(r);
    }
    int written = 0;  // divisions written so far
    std::vector<char> buffer;
    for (const Copied& c : copied) {
        const int d = codeDivision(c.code);
        const std::uint32_t planned = to.divisions->offset[static_cast<std::size_t>(d - 1)];
        if (d > written) {
            if (to.endOfData != planned) return failWriting(rc::WRITE_FAILED);
            if (const int r = writeDivisionBlock(ns, d, true, true); r != rc::OK) return failWriting(r);
            written = d;
        }
        if (!c.sourceAt) continue;
        const SectionRecord& out = *getSectionRecord(c.code);
        if (to.endOfData != planned + out.dataOffset) return failWriting(rc::WRITE_FAILED);
        // The record is copied as it stands: its head, leading string and text.
        SectionDataHeader header;
        if (const int r = readSectionDataRecord(slot, c.sourceAt, header, nullptr, nullptr); r != rc::OK)
            return failWriting(r);
        const std::uint64_t stored = std::uint64_t{header.leadingLength} + header.textLength;
        buffer.assign(SectionDataHeader::kSize + stored, '\0');
        if (const int r = readAt(*src.file, c.sourceAt, buffer.data(), buffer.size()); r != rc::OK)
            return failWriting(r);
        buffer.insert(buffer.end(), SectionDataHeader::paddingFor(stored), static_cast<char>(SectionDataHeader::kPadByte));
        if (writeAt(*recordTarget(to), to.endOfData, buffer.data(), buffer.size()) != rc::OK)
            return failWriting(rc::WRITE_FAILED);
        to.endOfData += static_cast<std::uint32_t>(buffer.size());
    }
    if (!sidePath.empty()) {
        if (to.file->flush() != 0) return failWriting(rc::WRITE_FAILED);
        // A new name another program took meanwhile is its file, and so is
        // a journal beside it now.
        struct stat taken {};
        if (!replacing && ::lstat(localTarget.c_str(), &taken) == 0) return failWriting(rc::FILE_IN_USE);
        // A journal left by an unfinished save of the file being replaced
        // belongs to that file: it goes first, so that it can never be
        // played back onto the new one.
        if (RollbackJournal::remove(RollbackJournal::pathFor(localTarget)) != rc::OK)
            return failWriting(rc::NOT_REMOVED);
        if (replacing) {
            // Still the file locked above (or this project's own): replaced.
            if (!ownWriter && !sameFile(targetLock.fd(), localTarget)) return failWriting(rc::FILE_IN_USE);
            if (FileHandle::rename(sidePath, localTarget) != 0) return failWriting(rc::WRITE_FAILED);
        } else if (const int e = FileHandle::renameExclusive(sidePath, localTarget); e != 0) {
            // A new name is taken only while it is free: another program
            // that put its file there first keeps it.
            return failWriting(e == EEXIST ? rc::FILE_IN_USE : rc::WRITE_FAILED);
        }
        // Saved only when the name holds the file this project now writes.
        if (!sameFile(to.file->fd(), localTarget)) {
            releaseSlot(ns);
            return rc::FILE_IN_USE;
        }
        // Success only once the new name is durable too.
        if (const int synced = FileHandle::syncFolder(folderOfTarget);
            synced != 0 && synced != EINVAL && synced != ENOTSUP && synced != EACCES) {
            releaseSlot(ns);
            return rc::WRITE_FAILED;
        }
        targetLock.close();
        RollbackJournal::removeLeftovers(localTarget);
        to.openMode = 2;
    } else {
        to.archive = nullptr;
    }
    to.isTemporary = 0;
    to.newCopy = 0;
    to.committedLength = to.endOfData;
    to.path = target;

    releaseLinkedProjects(slot);
    closeProject(slot);
    newSlot = ns;
    return rc::OK;
}
