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
// Layout (little-endian): "KVTJRNL" 0x02; u32 committed length; u32 entry
// count; u32 body size; u32 zero; u64 checksum (FNV-1a over the first 24
// bytes and the body); then the body, per entry: u32 offset, u32 length, a
// u64 FNV-1a hash of the bytes the save writes there for each 512-byte
// piece of the file the entry covers, then the bytes the file held before.
//
// A journal is trusted only when it is whole, of this form, a plain file
// (links are not followed) owned by the project file's owner or by the
// user, and when every piece it covers holds either its old bytes or the
// bytes the save writes: then it belongs to this file. The journal is
// renamed into its name only once it is whole and flushed, so a damaged one
// says nothing about the file and is left where it is; one that belongs to
// another file (or is of the earlier form, which cannot tell) is kept aside
// under another name and the file left alone.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileHandle.h"

class RollbackJournal {
public:
    struct Entry {
        std::uint32_t offset = 0;
        std::string bytes;  // what the file held there before
        std::string after;  // what the save writes there (same length)
        std::vector<std::uint64_t> afterHashes;  // as read back: one per piece
    };

    // The journal beside a project file (by its local path; links followed).
    static std::string pathFor(const std::string& localProjectPath);

    // Writes the journal through a side file put into place exclusively
    // (never over anything at the name, never through a link), with the
    // project file's mode and owner, flushed with its folder. Nothing is left
    // behind on failure. 0, rc::JOURNAL_BLOCKED when the journal cannot be
    // created at all, or rc::WRITE_FAILED (either way the reason's errno in
    // *error).
    static int write(const std::string& journalPath, const FileHandle& project, std::uint32_t committedLength,
                     const std::vector<Entry>& entries, int* error = nullptr);

    enum class Found {
        None,          // no journal
        Hot,           // whole, of this form, and the project owner's or the user's
        Damaged,       // cut short, emptied, a byte changed: not readable as a whole journal
        OldForm,       // of the earlier form, which cannot tell whose file it is
        NotAFile,      // a link, a folder or anything else but a plain file
        ForeignOwner,  // a plain file of another owner
        Foreign,       // whole, but the file holds neither its old nor its new bytes
    };
    // Reads the journal. owner: the project file's owner.
    static Found read(const std::string& journalPath, std::uint32_t owner, std::uint32_t& committedLength,
                      std::vector<Entry>& entries);

    // True when every piece the entries cover holds its old or its new bytes
    // and the file is at least committedLength long.
    static bool belongsTo(FileHandle& project, std::uint32_t committedLength, const std::vector<Entry>& entries);

    // Puts the old bytes back, cuts the file to `length` and flushes it:
    // 0 or rc::WRITE_FAILED.
    static int restore(FileHandle& project, const std::vector<Entry>& entries, std::uint64_t length);

    // Removes the journal and makes that durable: 0 or rc::NOT_REMOVED.
    static int remove(const std::string& journalPath);

    // Renames the journal to a free name beside it ("-journal.kept",
    // "-journal.kept2", ...): 0 and the name, or rc::NOT_REMOVED.
    static int keepAside(const std::string& journalPath, std::string& keptPath);

    struct Recovery {
        Found found = Found::None;
        std::string journal;  // its path
        std::string kept;     // where a foreign journal was put
        bool busy = false;    // another program holds the file for writing
    };
    // Before a project is opened. A trusted journal that belongs to the file
    // is played back (the file opened for writing, exclusively, meanwhile);
    // one of another file or of the earlier form is kept aside (0, with
    // `kept` set). 0 when the file may now be read; rc::JOURNAL_UNTRUSTED
    // for a journal that is damaged, not a plain file or of another owner
    // (left as it is: the file may be read, not written); rc::OPEN_FAILED
    // when a journal cannot be played back now (the file read-only, or in
    // use: `busy`), rc::WRITE_FAILED or rc::NOT_REMOVED when playing it back
    // failed: the journal stays.
    static int recover(const std::string& localProjectPath, Recovery& what);

    // Side files a save of this project left behind when it was stopped
    // (".<name>-journal.XXXXXX", ".<name>.XXXXXX" beside it) that are the
    // user's and that no one holds open: removed.
    static void removeLeftovers(const std::string& localProjectPath);
};
