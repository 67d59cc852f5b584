#pragma once
// The rollback journal of a project file: before a save overwrites bytes of
// the committed file in place, their old contents and the committed length
// are written to "<project file>-journal" beside it and made durable. The
// journal is removed once the save's writes and the flush of the project
// file have succeeded; that removal is the commit point. A journal that is
// still there when the project is opened (a save that did not finish) is
// played back first: old bytes restored, the file cut to the committed
// length.
//
// Layout (little-endian): "KVTJRNL" 0x01; u32 committed length; u32 entry
// count; u32 body size; u64 checksum (FNV-1a over the first 20 bytes and the
// body); then the body: per entry u32 offset, u32 length, the bytes. A
// journal whose size, checksum or entries do not agree was cut short while
// it was written: the project file was not touched yet, and the journal is
// ignored.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileHandle.h"

class RollbackJournal {
public:
    struct Entry {
        std::uint32_t offset = 0;
        std::string bytes;  // what the file held there before
    };

    // The journal beside a project file (by its local path; links followed).
    static std::string pathFor(const std::string& localProjectPath);

    // Writes the journal through a side file renamed into place, with the
    // project file's mode and owner, flushed with its folder. Nothing is
    // left behind on failure. 0 or rc::OPEN_FAILED / rc::WRITE_FAILED.
    static int write(const std::string& journalPath, const FileHandle& project, std::uint32_t committedLength,
                     const std::vector<Entry>& entries);

    enum class Found { None, Hot, CutShort };
    // Reads the journal: None when there is none, CutShort when it is not
    // whole (or does not fit a file of projectLength bytes).
    static Found read(const std::string& journalPath, std::uint64_t projectLength, std::uint32_t& committedLength,
                      std::vector<Entry>& entries);

    // Puts the old bytes back, cuts the file to `length` and flushes it:
    // 0 or rc::WRITE_FAILED.
    static int restore(FileHandle& project, const std::vector<Entry>& entries, std::uint64_t length);

    // Removes the journal and makes that durable: 0 or rc::NOT_REMOVED.
    static int remove(const std::string& journalPath);

    // A hot journal beside the project file is played back (the file opened
    // for writing, exclusively, meanwhile); a journal cut short is removed.
    // 0 when the file may now be read; rc::OPEN_FAILED when a hot journal
    // cannot be played back (the file read-only or in use), rc::WRITE_FAILED
    // or rc::NOT_REMOVED when playing it back failed: the journal stays.
    static int recover(const std::string& localProjectPath);
};
