/*
 * Finds folders by trying sources in order of preference: environment variables first, then the
 * password database, the user-dirs file or a fixed name under home. The home folder is the base
 * for the configuration folder, and both feed the search for the documents folder. Nothing is
 * cached, so each call sees the environment as it is then.
 */
#include "platform/KnownFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

// An unset variable and an empty one look the same to callers.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The root folder stays "/": "/home/u//" becomes "/home/u", but "//" stops at one character.
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// One value of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents".  The file
// is shell syntax, but only this form is allowed in it.
std::string userDirsEntry(const std::string& file, std::string_view name, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::string_view l(line);
        while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
        // The '=' test keeps longer names with the same beginning from matching; the first
        // comparison ensures the second substr starts within the line.
        if (l.substr(0, name.size()) != name || l.substr(name.size(), 1) != "=") continue;
        l.remove_prefix(name.size() + 1);
        if (l.size() < 2 || l.front() != '"') continue;
        const std::size_t close = l.find('"', 1);
        if (close == std::string_view::npos) continue;
        std::string_view value = l.substr(1, close - 1);
        std::string out;
        // With home "/home/u", the value "$HOME/Docs/" yields "/home/u/Docs". Other values must be
        // absolute, and an unusable line is skipped in favour of a later one.
        if (value.substr(0, 5) == "$HOME") {
            out = home;
            value.remove_prefix(5);
        } else if (value.empty() || value.front() != '/') {
            continue;
        }
        out += value;
        return withoutTrailingSlash(out);
    }
    return {};
}

}  // namespace

std::string KnownFolders::homeFolder() {
    std::string home = env("HOME");
    if (home.empty())
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    return withoutTrailingSlash(home);
}

std::string KnownFolders::currentFolder() {
    std::vector<char> buf(4096);
    if (!::getcwd(buf.data(), buf.size())) return {};
    return buf.data();
}

std::string KnownFolders::programFile() {
    std::vector<char> buf(4096);
    // readlink adds no terminating NUL, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::string KnownFolders::configFolder() {
    const std::string config = env("XDG_CONFIG_HOME");
    // A relative value is ignored, as the XDG rules ask.
    if (!config.empty() && config.front() == '/') return withoutTrailingSlash(config);
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

std::string KnownFolders::documentsFolder() {
    const std::string home = homeFolder();
    if (const std::string direct = env("XDG_DOCUMENTS_DIR"); !direct.empty() && direct.front() == '/')
        return withoutTrailingSlash(direct);
    if (const std::string config = configFolder(); !config.empty()) {
        const std::string fromFile = userDirsEntry(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR", home);
        // The XDG rules: a documents folder equal to home means "none".
        if (!fromFile.empty() && fromFile != home) return fromFile;
    }
    // Only this fallback is checked for existence; a folder named by the variable or the file is
    // returned as configured.
    if (!home.empty() && isFolder(home + "/Documents")) return home + "/Documents";
    return {};
}

std::string KnownFolders::programFilesFolder() { return "/opt"; }

std::string KnownFolders::windowsFolder() { return {}; }
