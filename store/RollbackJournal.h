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
// Every journal also holds, as entries whose old and new bytes are the
// same, the bytes beside what the save writes (the rest of each 512-byte
// piece it touches) and the uncovered part of the project header. A write
// torn inside a piece can leave that piece holding neither its old nor its
// new bytes, but it never changes these: they say whether the journal is
// this file's.
//
// A journal is trusted only when it is whole, a plain file (links are not
// followed) owned by the project file's owner or by the user. It belongs to
// the file when the file is at least the committed length long and every
// piece the save does not change holds its old bytes; then it is played
// back, torn pieces and all. The journal is renamed into its name only once
// it is whole and flushed, so a damaged one says nothing about the file and
// is left where it is; one that belongs to another file is kept aside under
// another name and the file left alone. One without such evidence whose
// file holds a piece that is neither old nor new is left where it is and
// the file is not written; so is one beside a file cut below the committed
// length whose bytes agree with it as far as they go (a half-saved file
// whose end is lost cannot be put back).
//
// The earlier form ("KVTJRNL" 0x01; u32 committed length; u32 entry count;
// u32 body size; u64 checksum over the first 20 bytes and the body; per
// entry u32 offset, u32 length, the old bytes) carries nothing to judge the
// file by: it is played back when it is whole and fits the file.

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

    // A journal as this program put it at its name: which file it is and its
    // head (whose checksum covers the rest). Empty when none.
    struct Written {
        std::string path;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::string head;
        bool empty() const { return path.empty(); }
    };

    // Writes the journal through a side file put into place exclusively
    // (never over anything at the name, never through a link), with the
    // project file's mode and owner, flushed with its folder. Nothing is left
    // behind on failure. 0, rc::JOURNAL_BLOCKED when the journal cannot be
    // created at all, or rc::WRITE_FAILED (either way the reason's errno in
    // *error). *written names the journal once it is at its name; after a
    // failure it still does when the journal could not be taken away again.
    static int write(const std::string& journalPath, const FileHandle& project, std::uint32_t committedLength,
                     const std::vector<Entry>& entries, int* error = nullptr, Written* written = nullptr);

    enum class Found {
        None,          // no journal
        Hot,           // whole, of this form, and the project owner's or the user's
        Damaged,       // cut short, emptied, a byte changed: not readable as a whole journal
        OldForm,       // whole, of the earlier form (entries without new-byte hashes)
        OldMisfit,     // of the earlier form, whole, but longer than the file it stands beside
        NotAFile,      // a link, a folder or anything else but a plain file
        ForeignOwner,  // a plain file of another owner
        Foreign,       // whole, but the file holds bytes the save never wrote
        Undecided,     // whole, the file holds a torn piece, and nothing else tells whose it is
        Cut,           // whole, the file shorter than the committed length but as the journal says up to its end
    };
    // Reads the journal. owner: the project file's owner.
    static Found read(const std::string& journalPath, std::uint32_t owner, std::uint32_t& committedLength,
                      std::vector<Entry>& entries);

    // Whether the file is the one the journal was written for (see above):
    // Hot, Foreign, Undecided, or Cut for a file cut short whose bytes
    // agree with the journal as far as they go.
    static Found judge(FileHandle& project, std::uint32_t committedLength, const std::vector<Entry>& entries);

    // Puts the old bytes back, cuts the file to `length` and flushes it:
    // 0 or rc::WRITE_FAILED.
    static int restore(FileHandle& project, const std::vector<Entry>& entries, std::uint64_t length);

    // Removes the journal and makes that durable: 0 or rc::NOT_REMOVED.
    static int remove(const std::string& journalPath);
    // Removes a journal this program wrote when its name still holds it as
    // written: 0 (also when it is gone), rc::NOT_REMOVED (the errno in
    // *error), or rc::JOURNAL_BLOCKED when something else stands there.
    static int removeWritten(const Written& journal, int* error = nullptr);

    // Renames the journal to a free name beside it ("-journal.kept",
    // "-journal.kept2", ...): 0 and the name, or rc::NOT_REMOVED.
    static int keepAside(const std::string& journalPath, std::string& keptPath);

    struct Recovery {
        Found found = Found::None;
        std::string journal;  // its path
        std::string kept;     // where a foreign journal was put
        bool busy = false;    // another program holds the file for writing
        std::uint32_t journalOwner = 0;  // the owner of what stands at the journal's name
    };
    // Before a project is opened. A trusted journal that belongs to the file
    // is played back (the file opened for writing, exclusively, meanwhile);
    // one of another file is kept aside (0, with `kept` set). 0 when the
    // file may now be read; rc::JOURNAL_UNTRUSTED for a journal that is
    // damaged, not a plain file, of another owner, of the earlier form and
    // too long for the file, beside a file cut short, or undecided (left as
    // it is: the file may be
    // read, not written); rc::OPEN_FAILED
    // when a journal cannot be played back now (the file read-only, or in
    // use: `busy`), rc::WRITE_FAILED or rc::NOT_REMOVED when playing it back
    // failed: the journal stays.
    static int recover(const std::string& localProjectPath, Recovery& what);

    // Side files a save of this project left behind when it was stopped
    // (".<name>-journal.XXXXXX", ".<name>.XXXXXX" beside it) that are the
    // user's and that no one holds open: removed.
    static void removeLeftovers(const std::string& localProjectPath);
};
