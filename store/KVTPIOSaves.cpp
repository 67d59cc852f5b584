// Saves: every store operation that writes to a project file does so all or
// nothing, through a SaveTransaction and the rollback journal beside the
// file.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "common/FileHelpers.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/KVTPIOFileAccess.h"
#include "store/SaveTransaction.h"
#include "text/lineform/CodePageText.h"

using namespace storeio;

namespace {

// Why a save failed, in the interface language.
std::string failureReason(int error) {
    const MessageTexts& t = MessageTexts::current();
    switch (error) {
    case ENOSPC:
    case EDQUOT: return t.format(3231, "the disk is full");
    case EIO: return t.format(3232, "the device reported an input/output error");
    case EACCES:
    case EPERM:
    case EROFS: return t.format(3207, "permission denied");
    case 0: return t.format(3233, "the system reported an error");
    default: return std::strerror(error);
    }
}

std::string saveUndoneText(const std::string& project, const SaveTransaction& save) {
    const MessageTexts& t = MessageTexts::current();
    const std::string reason = failureReason(save.failureError());
    const std::string journal = CodePageText::shownPath(save.journalPath());
    const std::string what =
        save.failedStep() == SaveTransaction::Step::Journal
            ? t.format(3234, "its save journal %1 could not be written (%2)", {journal, reason})
        : save.failedStep() == SaveTransaction::Step::LeftJournal
            ? t.format(3236, "the save journal %1 that an earlier failed save left could not be removed (%2)",
                       {journal, reason})
            : t.format(3235, "the project file could not be written (%1)", {reason});
    return t.format(3230,
                    "The project %1 was not saved: %2. The file is exactly as it was before this save, and the "
                    "project stays open with all its changes. Free some space on the disk (or clear the fault) and "
                    "save again: the changes will then be saved.",
                    {CodePageText::shownPath(project), what});
}

}  // namespace

void KVTPIO::beginSave(int slot) {
    ProjectSlot* s = slotAt(slot);
    if (!s || !s->inUse) return;
    if (s->saveDepth++ == 0) s->save = std::make_shared<SaveTransaction>(*s);
}

int KVTPIO::endSave(int slot, int result, bool durable) {
    ProjectSlot* s = slotAt(slot);
    if (!s || !s->inUse || !s->save) return result;  // released on the way
    if (--s->saveDepth > 0) return result;
    const std::shared_ptr<SaveTransaction> save = std::move(s->save);
    if (result != rc::OK) {
        // Nothing was written yet.
        save->restoreMarks(*s);
        return result;
    }
    if (!s->file) return rc::OK;
    SaveTransaction::Outcome outcome = SaveTransaction::Outcome::Committed;
    const int r = save->commit(*s, durable, outcome);
    if (r == rc::OK) return rc::OK;
    save->restoreMarks(*s);
    if (r == rc::JOURNAL_BLOCKED) {
        // Nothing was written: the project stays open with its changes.
        const MessageTexts& t = MessageTexts::current();
        const int error = save->journalError();
        const std::string reason = error == EEXIST ? t.format(3206, "a file, folder or link of that name is in the way")
                                   : error == EACCES || error == EPERM ? t.format(3207, "permission denied")
                                                                       : std::string(std::strerror(error));
        const std::string text = t.format(3205,
                                          "The project %1 was not saved: its save journal %2 cannot be created (%3). "
                                          "Nothing was written; the project stays open with its changes.",
                                          {CodePageText::shownPath(s->path), CodePageText::shownPath(save->journalPath()), reason});
        MessageSink::current().show(text, programTitle(), MessageIcon::Warning);
        return r;
    }
    if (outcome == SaveTransaction::Outcome::RolledBack && !s->newCopy) {
        // The file is exactly as before this save: nothing of the changes is
        // lost, and saving again once the fault is cleared stores them all.
        MessageSink::current().show(saveUndoneText(s->path, *save), programTitle(), MessageIcon::Warning);
        return rc::SAVE_UNDONE;
    }
    if (outcome == SaveTransaction::Outcome::Hot) {
        const std::string text = "The project " + CodePageText::shownPath(s->path) +
                                 " could not be saved, and the changes already written could not be taken back. "
                                 "It has been closed; opening it again restores it as it was last saved.";
        releaseSlot(slot);
        MessageSink::current().show(text, programTitle(), MessageIcon::Warning);
    } else if (save->hasWholeRecord()) {
        releaseAfterWriteFailure(slot);
    }
    return r;
}

int KVTPIO::useScratchCopy(ProjectSlot& s) {
    if (!s.file || s.openMode != 1 || !s.scratchCopy.empty()) return rc::OK;
    const std::string name = makeTempFileName("prj", ".spp");
    const std::string local = name.empty() ? std::string() : localPath(name);
    if (local.empty()) return rc::WRITE_FAILED;
    auto copy = std::make_unique<FileHandle>();
    if (copy->open(local, FileHandle::modeCreate | FileHandle::modeReadWrite | FileHandle::shareExclusive |
                              FileHandle::typeBinary) != 0) {
        deleteFile(local);
        return rc::WRITE_FAILED;
    }
    std::uint64_t length = 0;
    int r = fileLength(*s.file, length);
    std::string chunk;
    for (std::uint64_t at = 0; r == rc::OK && at < length; at += chunk.size()) {
        chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length - at, 1u << 20)));
        r = readAt(*s.file, at, chunk.data(), chunk.size());
        if (r == rc::OK) r = writeAt(*copy, at, chunk.data(), chunk.size());
    }
    if (r != rc::OK) {
        copy.reset();
        deleteFile(local);
        return rc::WRITE_FAILED;
    }
    s.file = std::move(copy);
    s.scratchCopy = local;
    return rc::OK;
}

int KVTPIO::storeWrite(ProjectSlot& s, std::uint64_t offset, const void* bytes, std::size_t count,
                       bool wholeRecord) {
    // A read-only project's edits are kept with the project (Save As takes
    // them to a new file), never written to its own file.
    if (const int r = useScratchCopy(s); r != rc::OK) return r;
    if (s.file && s.save) {
        s.save->add(offset, bytes, count, wholeRecord);
        return rc::OK;
    }
    FileHandle* target = recordTarget(s);
    if (!target) return rc::OK;
    if (s.file) {
        // A write of its own: in place with its journal, or an append that
        // a failure cuts off again.
        const int slot = static_cast<int>(&s - slots_.data()) + 1;
        beginSave(slot);
        s.save->add(offset, bytes, count, wholeRecord);
        return endSave(slot, rc::OK);
    }
    return writeAt(*target, offset, bytes, count);
}

void KVTPIO::releaseAfterWriteFailure(int slot) {
    ProjectSlot* s = slotAt(slot);
    if (!s || !s->inUse) return;
    // Appends past the committed length are referred to by nothing on disk;
    // should cutting them fail, they stay as unreachable bytes.
    std::uint64_t length = 0;
    if (s->file && s->openMode != 1 && fileLength(*s->file, length) == rc::OK && length > s->committedLength)
        (void)s->file->truncate(s->committedLength);
    releaseSlot(slot);
}

int KVTPIO::wholeRecordResult(int slot, int result) {
    if (result == rc::OK) return rc::OK;
    // Refused before anything was written, or undone; the marks are back.
    if (result == rc::JOURNAL_BLOCKED || result == rc::SAVE_UNDONE) return result;
    releaseAfterWriteFailure(slot);
    return rc::WRITE_FAILED;
}
