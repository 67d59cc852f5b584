#include "store/SaveTransaction.h"

#include <algorithm>

#include "common/FileHelpers.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIOFileAccess.h"
#include "store/RollbackJournal.h"

SaveTransaction::SaveTransaction(const ProjectSlot& slot)
    : endOfData_(slot.endOfData),
      divisionCount_(slot.divisions ? slot.divisions->count : 0),
      eventCount_(slot.events ? slot.events->count : 0),
      headerChanged_(slot.headerChanged) {
    if (slot.events)
        eventsChanged_.assign(slot.events->changed.begin(), slot.events->changed.begin() + slot.events->count);
    if (slot.divisions)
        for (int d = 1; d <= slot.divisions->count; ++d) {
            const DivisionState& s = *slot.divisions->stateOf(d);
            divisions_.push_back({s.blockChanged, s.linkChanged, s.countChanged, s.recordChanged});
        }
}

void SaveTransaction::add(std::uint64_t offset, const void* bytes, std::size_t count, bool wholeRecord) {
    writes_.push_back({offset, std::string(static_cast<const char*>(bytes), count)});
    wholeRecord_ = wholeRecord_ || wholeRecord;
}

void SaveTransaction::restoreMarks(ProjectSlot& slot) const {
    // Blocks appended by the operation are not in the file.
    slot.endOfData = endOfData_;
    while (slot.divisions && slot.divisions->count > divisionCount_) slot.divisions->dropLastDivision();
    while (slot.events && slot.events->count > eventCount_) {
        const auto i = static_cast<std::size_t>(--slot.events->count);
        slot.events->block[i].reset();
        slot.events->offset[i] = 0;
        slot.events->changed[i] = 0;
    }
    slot.headerChanged = slot.headerChanged || headerChanged_;
    for (std::size_t i = 0; i < eventsChanged_.size() && i < slot.events->changed.size(); ++i)
        slot.events->changed[i] = slot.events->changed[i] || eventsChanged_[i];
    for (std::size_t i = 0; i < divisions_.size(); ++i) {
        DivisionState* s = slot.divisions->stateOf(static_cast<int>(i + 1));
        if (!s) break;
        const DivisionMarks& m = divisions_[i];
        s->blockChanged = s->blockChanged || m.block;
        s->linkChanged = s->linkChanged || m.link;
        s->countChanged = s->countChanged || m.count;
        for (std::size_t n = 0; n < m.records.size(); ++n)
            s->recordChanged[n] = s->recordChanged[n] || m.records[n];
    }
}

std::vector<SaveTransaction::Write> SaveTransaction::joinedWrites() const {
    std::vector<std::size_t> order(writes_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return writes_[a].offset < writes_[b].offset; });
    std::vector<Write> joined;
    for (std::size_t i : order) {
        const Write& w = writes_[i];
        if (!joined.empty() && w.offset < joined.back().offset + joined.back().bytes.size()) {
            Write& last = joined.back();
            const std::uint64_t end = std::max<std::uint64_t>(last.offset + last.bytes.size(), w.offset + w.bytes.size());
            last.bytes.resize(static_cast<std::size_t>(end - last.offset));
        } else {
            joined.push_back({w.offset, std::string(w.bytes.size(), '\0')});
        }
    }
    // Every byte of a joined range is covered; the writes land in their order.
    for (Write& j : joined)
        for (const Write& w : writes_) {
            if (w.offset < j.offset || w.offset + w.bytes.size() > j.offset + j.bytes.size()) continue;
            j.bytes.replace(static_cast<std::size_t>(w.offset - j.offset), w.bytes.size(), w.bytes);
        }
    return joined;
}

namespace {

// Whether the file holds the old bytes of every entry (read back after a
// failed restore: a device that fails part way may still have taken them).
bool holdsOldBytes(FileHandle& file, const std::vector<RollbackJournal::Entry>& entries) {
    std::string now;
    for (const RollbackJournal::Entry& e : entries) {
        now.assign(e.bytes.size(), '\0');
        if (storeio::readAt(file, e.offset, now.data(), now.size()) != rc::OK || now != e.bytes) return false;
    }
    return true;
}

}  // namespace

