/*
 * Starts programs with posix_spawnp and tracks how they end. A waited launch collects its child
 * before it returns; an unwaited one puts the pid in detached_. From there a child leaves either
 * through reapFinished(), which stores its status in ended_, or directly through finished(), which
 * therefore looks in both lists. Only the pointer to the current launcher is atomic; the two lists
 * have no lock.
 */
#include "platform/ProcessLauncher.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

std::atomic<ProcessLauncher*> g_current{nullptr};

ProcessLauncher& builtIn() {
    static ProcessLauncher launcher;
    return launcher;
}

// Owns the spawn attribute and file-action objects.
struct SpawnSetup {
    posix_spawnattr_t attr{};
    posix_spawn_file_actions_t actions{};
    bool attrReady = false;
    bool actionsReady = false;
    ~SpawnSetup() {
        if (attrReady)
            posix_spawnattr_destroy(&attr);
        if (actionsReady)
            posix_spawn_file_actions_destroy(&actions);
    }
};

// Folds a wait status into one number the way shells do: exit code 3 gives 3, a child killed by
// SIGKILL (9) gives 128 + 9 = 137.
int exitStatusOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 0;
}

}  // namespace

ProcessLauncher::~ProcessLauncher() = default;

bool ProcessLauncher::available() const { return true; }

LaunchResult ProcessLauncher::launch(const std::vector<std::string>& argv, bool wait,
                                     const std::string& workingFolder) {
    LaunchResult result;
    reapFinished();
    if (argv.empty() || argv[0].empty()) {
        result.error = EINVAL;
        return result;
    }
    // The arguments go to the child as C strings, so a NUL inside one would silently cut it short;
    // such a request is refused.
    for (const std::string& arg : argv)
        if (arg.find('\0') != std::string::npos) {
            result.error = EINVAL;
            return result;
        }

    SpawnSetup setup;
    if ((result.error = posix_spawnattr_init(&setup.attr)) != 0)
        return result;
    // Set only after the init succeeded, so that an early return destroys just the objects that
    // were really initialised.
    setup.attrReady = true;
    if ((result.error = posix_spawn_file_actions_init(&setup.actions)) != 0)
        return result;
    setup.actionsReady = true;

    // The child starts with a clean signal mask and default handlers for the
    // signals a GUI program may ignore.
    sigset_t empty;
    sigemptyset(&empty);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigmask(&setup.attr, &empty);
    posix_spawnattr_setsigdefault(&setup.attr, &defaults);
    // Without these flags posix_spawnp ignores the two signal sets filled in above.
    posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (!workingFolder.empty() &&
        (result.error = posix_spawn_file_actions_addchdir_np(&setup.actions, workingFolder.c_str())) != 0)
        return result;

    // The pointers refer to the strings in argv, which outlive the spawn call. The list must end
    // with a null pointer, hence the extra slot.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    result.error = posix_spawnp(&pid, argv[0].c_str(), &setup.actions, &setup.attr, args.data(), environ);
    if (result.error != 0)
        return result;
    result.pid = pid;

    if (!wait) {
        detached_.push_back(pid);
        return result;
    }
    int status = 0;
    pid_t done;
    // A signal handler can interrupt the wait; stopping there would leave the child unreaped and
    // its status unknown.
    do {
        done = ::waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done == pid)
        result.exitStatus = exitStatusOf(status);
    return result;
}

void ProcessLauncher::reapFinished() {
    // Enough for the children one session starts; an end asked about never
    // makes room for a newer one.
    constexpr std::size_t kEndsKept = 32;
    // A child leaves the list when it was reaped here, or when ECHILD says there is no such child
    // to wait for. In the second case no status is stored. A result of 0 means it still runs and
    // stays listed.
    detached_.erase(std::remove_if(detached_.begin(), detached_.end(),
                                   [this](pid_t pid) {
                                       int status = 0;
                                       const pid_t done = ::waitpid(pid, &status, WNOHANG);
                                       if (done == pid) {
                                           // With 32 ends stored the oldest, at the front, gives
                                           // way to the new one; finished() then answers false for
                                           // that pid.
                                           if (ended_.size() == kEndsKept) ended_.erase(ended_.begin());
                                           ended_.push_back({pid, exitStatusOf(status)});
                                       }
                                       return done == pid || (done < 0 && errno == ECHILD);
                                   }),
                    detached_.end());
}

bool ProcessLauncher::finished(pid_t pid, int& exitStatus) {
    // The stored ends come first, because a child that reapFinished() collected is no longer in
    // detached_ and cannot be waited for again.
    const auto reaped = std::find_if(ended_.begin(), ended_.end(), [pid](const Ended& e) { return e.pid == pid; });
    if (pid > 0 && reaped != ended_.end()) {
        exitStatus = reaped->exitStatus;
        ended_.erase(reaped);
        return true;
    }
    const auto found = std::find(detached_.begin(), detached_.end(), pid);
    if (pid <= 0 || found == detached_.end()) return false;
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(pid, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    // Zero means the child still runs. It stays in detached_, so a later call can ask again.
    if (done != pid) return false;
    detached_.erase(found);
    exitStatus = exitStatusOf(status);
    return true;
}

ProcessLauncher& ProcessLauncher::current() {
    ProcessLauncher* launcher = g_current.load();
    return launcher ? *launcher : builtIn();
}

ProcessLauncher* ProcessLauncher::setCurrent(ProcessLauncher* launcher) {
    ProcessLauncher* previous = g_current.exchange(launcher);
    // Returns the built-in launcher instead of null, so the caller can hand the result back to
    // setCurrent() to restore the earlier state.
    return previous ? previous : &builtIn();
}
