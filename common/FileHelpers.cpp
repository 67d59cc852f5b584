/*
 * Reads, writes, renames and stamps files, turning the caller's paths into local ones first and
 * refusing a path that comes out empty. The readers share openExisting and the plain writers share
 * writeBytes, so each group reports the same codes. writeWholeFile goes its own way: it fills a
 * temporary file beside the target, flushes it and renames it into place. The int results are rc
 * codes, except that createFolderPath returns 1 or 0 and countDelimiters returns a count.
 */
#include "common/FileHelpers.h"

#include "platform/FileHandle.h"
#include "platform/PathMapper.h"
#include "platform/ResultCodes.h"
#include "platform/TempFolder.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

// Ends a text in the DOS manner; readFileLines drops it and what follows.
constexpr char kCtrlZ = '\x1A';

bool statOf(const std::string& local, struct stat& st) {
    // A stat that fails for whatever reason counts as absent, so a file in a folder that may not
    // be searched is also reported as not found.
    return !local.empty() && ::stat(local.c_str(), &st) == 0;
}

bool exists(const std::string& local) {
    struct stat st {};
    return statOf(local, st);
}

// Opens for writing and writes; the codes of writeBufferToFile.
int writeBytes(const std::string& path, std::string_view data, std::uint32_t openFlags) {
    const std::string local = localPath(path);
    if (local.empty())
        return rc::BAD_ARGUMENT;
    const bool create = (openFlags & FileHandle::modeCreate) != 0;
    if (!create && !exists(local))
        return rc::FILE_NOT_FOUND;
    FileHandle file;
    if (const int error = file.open(local, openFlags); error != 0) {
        // With modeCreate a missing file is no error, so these codes point to the folder; without
        // it, the file went away after the check above.
        if (error == ENOENT || error == ENOTDIR)
            return create ? rc::FOLDER_NOT_FOUND : rc::FILE_NOT_FOUND;
        return rc::OPEN_FAILED;
    }
    if (file.write(data.data(), data.size()) != 0)
        return rc::WRITE_FAILED;
    // A close can be the first to report that the data did not land.
    if (file.close() != 0)
        return rc::WRITE_FAILED;
    return rc::OK;
}

// Opens an existing file for reading; the codes shared by the readers.
int openExisting(const std::string& path, FileHandle& file, std::uint32_t openFlags) {
    const std::string local = localPath(path);
    if (local.empty())
        return rc::BAD_ARGUMENT;
    if (!exists(local))
        return rc::FILE_NOT_FOUND;
    if (file.open(local, openFlags) != 0)
        return rc::OPEN_FAILED;
    return rc::OK;
}

}  // namespace

std::string localPath(std::string_view path) { return PathMapper::current().toLocal(path); }

bool fileExists(const std::string& path, std::int64_t* size) {
    struct stat st {};
    if (!statOf(localPath(path), st))
        return false;
    if (size)
        *size = st.st_size;
    return true;
}

int readFileToBuffer(const std::string& path, std::string& buffer, std::size_t maxBytes,
                     std::uint32_t openFlags) {
    // Cleared first and filled only after a complete read, so a failure leaves the buffer empty
    // rather than half filled.
    buffer.clear();
    if (path.empty())
        return rc::BAD_ARGUMENT;
    FileHandle file;
    if (const int r = openExisting(path, file, openFlags); r != rc::OK)
        return r;
    std::int64_t size = 0;
    if (file.size(size) != 0 || size < 0)
        return rc::READ_FAILED;
    // maxBytes 0 means the whole file. For a file of 1000 bytes, a maxBytes of 256 asks for 256
    // and one of 4096 for 1000.
    std::size_t asked = static_cast<std::size_t>(size);
    if (maxBytes != 0 && maxBytes < asked)
        asked = maxBytes;
    try {
        std::string data(asked, '\0');
        std::size_t got = 0;
        if (file.read(data.data(), asked, got) != 0)
            return rc::READ_FAILED;
        // The file can shrink between the size query and the read.
        if (got < asked)
            return rc::SHORT_READ;
        buffer = std::move(data);
    } catch (const std::bad_alloc&) {
        return rc::READ_FAILED;
    } catch (const std::length_error&) {
        return rc::READ_FAILED;
    }
    return rc::OK;
}

int readFileLines(const std::string& path, StringList& lines, std::uint32_t openFlags) {
    lines.clear();
    FileHandle file;
    if (const int r = openExisting(path, file, openFlags); r != rc::OK)
        return r;
    try {
        std::string text;
        char chunk[65536];
        for (;;) {
            std::size_t got = 0;
            if (file.read(chunk, sizeof chunk, got) != 0) {
                lines.clear();
                return rc::READ_FAILED;
            }
            text.append(chunk, got);
            // A chunk not filled marks the end; a file of exactly 65536 bytes takes a second read
            // that brings 0.
            if (got < sizeof chunk)
                break;
        }
        if (const std::size_t end = text.find(kCtrlZ); end != std::string::npos)
            text.resize(end);
        std::size_t start = 0;
        // "a\r\nb" gives "a" and "b". A final line end adds no empty line, and a last line without
        // "\n" keeps a trailing "\r".
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            const bool terminated = end != std::string::npos;
            if (!terminated)
                end = text.size();
            std::size_t lineEnd = end;
            // lineEnd > start keeps the test inside this line; for an empty line the byte before
            // belongs to the previous one, or lies before the text.
            if (terminated && lineEnd > start && text[lineEnd - 1] == '\r')
                --lineEnd;
            lines.emplace_back(text, start, lineEnd - start);
            start = end + 1;
        }
    } catch (const std::bad_alloc&) {
        lines.clear();
        return rc::READ_FAILED;
    }
    return rc::OK;
}

