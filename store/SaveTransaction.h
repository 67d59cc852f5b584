#pragma once
// The writes one store operation makes to a project file, carried out all
// or nothing. Writes are collected while the operation runs; at its end the
// old bytes of everything that overwrites the committed part of the file go
// to the rollback journal (store/RollbackJournal.h), then the writes are
// made and the file is flushed, then the journal is removed. A failure on
// the way puts the file back as it was when the operation began; when its
// journal cannot be removed then (or the file not flushed), it is the
// slot's leftJournal, removed before the next save writes anything.
//
// The change marks of the project (header, event blocks, divisions and
// section records) and its extents (where the next record goes, how many
// divisions and event blocks it has) are remembered when the operation
// begins, so that a failed operation can mark again what it did not store
// and drop the blocks it added.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/ProjectSlot.h"

class SaveTransaction {
public:
    explicit SaveTransaction(const ProjectSlot& slot);

    void add(std::uint64_t offset, const void* bytes, std::size_t count, bool wholeRecord);
    bool hasWholeRecord() const { return wholeRecord_; }

    enum class Outcome {
        Committed,   // every write made and durable
        RolledBack,  // failed; the file is as it was (a journal that could not be removed is the slot's leftJournal)
        Hot,         // failed, and putting the file back failed: the journal stays
    };
    // durable: the operation commits the file's length, so what was appended
    // before it is flushed too. 0, or the failure's code.
    int commit(ProjectSlot& slot, bool durable, Outcome& outcome);

    // Marks again what was marked changed when the operation began, and
    // puts the extents back as they were then.
    void restoreMarks(ProjectSlot& slot) const;

    // After rc::JOURNAL_BLOCKED: the journal's path and the errno value that
    // kept it from being created.
    const std::string& journalPath() const { return journalPath_; }
    int journalError() const { return journalError_; }

    // After a failed commit: which file failed and the errno value (0 when
    // not known).
    enum class Step { None, Journal, LeftJournal, ProjectFile };
    Step failedStep() const { return failedStep_; }
    int failureError() const { return failureError_; }

private:
    struct Write {
        std::uint64_t offset;
        std::string bytes;
    };
    struct DivisionMarks {
        std::int32_t block, link, count;
        std::array<std::int32_t, 64> records;
    };

    // The writes with overlapping ones joined, later bytes over earlier,
    // so that each byte of the file is written once.
    std::vector<Write> joinedWrites() const;

    std::vector<Write> writes_;
    std::string journalPath_;
    int journalError_ = 0;
    Step failedStep_ = Step::None;
    int failureError_ = 0;
    bool wholeRecord_ = false;
    std::uint32_t endOfData_ = 0;
    int divisionCount_ = 0;
    int eventCount_ = 0;
    std::uint8_t headerChanged_ = 0;
    std::vector<std::int32_t> eventsChanged_;
    std::vector<DivisionMarks> divisions_;
};
