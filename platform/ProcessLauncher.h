#pragma once
// Starts outside programs from an argument vector (posix_spawnp: the
// program is looked up on PATH unless it holds a '/'; no shell ever sees the
// arguments).  Children started without waiting are reaped at later calls.
//
// The launcher in use is process-wide (current()); tests install a
// RecordingProcessLauncher so that no real program starts.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

struct LaunchResult {
    int error = 0;        // 0, or the errno value why it could not start
    int exitStatus = 0;   // waited: the exit code, or 128 + signal number
    pid_t pid = -1;       // the child, when started
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher();

    // argv[0] is the program.  With wait set, returns when the program has
    // ended.  workingFolder empty: the current folder.  An empty argv gives
    // EINVAL.
    virtual LaunchResult launch(const std::vector<std::string>& argv, bool wait,
                                const std::string& workingFolder = {});

    // Whether programs can be started at all.
    virtual bool available() const;

    // Waits for children started without waiting that have ended, keeping
    // how each ended for finished().  The windows call it on a short timer
    // while children run, so that none is left defunct.
    void reapFinished();
    // Children started without waiting that have not been reaped yet.
    std::size_t running() const { return detached_.size(); }
    // True (and the child reaped, if reapFinished has not) when a child
    // started without waiting has ended; exitStatus as LaunchResult gives
    // it.  Answers once per child.
    bool finished(pid_t pid, int& exitStatus);

    static ProcessLauncher& current();
    // Installs a launcher (nullptr: the built-in one); returns the previous.
    static ProcessLauncher* setCurrent(ProcessLauncher* launcher);

private:
    struct Ended {
        pid_t pid;
        int exitStatus;
    };

    std::vector<pid_t> detached_;
    // Reaped children whose end no one has asked about yet (the latest few).
    std::vector<Ended> ended_;
};
