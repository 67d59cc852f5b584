#pragma once
// Result codes shared by every library: the store, the file helpers, the
// settings and database wrappers and their callers.
// Every operation returns 0 for success or one of these negative values.

namespace rc {
inline constexpr int OK = 0;
inline constexpr int OPENED_READ_ONLY = -11;      // project opened read-only
inline constexpr int DAMAGED_OLD_RECORD = -12;    // damaged old-generation record
inline constexpr int NOT_CHUNK_FILE = -13;        // not a chunk file
inline constexpr int NO_FREE_SLOT = -19;          // all 8 project slots in use
inline constexpr int NO_STORED_TEXT = -21;        // section has no stored text
inline constexpr int SECTION_OPEN = -22;          // section already open
inline constexpr int SECTION_NOT_OPEN = -23;      // section not open
inline constexpr int ALREADY_RETIRED = -24;       // version already retired
inline constexpr int NO_ROOM = -29;               // no room: 64 divisions in use
inline constexpr int NOT_PROJECT_FILE = -31;      // not a project file or record
inline constexpr int NEWER_VERSION = -32;         // project of a newer version
inline constexpr int SLOT_UNUSED = -33;           // project slot unused
inline constexpr int NO_TRANSACTION = -34;        // no transaction open
inline constexpr int FILE_NOT_FOUND = -40;        // status cannot be read
inline constexpr int NO_TEMP_NAME = -41;          // no file name could be formed
inline constexpr int MISSING_OR_EXISTS = -42;     // missing, or target exists
inline constexpr int NOTHING_TO_REPLACE = -43;    // file to be replaced missing
inline constexpr int OPEN_FAILED = -48;           // open or create failed
inline constexpr int FOLDER_NOT_FOUND = -49;      // folder of the path missing
inline constexpr int SEEK_FAILED = -52;
inline constexpr int READ_FAILED = -53;
inline constexpr int SHORT_READ = -54;            // short read or empty file
inline constexpr int WRITE_FAILED = -55;
inline constexpr int NOT_REMOVED = -58;           // temp or target not removed
inline constexpr int BAD_ARGUMENT = -59;
inline constexpr int DAMAGED_DIVISIONS = -64;     // opened with damaged division data
inline constexpr int TEXT_TOO_SHORT = -73;        // text too short for a master
inline constexpr int JOURNAL_UNTRUSTED = -86;     // a save journal that cannot be trusted: not opened to write
inline constexpr int JOURNAL_BLOCKED = -87;       // the save journal cannot be created: nothing written
inline constexpr int FILE_IN_USE = -88;           // another program holds the file for writing
inline constexpr int SAVE_UNDONE = -89;           // a save failed and the file is as before: the project stays open
inline constexpr int REFUSED_TOLD = -90;          // not stored; the user was told why or chose so
}  // namespace rc