int SaveTransaction::commit(ProjectSlot& slot, bool durable, Outcome& outcome) {
    outcome = Outcome::RolledBack;
    writes_ = joinedWrites();
    FileHandle& file = *slot.file;
    std::uint64_t startLength = 0;
    if (storeio::fileLength(file, startLength) != rc::OK) return rc::SEEK_FAILED;
    const bool grown = startLength > slot.committedLength;
    if (writes_.empty() && !(durable && grown)) {
        outcome = Outcome::Committed;
        return rc::OK;
    }
    // A journal an earlier save of this session left at its name goes
    // first; while it cannot, nothing is written.
    if (!slot.leftJournal.empty()) {
        journalPath_ = slot.leftJournal.path;
        // What was put back reaches the disk before the journal that can
        // put it back goes.
        failureError_ = file.flush();
        if (failureError_ != 0 ||
            RollbackJournal::removeWritten(slot.leftJournal, &failureError_) == rc::NOT_REMOVED) {
            failedStep_ = Step::LeftJournal;
            return rc::WRITE_FAILED;
        }
        slot.leftJournal = {};
    }

    // The old bytes of the committed part each write covers, read before
    // anything is written; entryOf[i] names write i's entry, or none.
    // The file written: a read-only project's edits go to its scratch copy,
    // and so does their journal, never beside the project's own file.
    const std::string writtenFile = slot.scratchCopy.empty() ? localPath(slot.path) : slot.scratchCopy;
    std::vector<RollbackJournal::Entry> entries;
    std::vector<int> entryOf(writes_.size(), -1);
    for (std::size_t i = 0; i < writes_.size(); ++i) {
        const Write& w = writes_[i];
        if (w.offset >= slot.committedLength) continue;
        const std::uint64_t end = std::min<std::uint64_t>(w.offset + w.bytes.size(), slot.committedLength);
        RollbackJournal::Entry e;
        e.offset = static_cast<std::uint32_t>(w.offset);
        e.bytes.assign(static_cast<std::size_t>(end - w.offset), '\0');
        e.after = w.bytes.substr(0, e.bytes.size());
        if (const int r = storeio::readAt(file, w.offset, e.bytes.data(), e.bytes.size()); r != rc::OK) return r;
        entryOf[i] = static_cast<int>(entries.size());
        entries.push_back(std::move(e));
    }
    std::string journal;
    RollbackJournal::Written written;
    if (!entries.empty()) {
        journal = RollbackJournal::pathFor(writtenFile);
        journalPath_ = journal;
        if (const int r = RollbackJournal::write(journal, file, slot.committedLength, entries, &journalError_,
                                                 &written);
            r != rc::OK) {
            // The project file is not touched yet.
            failedStep_ = Step::Journal;
            failureError_ = journalError_;
            slot.leftJournal = written;
            return r;
        }
    }

    // Puts back what the first `attempted` writes touched and what grew.
    const auto rollBack = [&](std::size_t attempted, int code, Step step = Step::ProjectFile, int error = 0) {
        failedStep_ = step;
        failureError_ = error;
        std::vector<RollbackJournal::Entry> touched;
        for (std::size_t i = 0; i < attempted; ++i)
            if (entryOf[i] >= 0) touched.push_back(entries[static_cast<std::size_t>(entryOf[i])]);
        // What lies past the committed length is referred to by nothing on
        // disk: cutting it may fail without the file being other than it was.
        const bool restored = RollbackJournal::restore(file, touched, startLength) == rc::OK;
        if (!restored && !holdsOldBytes(file, touched)) {
            outcome = Outcome::Hot;
        } else if (!journal.empty() && (!restored || RollbackJournal::remove(journal) != rc::OK)) {
            // The file holds what it held (maybe not yet on the disk): the
            // journal stays until the next save has flushed the file.
            slot.leftJournal = written;
        }
        return code;
    };

    for (std::size_t i = 0; i < writes_.size(); ++i) {
        const Write& w = writes_[i];
        if (storeio::seekTo(file, w.offset) != rc::OK) return rollBack(i, rc::SEEK_FAILED);
        std::size_t written = 0;
        if (const int e = file.write(w.bytes.data(), w.bytes.size(), &written); e != 0)
            return rollBack(written > 0 ? i + 1 : i, rc::WRITE_FAILED, Step::ProjectFile, e);
    }
    if (!journal.empty() || durable)
        if (const int e = file.flush(); e != 0) return rollBack(writes_.size(), rc::WRITE_FAILED, Step::ProjectFile, e);
    if (!journal.empty() && RollbackJournal::remove(journal) != rc::OK)
        return rollBack(writes_.size(), rc::WRITE_FAILED, Step::Journal);
    outcome = Outcome::Committed;
    // What an earlier save of this project left when it was stopped.
    if (!journal.empty()) RollbackJournal::removeLeftovers(writtenFile);
    return rc::OK;
}
