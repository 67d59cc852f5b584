#pragma once
// An open file, closed when the object goes.  Open flags keep the values of
// the original file object so that callers and stored settings pass them
// through unchanged.
//
// Sharing modes are kept with advisory flock() locks: they hold between users
// of this class (in this process or another instance of the program), not
// against other programs.
//   share-exclusive                    -> exclusive lock
//   share-deny-write, opened to write  -> exclusive lock
//   share-deny-write, read only        -> shared lock
//   deny-none / compatible, to write   -> shared lock (refused while another
//                                         opener denies writing)
//   deny-none / compatible, read only  -> no lock
// A create that truncates truncates only after the lock is held, so a refused
// open never damages the file another opener holds.
//
// Results are 0 or the errno value of the failure.  Writes, flushes,
// truncations, renames, removals and closes of an open file pass the
// file-operation hook
// (platform/FileOperationHook.h) first.

#include <cstddef>
#include <cstdint>
#include <string>

class FileHandle {
public:
    static constexpr std::uint32_t modeRead = 0x0000;
    static constexpr std::uint32_t modeWrite = 0x0001;
    static constexpr std::uint32_t modeReadWrite = 0x0002;
    static constexpr std::uint32_t shareCompat = 0x0000;
    static constexpr std::uint32_t shareExclusive = 0x0010;
    static constexpr std::uint32_t shareDenyWrite = 0x0020;
    static constexpr std::uint32_t shareDenyRead = 0x0030;
    static constexpr std::uint32_t shareDenyNone = 0x0040;
    static constexpr std::uint32_t modeNoInherit = 0x0080;  // always so here
    static constexpr std::uint32_t modeCreate = 0x1000;
    static constexpr std::uint32_t modeNoTruncate = 0x2000;
    static constexpr std::uint32_t typeText = 0x4000;    // line ends are the caller's
    static constexpr std::uint32_t typeBinary = 0x8000;

    FileHandle() = default;
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Opens a local path (closing what was open).  Directories are refused
    // (EISDIR), pipes and sockets too (EINVAL).  A lock held by another
    // opener gives EWOULDBLOCK.
    int open(const std::string& localPath, std::uint32_t flags);
    // Closes (always); the result is what the system reports, as a close
    // can be the first to tell that written data did not reach the file.
    int close();
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    // Reads up to count bytes, stopping early only at end of file.
    int read(void* buffer, std::size_t count, std::size_t& got);
    // The same from a file offset, in one call where the system allows;
    // the file position is left as it was.
    int readAt(std::int64_t offset, void* buffer, std::size_t count, std::size_t& got);
    // `written` (when given) gets how many bytes reached the file, also when
    // the write fails part way.
    int write(const void* buffer, std::size_t count, std::size_t* written = nullptr);
    // whence: SEEK_SET, SEEK_CUR or SEEK_END.
    int seek(std::int64_t offset, int whence, std::int64_t* newPosition = nullptr);
    int size(std::int64_t& length) const;
    int truncate(std::int64_t length);
    int flush();

    // Renames a file, replacing what the new name held.
    static int rename(const std::string& oldPath, const std::string& newPath);
    // Renames only when nothing at all (file, folder, link) has the new
    // name (EEXIST otherwise); a link at the name is never followed.
    static int renameExclusive(const std::string& oldPath, const std::string& newPath);
    static int remove(const std::string& path);
    // Makes the folder's entries (files created, renamed or removed in it)
    // durable.
    static int syncFolder(const std::string& folder);

private:
    int fd_ = -1;
    std::string path_;
};
