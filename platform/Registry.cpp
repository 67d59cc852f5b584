/*
 * Chooses the files behind the two branches from the environment and holds the opened branches in
 * one function-local static, built at first use. Later environment changes count only after
 * reopen().
 */
#include "platform/Registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// An unset variable and an empty one look the same to the callers.
std::string envOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string homeFolder() {
    std::string home = envOrEmpty("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

std::string& machineFallback() {
    static std::string path;
    return path;
}

// The fallback is tried only when the system-wide file does not exist; if it exists but cannot be
// parsed, it is still the one used.
RegistryFile openMachineBranch() {
    RegistryFile machine(Registry::machineFilePath(), true);
    if (!machine.fileExists() && !machineFallback().empty()) return RegistryFile(machineFallback(), true);
    return machine;
}

struct Branches {
    RegistryFile user{Registry::userFilePath(), false};
    RegistryFile machine{openMachineBranch()};
};

Branches& branches() {
    static Branches b;
    return b;
}

}  // namespace

std::string Registry::userFilePath() {
    if (const std::string dir = envOrEmpty(kDirVariable); !dir.empty()) return dir + "/user.reg";
    // Only an absolute XDG_CONFIG_HOME counts, as the XDG rules say.
    std::string config = envOrEmpty("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') config = homeFolder() + "/.config";
    return config + "/kvt-edit/user.reg";
}

std::string Registry::machineFilePath() {
    if (const std::string dir = envOrEmpty(kDirVariable); !dir.empty()) return dir + "/machine.reg";
    return "/etc/kvt-edit/machine.reg";
}

RegistryFile& Registry::currentUser() { return branches().user; }

const RegistryFile& Registry::localMachine() { return branches().machine; }

void Registry::reopen() {
    // Assigns into the existing objects, so references handed out by currentUser() and
    // localMachine() stay valid.
    branches().user = RegistryFile(userFilePath(), false);
    branches().machine = openMachineBranch();
}

void Registry::setMachineFallbackPath(std::string path) {
    // The path must be stored first, because openMachineBranch() reads it.
    machineFallback() = std::move(path);
    branches().machine = openMachineBranch();
}
