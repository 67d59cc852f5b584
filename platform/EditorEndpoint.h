#pragma once
// Where the section editor listens and the socket chores both ends share.
// The socket lives in a folder of mode 0700 that belongs to this user:
// $KVT_EDITOR_ENDPOINT_DIR when set, else "editor" in the private temporary
// folder.  One socket per service, named after it.  Each end checks that the
// other runs as the same user (SO_PEERCRED).

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

class EditorEndpoint {
public:
    using Deadline = std::chrono::steady_clock::time_point;
    // The peer's user id of a connected socket; false when it cannot be read.
    using PeerUidSource = std::function<bool(int fd, uid_t& uid)>;

    // The folder, created (mode 0700) when missing; 0, or rc::NO_TEMP_NAME
    // when it cannot be made or is not a private folder of this user.
    static int prepareFolder(std::string& folder);
    // The folder prepareFolder would use.
    static std::string defaultFolder();

    // folder + "/" + service; empty when the service is not a plain name or
    // the path is too long for a socket address.
    static std::string socketPath(const std::string& folder, std::string_view service);
    // Why socketPath gives nothing for these (the path and the reason, to
    // be shown); empty when it gives a path.
    static std::string socketPathProblem(const std::string& folder, std::string_view service);

    // The program to start as the section editor ($KVT_SECTION_EDITOR), or
    // empty: the index file is opened with the desktop's opener.
    static std::string editorProgram();

    static bool systemPeerUid(int fd, uid_t& uid);
    // True when the peer runs as this user; peerUid null: SO_PEERCRED.
    static bool peerIsThisUser(int fd, const PeerUidSource& peerUid);

    // A connected non-blocking socket to path, or -1.
    static int connectTo(const std::string& path);
    // A listening non-blocking socket at path, or -1 with errno telling why.
    // A stale socket file is replaced; busy is set when a live peer already
    // serves the path.
    static int listenAt(const std::string& path, bool& busy);

    // Writes all bytes to a non-blocking socket before the deadline.
    static bool sendAll(int fd, std::string_view bytes, Deadline deadline);
    // Waits until fd is readable or the deadline passes: 1 readable, 0 time
    // out, -1 error.
    static int waitReadable(int fd, Deadline deadline);
};
