/*
 * Wraps a POSIX descriptor together with the path it was opened by, turning each system call's
 * failure into a returned errno value. Opening builds everything on a local descriptor and stores
 * it only once the type check, lock and truncation have succeeded, so a failed open leaves the
 * object closed. Reads and writes loop until the count is met, the file ends or an error comes.
 * The operations that change a file ask the hook first, passing the stored path or, for the static
 * functions, the path given.
 */
#include "platform/FileHandle.h"

#include "platform/FileOperationHook.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

enum class Lock { None, Shared, Exclusive };

// Maps the share bits to a flock mode: flags 0x0022 give share 0x0020, which with writing set
// means Exclusive, while 0x0020 alone means Shared.
Lock lockFor(std::uint32_t flags, bool writing) {
    const std::uint32_t share = flags & 0x0070;
    // flock has no mode that shuts out readers only, so denying reads takes the exclusive lock as
    // well.
    if (share == FileHandle::shareExclusive || share == FileHandle::shareDenyRead)
        return Lock::Exclusive;
    if (share == FileHandle::shareDenyWrite)
        return writing ? Lock::Exclusive : Lock::Shared;
    // Plain writers can share the file with each other but not with an exclusive holder; plain
    // readers take no lock, so no lock can refuse them.
    return writing ? Lock::Shared : Lock::None;
}

}  // namespace

FileHandle::~FileHandle() { close(); }

// Leaving -1 behind keeps the source's destructor from closing the descriptor, and with it the
// lock, that now belongs here.
FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this test a self-move would close the very file it is meant to keep.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

