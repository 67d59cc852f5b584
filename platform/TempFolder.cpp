/*
 * Chooses, creates and checks a per-user folder, then makes uniquely named files in it. path() and
 * createFile() both go through locate(), so the folder is checked again at each call and not
 * remembered. Files passed to removeAtExit() are kept in one list that is worked off when the
 * program ends.
 */
#include "platform/TempFolder.h"

#include "platform/ResultCodes.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A '/' would lead into another folder, and a NUL would cut the template short before its XXXXXX.
std::string sanitizedPart(std::string_view part) {
    std::string out(part);
    for (char& c : out)
        if (c == '/' || c == '\0')
            c = '_';
    return out;
}

// Files to remove when the program ends.
class ExitRemovals {
public:
    ~ExitRemovals() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& path : paths_)
            ::unlink(path.c_str());
    }
    void add(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        paths_.push_back(path);
    }

private:
    std::mutex mutex_;
    std::vector<std::string> paths_;
};

// Built at the first removeAtExit(); its destructor runs at normal program end, so an abort leaves
// the files in place.
ExitRemovals& exitRemovals() {
    static ExitRemovals removals;
    return removals;
}

}  // namespace

std::string TempFolder::candidate() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        struct stat st {};
        if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
            std::string base(runtime);
            while (base.size() > 1 && base.back() == '/')
                base.pop_back();
            return base + "/kvt";
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && tmp[0] == '/') ? std::string(tmp) : std::string("/tmp");
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/kvt-" + std::to_string(static_cast<unsigned long>(::geteuid()));
}

int TempFolder::checkFolder(const std::string& folder) {
    struct stat st {};
    // lstat looks at the link itself, so a link to a folder fails the S_ISDIR test below.
    if (::lstat(folder.c_str(), &st) != 0)
        return rc::NO_TEMP_NAME;
    // Mode 0750 leaves 050 under the mask 077 and is refused; 0700 leaves 0.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return rc::NO_TEMP_NAME;
    return rc::OK;
}

int TempFolder::locate(std::string& folder) {
    folder.clear();
    std::string candidatePath = candidate();
    // EEXIST is the usual case after the first run; checkFolder() then decides whether what is
    // there may be used.
    if (::mkdir(candidatePath.c_str(), 0700) != 0 && errno != EEXIST)
        return rc::NO_TEMP_NAME;
    if (checkFolder(candidatePath) != rc::OK)
        return rc::NO_TEMP_NAME;
    folder = std::move(candidatePath);
    return rc::OK;
}

std::string TempFolder::path() {
    std::string folder;
    if (locate(folder) != rc::OK)
        return {};
    return folder + "/";
}

int TempFolder::createFile(std::string_view prefix, std::string_view suffix, std::string& path) {
    path.clear();
    std::string folder;
    if (locate(folder) != rc::OK)
        return rc::NO_TEMP_NAME;
    const std::string tail = sanitizedPart(suffix);
    std::string name = folder + "/" + sanitizedPart(prefix) + "XXXXXX" + tail;
    // mkostemps writes the chosen name into its argument, hence the writable copy. With prefix
    // "a/b" and suffix ".txt" the template ends in a_bXXXXXX.txt, and the length 4 tells where the
    // X's stop.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkostemps(buffer.data(), static_cast<int>(tail.size()), O_CLOEXEC);
    if (fd < 0)
        return rc::NO_TEMP_NAME;
    ::close(fd);
    path.assign(buffer.data());
    return rc::OK;
}

void TempFolder::removeAtExit(const std::string& path) { exitRemovals().add(path); }
