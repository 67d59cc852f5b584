#pragma once
// Window tests: each scenario starts the program's windows in a child
// process of the test (under the display xvfb-run gives the test), drives
// them step by step from a timer (so that steps go on inside modal dialogs),
// waits on conditions, saves PNG screenshots in the build folder and ends
// by closing the main window as a user would.  The parent checks the exit
// code (the number of failed steps) and what the run left behind (settings).
//
// Register scenarios with KVT_GUI_SCENARIO(name) { ... } and run them from
// a test with runScenario(name, programArguments, environment).

#include <functional>
#include <map>
#include <string>
#include <vector>

class wxTopLevelWindow;

namespace gui {

// --- Parent side ----------------------------------------------------------------

struct RunEnvironment {
    std::string registryDir;  // KVT_REGISTRY_DIR
    std::string homeDir;      // HOME (documents folder below it)
    // When set, the child's messages go to this file instead of the test's
    // log: failures a test provokes on purpose are read back there.
    std::string messageFile;
    // When set, KVT_DATA_DIR is left unset and the program finds its data
    // folder beside its own, as an installed program does.
    bool dataFolderBesideProgram = false;
};

// A fresh folder for one test's settings and home, below the build folder.
RunEnvironment freshEnvironment(const std::string& testName);

// Runs the scenario in a child process; its exit code: 0 when every step
// ran and passed and the toolkit asserted nothing; else the number of
// failures (a failed step, each toolkit assertion, each step the program
// ended before), at most 100; 124 when it had to be killed after
// timeoutSeconds.  How start-up went is not in the code: see startupRefused.
int runScenario(const std::string& scenario, const std::vector<std::string>& programArgs, const RunEnvironment& env,
                int timeoutSeconds = 60);

// Whether the program of the last run in env refused to start (its
// initialisation returned false).  A scenario that expects that checks it
// beside the exit code, which still counts every step that never ran.
bool startupRefused(const RunEnvironment& env);

// The names of the steps the last run of a scenario in env got through,
// in order (a child that ended early leaves the steps it did).
std::vector<std::string> stepsDone(const RunEnvironment& env);
bool stepDone(const RunEnvironment& env, const std::string& stepName);

// A private folder (mode 0700) for the editor's socket, made with mkdtemp
// under /tmp: a socket address holds about 100 bytes, so it cannot lie
// below a build folder that may be anywhere.  Removed with the object.
class SocketFolder {
public:
    SocketFolder();
    ~SocketFolder();
    SocketFolder(const SocketFolder&) = delete;
    SocketFolder& operator=(const SocketFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Where the screenshots go.
std::string screenshotFolder();

// --- Child side -----------------------------------------------------------------

class Scenario {
public:
    // A step is tried every 50 ms until it returns true, at most timeoutMs.
    void step(std::string name, std::function<bool()> action, int timeoutMs = 10000);
    // An action that is done at once.
    void then(std::string name, std::function<void()> action);
    void expect(std::string name, std::function<bool()> condition);
    void screenshot(std::string name);
    // Closes the main window (the program ends through its own close).
    void closeMainWindow();

    struct Step {
        std::string name;
        std::function<bool()> action;
        int timeoutMs;
    };
    std::vector<Step> steps;
};

using ScenarioBody = std::function<void(Scenario&)>;
std::map<std::string, ScenarioBody>& scenarios();

struct ScenarioRegistrar {
    ScenarioRegistrar(const char* name, ScenarioBody body) { scenarios()[name] = std::move(body); }
};

// Helpers for steps.
bool saveScreenshot(const std::string& name);
// A shown top-level window of the class, or null.
wxTopLevelWindow* findShownDialog(const char* className);
// True when the window is on screen and stands above every other shown
// top-level window of the program in the screen's stacking order.
bool inFront(wxTopLevelWindow* window);
// Sends a menu command (a command id of the program) to the main window.
void postCommand(int commandId);
// Runs the child: called by the test program's main with "--scenario".
int runChild(int argc, char** argv);

}  // namespace gui

#define KVT_GUI_SCENARIO(name)                                                     \
    static void scenario_##name(gui::Scenario&);                                   \
    static gui::ScenarioRegistrar registrar_##name(#name, scenario_##name);        \
    static void scenario_##name(gui::Scenario& s)