int FileHandle::open(const std::string& localPath, std::uint32_t flags) {
    // Comes before the path is checked, so even a rejected path leaves the previous file closed.
    close();
    // c_str() would end at an embedded NUL and a different, shorter path would be opened.
    if (localPath.empty() || localPath.find('\0') != std::string::npos)
        return ENOENT;

    // The access value 3 matches no mode and falls through to read only.
    const std::uint32_t access = flags & 0x0003;
    const bool writing = access == modeWrite || access == modeReadWrite;
    int oflags = O_CLOEXEC;
    oflags |= access == modeWrite ? O_WRONLY : access == modeReadWrite ? O_RDWR : O_RDONLY;
    if (flags & modeCreate)
        oflags |= O_CREAT;  // truncation waits for the lock
    // O_RDONLY is zero on Linux, so the result is simply O_RDWR added: flags 0x1000 open with
    // O_CREAT | O_RDWR.
    if ((flags & modeCreate) && !writing)
        oflags = (oflags & ~O_RDONLY) | O_RDWR;  // created files are writable

    // Non-blocking only while opening, so that a pipe cannot hang the open.
    int fd;
    do {
        fd = ::open(localPath.c_str(), oflags | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;

    // Examined through the descriptor rather than the path, so it describes the file really
    // opened; the truncation below uses it again.
    struct stat st {};
    int refused = 0;
    if (::fstat(fd, &st) != 0)
        refused = errno;
    else if (S_ISDIR(st.st_mode))
        refused = EISDIR;
    else if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
        refused = EINVAL;  // nothing here reads or writes pipes
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        refused = errno;
    if (refused != 0) {
        ::close(fd);
        return refused;
    }

    // A create counts as writing even with read access: flags 0x1020 take the exclusive lock, not
    // the shared one.
    const Lock lock = lockFor(flags, writing || (flags & modeCreate));
    if (lock != Lock::None) {
        int rc;
        do {
            // LOCK_NB makes a conflicting lock fail at once instead of blocking the caller until
            // the other opener closes.
            rc = ::flock(fd, (lock == Lock::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            // Saved first because close() may overwrite errno.
            const int error = errno;
            ::close(fd);
            return error;
        }
    }

    // Only regular files are cut; a device opened with modeCreate keeps its descriptor without
    // ftruncate being tried.
    if ((flags & modeCreate) && !(flags & modeNoTruncate) && S_ISREG(st.st_mode) &&
        ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }

    fd_ = fd;
    path_ = localPath;
    return 0;
}

int FileHandle::close() {
    int result = 0;
    if (fd_ >= 0) {
        // An error from the hook is reported in preference to the system's, yet the descriptor is
        // still closed. A handle that is not open skips the hook and returns 0.
        result = checkFileOperation(FileOperationKind::Close, path_);
        // Closed whatever happens (EINTR included: the descriptor is gone);
        // this releases the lock.
        if (::close(fd_) != 0 && result == 0 && errno != EINTR) result = errno;
        fd_ = -1;
    }
    path_.clear();
    return result;
}

int FileHandle::read(void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    if (fd_ < 0)
        return EBADF;
    auto* bytes = static_cast<char*>(buffer);
    // One read may return less than asked. With count 100, a read of 60 followed by 0 at end of
    // file gives got = 60 and result 0, so callers detect the end by got < count.
    while (got < count) {
        const ssize_t n = ::read(fd_, bytes + got, count - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

int FileHandle::readAt(std::int64_t offset, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    if (fd_ < 0)
        return EBADF;
    if (offset < 0)
        return EINVAL;
    auto* bytes = static_cast<char*>(buffer);
    while (got < count) {
        // The offset advances by what has already arrived, since pread does not move the file
        // position.
        const ssize_t n = ::pread(fd_, bytes + got, count - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

int FileHandle::write(const void* buffer, std::size_t count, std::size_t* written) {
    std::size_t done = 0;
    if (written)
        *written = 0;
    if (fd_ < 0)
        return EBADF;
    const auto* bytes = static_cast<const char*>(buffer);
    // An injected failure lands half of the bytes first.
    const int injected = checkFileOperation(FileOperationKind::Write, path_, count);
    // With an injected error and count 7, three bytes are written; with count 1, none.
    const std::size_t end = injected != 0 ? count / 2 : count;
    while (done < end) {
        const ssize_t n = ::write(fd_, bytes + done, end - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (n == 0) {
            // A zero return sets no errno, so a value is given here; otherwise a stale one,
            // possibly 0, would be returned.
            errno = EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (written)
        *written = done;
    // A real failure takes precedence over the injected one; errno still holds the value from the
    // write that ended the loop.
    if (done < end)
        return errno;
    return injected;
}

// newPosition is set only on success. Seeking past the end is allowed for regular files and does
// not change their size until something is written there.
int FileHandle::seek(std::int64_t offset, int whence, std::int64_t* newPosition) {
    if (fd_ < 0)
        return EBADF;
    const off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (pos < 0)
        return errno;
    if (newPosition)
        *newPosition = pos;
    return 0;
}

int FileHandle::size(std::int64_t& length) const {
    length = 0;
    if (fd_ < 0)
        return EBADF;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return errno;
    length = st.st_size;
    return 0;
}

// A length beyond the current end extends the file with zeros; the file position stays where it
// was.
int FileHandle::truncate(std::int64_t length) {
    if (fd_ < 0)
        return EBADF;
    if (length < 0)
        return EINVAL;
    if (const int injected = checkFileOperation(FileOperationKind::Truncate, path_))
        return injected;
    return ::ftruncate(fd_, static_cast<off_t>(length)) == 0 ? 0 : errno;
}

int FileHandle::flush() {
    if (fd_ < 0)
        return EBADF;
    if (const int injected = checkFileOperation(FileOperationKind::Flush, path_))
        return injected;
    return ::fsync(fd_) == 0 ? 0 : errno;
}

int FileHandle::rename(const std::string& oldPath, const std::string& newPath) {
    if (const int injected = checkFileOperation(FileOperationKind::Rename, oldPath))
        return injected;
    return ::rename(oldPath.c_str(), newPath.c_str()) == 0 ? 0 : errno;
}

int FileHandle::renameExclusive(const std::string& oldPath, const std::string& newPath) {
    if (const int injected = checkFileOperation(FileOperationKind::Rename, oldPath))
        return injected;
#ifdef RENAME_NOREPLACE
    // EEXIST and other real failures return at once; only the errors that mean the flag or call is
    // unsupported go on to the link method.
    if (::renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
#endif
    // Where the file system cannot rename without replacing: a hard link
    // is made only at a free name.
    if (::link(oldPath.c_str(), newPath.c_str()) != 0)
        return errno;
    ::unlink(oldPath.c_str());
    return 0;
}

// unlink removes a name, not a folder; handles already open on the file stay usable.
int FileHandle::remove(const std::string& path) {
    if (const int injected = checkFileOperation(FileOperationKind::Remove, path))
        return injected;
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

// An empty folder name stands for the current folder, which suits the folder part of a bare file
// name.
int FileHandle::syncFolder(const std::string& folder) {
    if (const int injected = checkFileOperation(FileOperationKind::Flush, folder))
        return injected;
    int fd;
    do {
        fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    // Taken before close(), which could change errno.
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}
