/*
 * Finds the folder and path of the editor's Unix socket, opens either end of it and moves bytes
 * under a deadline. The folder is prepared first, a path is then built from it and the service
 * name, and that path is given to the connecting or the listening call. Both calls return
 * non-blocking descriptors that the caller must close, which is why sending and waiting go through
 * poll. The peer check is a separate step that neither call makes itself.
 */
#include "platform/EditorEndpoint.h"

#include "platform/ResultCodes.h"
#include "platform/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool serviceIsPlainName(std::string_view service) {
    // The explicit length 2 keeps the NUL in the search set; a plain literal would end at the
    // slash.
    return !service.empty() && service != "." && service != ".." &&
           service.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // Using >= leaves one byte for the terminating NUL: with a 108-byte sun_path, 107 bytes fit
    // and 108 do not.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

int remainingMs(EditorEndpoint::Deadline deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A negative timeout would make poll wait without limit, so a passed deadline becomes 0.
    // Fractions are cut off, so less than a millisecond left also counts as 0.
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

std::string EditorEndpoint::defaultFolder() {
    const char* over = std::getenv("KVT_EDITOR_ENDPOINT_DIR");
    if (over && over[0] == '/') return over;
    return TempFolder::candidate() + "/editor";
}

int EditorEndpoint::prepareFolder(std::string& folder) {
    folder.clear();
    const char* over = std::getenv("KVT_EDITOR_ENDPOINT_DIR");
    // The default folder sits inside the private temporary folder, which must be located first. An
    // absolute override skips this, but its parent must already exist because mkdir creates one
    // level only.
    if (!(over && over[0] == '/')) {
        std::string base;
        if (TempFolder::locate(base) != rc::OK) return rc::NO_TEMP_NAME;
    }
    std::string candidate = defaultFolder();
    if (::mkdir(candidate.c_str(), 0700) != 0 && errno != EEXIST) return rc::NO_TEMP_NAME;
    // An existing folder is accepted by the mkdir step, so its state is checked here, and folder
    // is filled only after that succeeds.
    if (TempFolder::checkFolder(candidate) != rc::OK) return rc::NO_TEMP_NAME;
    folder = std::move(candidate);
    return rc::OK;
}

std::string EditorEndpoint::socketPath(const std::string& folder, std::string_view service) {
    if (!serviceIsPlainName(service)) return {};
    std::string path = folder + "/" + std::string(service);
    sockaddr_un address;
    return fillAddress(path, address) ? path : std::string();
}

std::string EditorEndpoint::socketPathProblem(const std::string& folder, std::string_view service) {
    const std::string path = folder + "/" + std::string(service);
    if (!serviceIsPlainName(service)) return path + ": the service name \"" + std::string(service) + "\" is not a plain file name";
    sockaddr_un address;
    if (fillAddress(path, address)) return {};
    return path + ": the path is " + std::to_string(path.size()) + " bytes long; a Unix socket address holds at most " +
           std::to_string(sizeof address.sun_path - 1) + " (use a shorter endpoint folder)";
}

std::string EditorEndpoint::editorProgram() {
    const char* program = std::getenv("KVT_SECTION_EDITOR");
    return program ? program : "";
}

bool EditorEndpoint::systemPeerUid(int fd, uid_t& uid) {
    ucred cred {};
    socklen_t size = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred) return false;
    uid = cred.uid;
    return true;
}

bool EditorEndpoint::peerIsThisUser(int fd, const PeerUidSource& peerUid) {
    uid_t uid = 0;
    const bool known = peerUid ? peerUid(fd, uid) : systemPeerUid(fd, uid);
    // An id that cannot be read counts as a foreign peer.
    return known && uid == ::geteuid();
}

int EditorEndpoint::connectTo(const std::string& path) {
    sockaddr_un address;
    if (!fillAddress(path, address)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int EditorEndpoint::listenAt(const std::string& path, bool& busy) {
    busy = false;
    sockaddr_un address;
    if (!fillAddress(path, address)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    // The second attempt exists only for the case where the first removed a leftover socket file;
    // if the address is still in use then, the call gives up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            if (::listen(fd, 16) == 0) return fd;
            break;
        }
        if (errno != EADDRINUSE || attempt > 0) break;
        // Someone answering there serves the endpoint; a dead socket file is
        // left over from an editor that ended and may go.
        const int probe = connectTo(path);
        if (probe >= 0) {
            ::close(probe);
            busy = true;
            break;
        }
        // Only a socket is ever removed; an ordinary file or a symbolic link at this path stays
        // and the call fails.
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || ::unlink(path.c_str()) != 0) break;
    }
    // The probe and the close may both change errno, so the reason is saved here and put back
    // after closing.
    const int why = busy ? EADDRINUSE : errno;
    ::close(fd);
    errno = why;
    return -1;
}

bool EditorEndpoint::sendAll(int fd, std::string_view bytes, Deadline deadline) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the process. A send may take only part: if 4096 of 10000 bytes go, the next pass
        // starts at offset 4096 with 5904 left.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p {fd, POLLOUT, 0};
            // The deadline is consulted only when the socket is full; bytes that can go at once
            // are sent even after it has passed.
            const int left = remainingMs(deadline);
            if (left == 0) return false;
            const int r = ::poll(&p, 1, left);
            if (r < 0 && errno != EINTR) return false;
            if (r == 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

int EditorEndpoint::waitReadable(int fd, Deadline deadline) {
    for (;;) {
        pollfd p {fd, POLLIN, 0};
        // The remaining time is worked out anew on each pass, so interruptions by signals do not
        // lengthen the wait. A passed deadline still polls once without waiting.
        const int r = ::poll(&p, 1, remainingMs(deadline));
        // poll also reports a hang-up or socket error this way, so the read that follows may find
        // the end of the stream or an error.
        if (r > 0) return 1;
        if (r == 0) return 0;
        if (errno != EINTR) return -1;
    }
}
