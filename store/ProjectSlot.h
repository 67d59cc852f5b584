#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "common/SectionCode.h"
#include "platform/FileHandle.h"
#include "store/DivisionTable.h"
#include "store/EventTable.h"
#include "store/ProjectHeader.h"
#include "store/RollbackJournal.h"

class SaveTransaction;

// One open project in the project table. A default-constructed slot is an
// unused one.
struct ProjectSlot {
    std::uint8_t inUse = 0;
    std::uint8_t headerChanged = 0;   // write the header at the next header write
    std::uint8_t autoSave = 0;        // write each change as soon as it closes
    codenum linkReturnCode = kNoSection;  // entry to resume after while a walk passes through
    std::uint16_t linkUseCount = 0;   // linked-project entries of other projects using this slot
    std::int32_t openMode = 0;        // 1 read, 2 write, 3 write if possible; 0 created
    std::unique_ptr<ProjectHeader> header;
    std::unique_ptr<DivisionTable> divisions;
    std::unique_ptr<EventTable> events;
    std::uint32_t endOfData = 0;        // where the next appended record goes
    std::uint32_t committedLength = 0;  // the file is consistent up to here
    std::uint8_t isTemporary = 0;       // file deleted on close; never saved under the user's name
    std::unique_ptr<FileHandle> file;   // null for a project kept only in memory
    FileHandle* archive = nullptr;      // target of Save As while it writes; not owned
    std::string path;
    // Read as it stands over a journal that was not played back: why (the
    // file may be half-saved); empty otherwise.
    std::string journalProblem;
    // A project whose file cannot be written is edited in memory: what it
    // appends goes to this private copy of its file (local path), deleted
    // with the slot. Empty until the first append.
    std::string scratchCopy;
    std::uint16_t lineBasis = 0;        // editor's characters per line while an edit is stored; 0 = 66
    // The writes of the store operation under way, made all or nothing when
    // its outermost level ends (store/SaveTransaction.h).
    std::shared_ptr<SaveTransaction> save;
    int saveDepth = 0;
    // A journal of a failed save that could not be removed, the file put
    // back as it was: removed before the next save writes anything.
    RollbackJournal::Written leftJournal;
    // Save As is writing this slot's new file: a failure drops the slot.
    std::uint8_t newCopy = 0;
};