int writeBufferToFile(const std::string& path, std::string_view data, std::uint32_t openFlags) {
    return writeBytes(path, data, openFlags);
}

// The text is joined in memory before the file is opened, so running out of memory leaves an
// existing file as it was.
int writeLinesToFile(const std::string& path, const StringList& lines, std::uint32_t openFlags) {
    std::string text;
    try {
        std::size_t total = 0;
        for (const std::string& line : lines)
            total += line.size() + 2;
        text.reserve(total);
        for (const std::string& line : lines) {
            text += line;
            text += "\r\n";
        }
    } catch (const std::bad_alloc&) {
        return rc::WRITE_FAILED;
    }
    return writeBytes(path, text, openFlags);
}

// Leaves prefix NUL bytes at the front for the caller to fill: prefix 4 and the one line "ab" give
// 8 bytes, the last two "\r\n".
int linesToBuffer(std::string& buffer, std::size_t prefix, const StringList& lines) {
    if (prefix > kMaxBufferPrefix)
        return rc::BAD_ARGUMENT;
    try {
        std::size_t total = prefix;
        for (const std::string& line : lines)
            total += line.size() + 2;
        // Built aside and moved in at the end, so the caller's buffer keeps its old content on
        // failure.
        std::string out;
        out.reserve(total);
        out.assign(prefix, '\0');
        for (const std::string& line : lines) {
            out += line;
            out += "\r\n";
        }
        buffer = std::move(out);
    } catch (const std::bad_alloc&) {
        return rc::WRITE_FAILED;
    }
    return rc::OK;
}

// Returns the number of openings and stores openings minus closings: "((a)" returns 2 with balance
// 1. Order is not looked at, so ")(" balances to 0. If both delimiters are the same character, it
// counts as an opening only.
int countDelimiters(DelimiterCount& delimiters, const StringList& lines) {
    std::int64_t openings = 0;
    std::int64_t closings = 0;
    for (const std::string& line : lines)
        for (char c : line) {
            if (c == delimiters.opening)
                ++openings;
            else if (c == delimiters.closing)
                ++closings;
        }
    // A wrapped 16-bit balance could pass an unbalanced text as balanced.
    std::int64_t balance = openings - closings;
    // Held at the 16-bit limits: 40000 openings without a closing give 32767.
    if (balance > INT16_MAX)
        balance = INT16_MAX;
    else if (balance < INT16_MIN)
        balance = INT16_MIN;
    delimiters.balance = static_cast<std::int16_t>(balance);
    return openings > INT_MAX ? INT_MAX : static_cast<int>(openings);
}

int openFileWithRetry(FileHandle& file, const std::string& path, std::uint32_t openFlags,
                      int timeoutMs) {
    // Whatever the handle held is closed first, even if the path is then refused.
    file.close();
    const std::string local = localPath(path);
    if (local.empty())
        return rc::BAD_ARGUMENT;
    const bool create = (openFlags & FileHandle::modeCreate) != 0;
    if (!create && !exists(local))
        return rc::FILE_NOT_FOUND;
    using Clock = std::chrono::steady_clock;
    // A timeout of 0 or less still gets one attempt, since the deadline is tested only after a
    // failed open. The steady clock keeps the wait unaffected by changes to the system time.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        const int error = file.open(local, openFlags);
        if (error == 0)
            return rc::OK;
        if (error == ENOENT && !create)
            return rc::FILE_NOT_FOUND;
        // Failures that waiting cannot mend.
        if (error == ENOENT || error == ENOTDIR || error == EISDIR || error == EINVAL ||
            error == ENAMETOOLONG || error == ELOOP)
            return rc::OPEN_FAILED;
        const auto now = Clock::now();
        if (now >= deadline)
            return rc::OPEN_FAILED;
        // The last sleep is cut to the time left: with 60 ms, attempts come at about 0, 25, 50 and
        // 60 ms.
        std::this_thread::sleep_for(
            std::min<Clock::duration>(std::chrono::milliseconds(25), deadline - now));
    }
}

std::string makeTempFileName(std::string_view prefix, std::string_view suffix) {
    std::string path;
    // The caller sees a failure only as an empty name; the code from TempFolder is dropped.
    if (TempFolder::createFile(prefix.empty() ? std::string_view("kvp") : prefix, suffix, path) != rc::OK)
        return {};
    return path;
}

std::string getTempFolder() { return TempFolder::path(); }

