/*
 * Wraps one file descriptor and reports results as rc codes. Reads and writes name their own
 * offset, so no file position is shared between calls; apart from open and close, the methods need
 * a file that opened successfully.
 */
#include "store/ProjectFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/ResultCodes.h"

ProjectFile::~ProjectFile() { close(); }

int ProjectFile::open(const std::string& path, Mode mode) {
    // Lets an object be reused without leaking its earlier descriptor.
    close();
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::Read: flags |= O_RDONLY; break;
        case Mode::ReadWrite: flags |= O_RDWR; break;
        case Mode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    fd_ = ::open(path.c_str(), flags, 0666);
    return fd_ >= 0 ? rc::OK : rc::OPEN_FAILED;
}

void ProjectFile::close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second close, such as the destructor's, do nothing.
    fd_ = -1;
}

int ProjectFile::readAt(std::uint64_t offset, std::uint8_t* bytes, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return rc::READ_FAILED;
        // End of file before count bytes; those already read stay in the buffer.
        if (n == 0) return rc::SHORT_READ;
        done += static_cast<std::size_t>(n);
    }
    return rc::OK;
}

int ProjectFile::writeAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd_, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or the loop might never end.
        if (n <= 0) return rc::WRITE_FAILED;
        done += static_cast<std::size_t>(n);
    }
    return rc::OK;
}

int ProjectFile::size(std::uint64_t& length) const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return rc::FILE_NOT_FOUND;
    length = static_cast<std::uint64_t>(st.st_size);
    return rc::OK;
}

int ProjectFile::truncate(std::uint64_t length) {
    // A length beyond the end extends the file with zero bytes.
    return ::ftruncate(fd_, static_cast<off_t>(length)) == 0 ? rc::OK : rc::WRITE_FAILED;
}
