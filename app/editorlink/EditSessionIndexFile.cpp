#include "app/editorlink/EditSessionIndexFile.h"

#include "app/editorlink/EditSessionIndex.h"
#include "app/editorlink/EditSessionNames.h"
#include "platform/ResultCodes.h"
#include "platform/TempFolder.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kExecNameTries = 1000;

// Reads the start of a plain file, non-blocking (a named pipe must not hang
// the program) and without following a link: up to `limit` bytes, or to
// the first line end when `toLineEnd`.  A link answers rc::BAD_ARGUMENT.
int readPlainFileHead(const std::string& path, std::size_t limit, bool toLineEnd, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return errno == ELOOP ? rc::BAD_ARGUMENT : rc::OPEN_FAILED;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return rc::OPEN_FAILED;
    }
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if ((toLineEnd && bytes.find('\n') != std::string::npos) || bytes.size() > limit) break;
    }
    ::close(fd);
    return rc::OK;
}

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

// Index files this run wrote, with their line.
std::map<std::string, std::string>& written() {
    static std::map<std::string, std::string> files;
    return files;
}

std::atomic<int>& execCounter() {
    static std::atomic<int> counter{0};
    return counter;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A new file of the exact name "PXRExec<n>" + extension; a name in use is
// passed over.
int createExecFile(std::string_view extension, std::string& path, int& fd) {
    std::string folder;
    if (const int r = TempFolder::locate(folder); r != rc::OK) return r;
    for (int i = 0; i < kExecNameTries; ++i) {
        std::string candidate =
            folder + "/PXRExec" + std::to_string(EditSessionIndexFile::nextExecNumber()) + std::string(extension);
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            path = std::move(candidate);
            return rc::OK;
        }
        if (errno != EEXIST) return rc::NO_TEMP_NAME;
    }
    return rc::NO_TEMP_NAME;
}

}  // namespace

int EditSessionIndexFile::nextExecNumber() { return ++execCounter(); }

int EditSessionIndexFile::write(const EditSessionIndex& index, bool frenchInterface, std::string& path) {
    path.clear();
    std::string line;
    if (const int r = index.format(line); r != rc::OK) return r;

    std::string made;
    int fd = -1;
    if (EditSessionNames::runMode(index.runMode) == EditSessionNames::kExecFile) {
        if (const int r = createExecFile(extension(frenchInterface), made, fd); r != rc::OK) return r;
    } else {
        if (const int r = TempFolder::createFile("PXR", extension(frenchInterface), made); r != rc::OK) return r;
        fd = ::open(made.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            ::unlink(made.c_str());
            return rc::OPEN_FAILED;
        }
    }
    const bool ok = writeAll(fd, line) && ::fchmod(fd, 0400) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(made.c_str());
        return rc::WRITE_FAILED;
    }
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        written()[made] = line;
    }
    path = std::move(made);
    return rc::OK;
}

int EditSessionIndexFile::readLine(const std::string& path, std::string& line) {
    line.clear();
    std::string bytes;
    if (readPlainFileHead(path, kMaxLineChars, true, bytes) != rc::OK) return rc::OPEN_FAILED;
    const std::size_t end = bytes.find('\n');
    std::string first = bytes.substr(0, end);
    if (end == std::string::npos && bytes.size() > kMaxLineChars) return rc::BAD_ARGUMENT;
    if (first.size() > kMaxLineChars) return rc::BAD_ARGUMENT;
    if (!first.empty() && first.back() == '\r') first.pop_back();
    if (first.empty() && bytes.empty()) return rc::SHORT_READ;
    line = std::move(first);
    return rc::OK;
}

int EditSessionIndexFile::readWritten(const std::string& path, std::string& line) {
    line.clear();
    // One byte more than any index line is enough to see a longer file.
    std::string bytes;
    if (const int r = readPlainFileHead(path, kMaxLineChars + 2, false, bytes); r != rc::OK) return r;
    if (bytes.empty()) return rc::SHORT_READ;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        const auto found = written().find(path);
        if (found == written().end() || found->second != bytes) return rc::BAD_ARGUMENT;
    }
    std::string_view first(bytes);
    first = first.substr(0, first.find('\n'));
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    line.assign(first);
    return rc::OK;
}

int EditSessionIndexFile::remove(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        written().erase(path);
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? rc::OK : rc::NOT_REMOVED;
    if (S_ISREG(st.st_mode)) ::chmod(path.c_str(), st.st_mode | S_IWUSR);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return rc::NOT_REMOVED;
    return rc::OK;
}