bool deleteFile(const std::string& path) {
    const std::string local = localPath(path);
    return !local.empty() && ::unlink(local.c_str()) == 0;
}

bool renameFile(const std::string& oldPath, const std::string& newPath) {
    const std::string from = localPath(oldPath);
    const std::string to = localPath(newPath);
    if (from.empty() || to.empty())
        return false;
    // The kernel refuses an existing target in the same step as the rename. Only EINVAL and
    // ENOSYS, which mean that the flag is not supported, lead on to the fallback below.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE.
    struct stat st {};
    // lstat rather than stat, so a symbolic link with a missing target still counts as taken. An
    // error other than ENOENT leaves the question open and refuses the rename.
    if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT)
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Makes the folders up to the last slash; what follows it is taken as a file name and not created.
// "a/b/c.txt" makes "a" and "a/b", while "a/b" makes only "a".
int createFolderPath(const std::string& path) {
    const std::string local = localPath(path);
    if (local.empty())
        return 0;
    const std::size_t lastSlash = local.rfind('/');
    if (lastSlash == std::string::npos)
        return 1;  // the current folder
    const std::string folder = local.substr(0, lastSlash + 1);

    // Starting at 1 skips the root, which would otherwise give an empty part. folder ends in a
    // slash, so the find below succeeds on each pass.
    std::size_t pos = folder[0] == '/' ? 1 : 0;
    while (pos < folder.size()) {
        const std::size_t next = folder.find('/', pos);
        const std::string part = folder.substr(0, next);
        pos = next + 1;
        // A doubled slash yields a part ending in a slash: "/x//y/" gives "/x", then "/x/", which
        // is skipped, then "/x//y".
        if (part.empty() || part.back() == '/')
            continue;
        if (::mkdir(part.c_str(), 0777) == 0)
            continue;
        if (errno != EEXIST)
            return 0;
        // EEXIST also comes back for a plain file of that name, so the type is checked; stat
        // follows links, and a link to a folder passes.
        struct stat st {};
        if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return 0;
    }
    return 1;
}

bool setFileTime(const std::string& path, std::time_t time) {
    const std::string local = localPath(path);
    struct stat st {};
    if (!statOf(local, st))
        return false;
    struct timespec times[2];
    // Entry 0 is the access time and entry 1 the modification time; both get the same whole
    // second.
    times[0].tv_sec = time;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, local.c_str(), times, 0) == 0;
}

namespace {

std::string randomSuffix() {
    static std::mt19937 engine{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::uniform_int_distribution<int> pick(0, 35);
    std::string s;
    for (int i = 0; i < 8; ++i) s += digits[pick(engine)];
    return s;
}

}  // namespace

// The temporary name extends the target's own, which keeps both in one folder and lets a rename do
// the replacing. The helpers called here map paths again, so localPath must return an already
// local path unchanged.
int writeWholeFile(const std::string& path, std::string_view data, bool replace) {
    const std::string target = localPath(path);
    if (target.empty()) return rc::BAD_ARGUMENT;
    std::string temporary;
    for (int attempt = 0; attempt < 16 && temporary.empty(); ++attempt) {
        std::string candidate = target + ".~" + randomSuffix() + ".tmp";
        if (!fileExists(candidate)) temporary = std::move(candidate);
    }
    if (temporary.empty()) return rc::NO_TEMP_NAME;
    // Durable before it takes the name: after a power loss the name shows
    // the old file or the whole new one, never an empty one.
    {
        FileHandle file;
        if (const int error = file.open(temporary, FileHandle::modeCreate | FileHandle::modeReadWrite |
                                                        FileHandle::shareExclusive | FileHandle::typeBinary);
            error != 0)
            return error == ENOENT || error == ENOTDIR ? rc::FOLDER_NOT_FOUND : rc::OPEN_FAILED;
        const bool written = file.write(data.data(), data.size()) == 0 && file.flush() == 0;
        // close stands first so that it runs even after a failed write, and the handle is released
        // before the temporary file is deleted.
        if (file.close() != 0 || !written) {
            deleteFile(temporary);
            return rc::WRITE_FAILED;
        }
    }
    bool renamed;
    // With replace an existing target is overwritten; without it renameFile refuses, and the check
    // below turns that into MISSING_OR_EXISTS.
    if (replace)
        renamed = FileHandle::rename(temporary, target) == 0;
    else
        renamed = renameFile(temporary, target);
    if (!renamed) {
        const bool exists = fileExists(target);
        deleteFile(temporary);
        return exists && !replace ? rc::MISSING_OR_EXISTS : rc::WRITE_FAILED;
    }
    // The new name is made durable too; folders that cannot be synced at
    // all (or not by this user) are as durable as they get.
    const std::size_t cut = target.rfind('/');
    // For "/d/f" this syncs "/d/", and for a bare name the current folder. An error reported from
    // here leaves the file in place under its new name.
    const int synced = FileHandle::syncFolder(cut == std::string::npos ? std::string(".") : target.substr(0, cut + 1));
    if (synced != 0 && synced != EINVAL && synced != ENOTSUP && synced != EACCES) return rc::WRITE_FAILED;
    return rc::OK;
}
