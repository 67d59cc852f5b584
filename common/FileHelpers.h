#pragma once
// Whole-file reads and writes, line lists, temporary names, folders, file
// times, renames and deletes.  Nothing here throws: failures come back as
// the result codes of platform/ResultCodes.h or as false.
//
// Paths may be local or in stored Windows form; the latter are mapped with
// PathMapper::current() (drive letters, ".\", case-insensitive lookup).
// Open flags are FileHandle's (platform/FileHandle.h).
//
// Temporary files live in the private per-user folder (TempFolder).  Unlike
// the runtime's temporary-name function, makeTempFileName creates the file
// it names (empty, exclusively), so the name cannot be raced; pass the
// extension as suffix rather than appending it afterwards.

#include "platform/FileHandle.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

using StringList = std::vector<std::string>;

// Default flags of the helpers.
inline constexpr std::uint32_t kReadFlags = FileHandle::modeRead | FileHandle::shareDenyNone;
inline constexpr std::uint32_t kCreateFlags = FileHandle::modeCreate | FileHandle::modeReadWrite;

// The path as the file system sees it (mapped when in stored form); empty
// when the path is refused.  A refused path gives rc::BAD_ARGUMENT (or false)
// in the helpers below.
std::string localPath(std::string_view path);

// True when the file's status can be read, with its size.
bool fileExists(const std::string& path, std::int64_t* size = nullptr);

// Reads the file, at most maxBytes of it (0: all), into buffer (whose c_str()
// ends the bytes with a NUL; an empty file gives an empty buffer).
// rc::BAD_ARGUMENT no path, rc::FILE_NOT_FOUND missing, rc::OPEN_FAILED,
// rc::READ_FAILED, rc::SHORT_READ fewer bytes than asked.  On failure the
// buffer is left empty.
int readFileToBuffer(const std::string& path, std::string& buffer, std::size_t maxBytes = 0,
                     std::uint32_t openFlags = kReadFlags);

// Empties lines, then appends each line of the text file without its line
// end (LF or CR LF; a Ctrl-Z ends the text, as in the runtime's text mode).
// An empty file gives no lines.  rc::FILE_NOT_FOUND, rc::OPEN_FAILED,
// rc::READ_FAILED.
int readFileLines(const std::string& path, StringList& lines, std::uint32_t openFlags = kReadFlags);

// Writes the bytes.  Without modeCreate the file must exist
// (rc::FILE_NOT_FOUND) and is overwritten from its start.
// rc::FOLDER_NOT_FOUND when its folder is missing, rc::OPEN_FAILED,
// rc::WRITE_FAILED.
int writeBufferToFile(const std::string& path, std::string_view data,
                      std::uint32_t openFlags = kCreateFlags);

// Writes the bytes beside the target ("<name>.~xxxxxxxx.tmp") and renames
// them into place, so the target is either as before or whole.  Without
// replace an existing target stays untouched (rc::MISSING_OR_EXISTS); on any
// failure no temporary file is left.
int writeWholeFile(const std::string& path, std::string_view data, bool replace);

// Writes each line followed by CR LF; codes as writeBufferToFile.
int writeLinesToFile(const std::string& path, const StringList& lines,
                     std::uint32_t openFlags = kCreateFlags);

// buffer = prefix zero bytes reserved for the caller, then each line
// followed by CR LF.  rc::BAD_ARGUMENT (buffer untouched) when the prefix is
// over 1024 bytes.
inline constexpr std::size_t kMaxBufferPrefix = 1024;
int linesToBuffer(std::string& buffer, std::size_t prefix, const StringList& lines);

// Brace counting over lines: balance = openings - closings (held to the
// i16 range); returns the openings.
struct DelimiterCount {
    char opening = '{';
    char closing = '}';
    std::int16_t balance = 0;
};
int countDelimiters(DelimiterCount& delimiters, const StringList& lines);

// Opens the file into `file`, trying again until timeoutMs have passed (the
// other holder may be an editor still closing it).  0; rc::OPEN_FAILED when
// the time ran out; rc::FILE_NOT_FOUND when it does not exist and modeCreate
// is not asked.
inline constexpr int kOpenRetryMs = 2000;
int openFileWithRetry(FileHandle& file, const std::string& path, std::uint32_t openFlags,
                      int timeoutMs = kOpenRetryMs);

// A new, empty, exclusively created file in the temporary folder:
// prefix (default "kvp") + random characters + suffix.  Empty when no name
// could be made.
std::string makeTempFileName(std::string_view prefix = {}, std::string_view suffix = {});

// The temporary folder with a trailing '/', empty when unusable.
std::string getTempFolder();

bool deleteFile(const std::string& path);

// Fails, as on Windows, when the new name already exists.
bool renameFile(const std::string& oldPath, const std::string& newPath);

// Creates the folder part of path (the text after its last separator is a
// file name, or empty), parents first.  1 when the folder exists afterwards,
// 0 on failure (also when a file stands where a folder is needed).
int createFolderPath(const std::string& path);

// Sets the file's modification and access times (Linux keeps no creation
// time).  False when the file is missing or the times cannot be set.
bool setFileTime(const std::string& path, std::time_t time);
