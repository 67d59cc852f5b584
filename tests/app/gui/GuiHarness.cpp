/*
 * Runs a named scenario against the real program in a child process and reduces the outcome to an
 * exit code. The parent clears the logs, forks, starts its own executable again with --scenario,
 * and waits until the child ends or the time is up. The child collects the scenario's steps,
 * starts the toolkit, and lets a timer try the current step until it succeeds or times out.
 * Finished steps and the way start-up ended go into two small files beside the registry folder,
 * from which the parent can read them later.
 */
#include "tests/app/gui/GuiHarness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"

// Last: the X headers define short macro names.
#include <execinfo.h>
#include <glib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace fs = std::filesystem;

namespace gui {

// One folder for all tests, so a second picture of the same name replaces the first.
std::string screenshotFolder() { return std::string(KVT_TEST_BINARY_DIR) + "/screenshots"; }

// Deletes what an earlier run of this name left behind, its logs included, so two tests must not
// share a name while one is still running.
RunEnvironment freshEnvironment(const std::string& testName) {
    const fs::path root = fs::path(KVT_TEST_BINARY_DIR) / "gui-runs" / testName;
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root / "registry");
    fs::create_directories(root / "home" / "Documents");
    return {(root / "registry").string(), (root / "home").string(), {}};
}

SocketFolder::SocketFolder() {
    char pattern[] = "/tmp/kvt-gui-XXXXXX";
    // mkdtemp replaces the X characters in the array itself, which is why it cannot be a constant.
    // On failure path_ stays empty, and the caller has to check for that.
    if (const char* made = ::mkdtemp(pattern)) path_ = made;
}

SocketFolder::~SocketFolder() {
    std::error_code ignored;
    // The form with an error code is used because a destructor must not throw; an empty path means
    // there is nothing to delete.
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

namespace {

// Beside the registry folder, not in it: for .../edit-session/registry the log is
// .../edit-session/steps.log.
std::string stepLog(const RunEnvironment& env) {
    return (fs::path(env.registryDir).parent_path() / "steps.log").string();
}

// How the program's start-up ended: "ran" or "refused"; nothing when the
// child never got that far.
std::string startupLog(const RunEnvironment& env) {
    return (fs::path(env.registryDir).parent_path() / "startup.log").string();
}

// Does nothing without the variable, which runScenario sets for the child.
void recordStartup(bool ran) {
    if (const char* log = std::getenv("KVT_GUI_STARTUP_LOG")) std::ofstream(log, std::ios::trunc) << (ran ? "ran" : "refused");
}

}  // namespace

// Names come in the order the steps finished. A missing log gives an empty list, just as a run
// without a finished step does.
std::vector<std::string> stepsDone(const RunEnvironment& env) {
    std::vector<std::string> done;
    std::ifstream in(stepLog(env));
    for (std::string line; std::getline(in, line);) done.push_back(line);
    return done;
}

// False both after a normal start and when no outcome was written, so it does not prove that the
// program ran.
bool startupRefused(const RunEnvironment& env) {
    std::ifstream in(startupLog(env));
    std::string outcome;
    return std::getline(in, outcome) && outcome == "refused";
}

// Needs the full name as logged; a picture step carries a prefix, so screenshot("a") is found as
// "screenshot a".
bool stepDone(const RunEnvironment& env, const std::string& stepName) {
    const std::vector<std::string> done = stepsDone(env);
    return std::find(done.begin(), done.end(), stepName) != done.end();
}

// Returns the child's exit code, 124 when the time ran out, 128 plus the signal number when a
// signal ended it, or -1 when no process could be made. 127 means that the child could not open
// its message file or start the executable.
int runScenario(const std::string& scenario, const std::vector<std::string>& programArgs, const RunEnvironment& env,
                int timeoutSeconds) {
    std::vector<std::string> args = {"/proc/self/exe", "--scenario", scenario};
    args.insert(args.end(), programArgs.begin(), programArgs.end());
    const std::string log = stepLog(env);
    // Emptied before the fork, so steps of an earlier run in the same environment cannot pass for
    // new ones.
    std::ofstream(log, std::ios::trunc).close();
    const std::string startup = startupLog(env);
    std::error_code ignored;
    // Removed rather than emptied: a child that dies early then leaves no outcome at all.
    fs::remove(startup, ignored);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::setenv("KVT_GUI_STEP_LOG", log.c_str(), 1);
        ::setenv("KVT_GUI_STARTUP_LOG", startup.c_str(), 1);
        ::setenv("KVT_REGISTRY_DIR", env.registryDir.c_str(), 1);
        ::setenv("HOME", env.homeDir.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DOCUMENTS_DIR");
        // When the program is to find its data beside itself, a value inherited from the parent
        // has to go as well.
        if (env.dataFolderBesideProgram) ::unsetenv("KVT_DATA_DIR");
        else ::setenv("KVT_DATA_DIR", KVT_DATA_DIR, 1);
        // The toolkit keeps caches the leak checker would report.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (!env.messageFile.empty()) {
            // The descriptor closes by itself at exec, while the two copies made below stay open
            // as output and error output.
            const int fd = ::open(env.messageFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0) ::_exit(127);
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
        }
        std::vector<char*> argv;
        // The link is resolved first, so that the program sees its real path as argv[0] and not
        // the /proc name.
        std::string self = fs::read_symlink("/proc/self/exe").string();
        args[0] = self;
        // These pointers lead into the strings of args, which must not be changed or resized from
        // here on.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(self.c_str(), argv.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (true) {
        // Does not block: the result is 0 while the child is running, which leaves room for the
        // deadline check.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The child cannot ignore SIGKILL, so the blocking wait before this returns soon and
            // leaves no zombie behind.
            return 124;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by signal 11 gives 139, which keeps crashes apart from the failure counts, as
    // those stop at 100.
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// --- Child side -------------------------------------------------------------------

std::map<std::string, ScenarioBody>& scenarios() {
    // Created on first use, so a scenario that registers during static initialisation finds the
    // map ready, whatever the order of the source files.
    static std::map<std::string, ScenarioBody> all;
    return all;
}

// Only queues the step. The action is called again on later timer ticks until it returns true, so
// it must bear being repeated after a false.
void Scenario::step(std::string name, std::function<bool()> action, int timeoutMs) {
    steps.push_back({std::move(name), std::move(action), timeoutMs});
}

// Runs the action once: the wrapper returns true straight away, so its timeout does not come into
// play.
void Scenario::then(std::string name, std::function<void()> action) {
    steps.push_back({std::move(name), [action] { action(); return true; }, 1000});
}

// A condition that is false at first may still come true within two seconds; it is not a single
// check.
void Scenario::expect(std::string name, std::function<bool()> condition) {
    steps.push_back({std::move(name), std::move(condition), 2000});
}

void Scenario::screenshot(std::string name) {
    // The windows repaint on the toolkit's frame clock: give them a moment
    // after asking for it, then take the screen as it shows.
    auto due = std::make_shared<std::chrono::steady_clock::time_point>();
    // The time is held through a shared pointer, because a std::function may be copied and the
    // copies must agree on it.
    steps.push_back({"screenshot " + name, [name, due] {
                         const auto now = std::chrono::steady_clock::now();
                         // A zero time means that the repaint has not been requested yet. The
                         // first call requests it and sets the time; later calls wait for it.
                         if (*due == std::chrono::steady_clock::time_point{}) {
                             for (wxWindow* w : wxTopLevelWindows) w->Refresh();
                             *due = now + std::chrono::milliseconds(400);
                             // Returning hands control back to the event loop, which has to run
                             // for the windows to be drawn.
                             return false;
                         }
                         if (now < *due) return false;
                         for (wxWindow* w : wxTopLevelWindows) w->Update();
                         // If saving fails the step is tried again on the next tick, without
                         // another 400 ms wait, until its own timeout.
                         return saveScreenshot(name);
                     },
                     3000});
}

void Scenario::closeMainWindow() {
    steps.push_back({"close the main window", [] {
                         // A message box still open (an editor that went away, say) is
                         // answered first: closing the frame under a modal loop would
                         // destroy the box while it runs.
                         for (wxWindow* w : wxTopLevelWindows) {
                             auto* dialog = dynamic_cast<wxDialog*>(w);
                             // Modeless dialogs are left alone; they do not hold up the frame's
                             // closing.
                             if (!dialog || !dialog->IsModal()) continue;
                             if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
                                 std::fprintf(stderr, "[gui] answered at close: %s\n",
                                              box->GetMessage().utf8_str().data());
                             dialog->EndModal(wxID_CANCEL);
                             // Ends one box per try. Its modal loop has to unwind first, and the
                             // next tick looks for further boxes.
                             return false;
                         }
                         // Closed without force, so the frame may still ask or refuse; the step
                         // counts as done either way.
                         if (CMainFrame* frame = wxGetApp().mainFrame()) frame->Close();
                         return true;
                     },
                     3000});
}

bool saveScreenshot(const std::string& name) {
    // Straight from the X server's root window, as the screen shows now
    // (a connection of its own, so nothing the toolkit caches is read).
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* shot = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    // The display has to be closed on this path too, as nothing else releases the connection.
    if (!shot) {
        XCloseDisplay(display);
        return false;
    }
    wxImage image(attributes.width, attributes.height);
    // Takes one colour out of a pixel and stretches it to 0 to 255. With mask 0xF800 the shift is
    // 11 and the mask becomes 31, so a stored 16 gives 16 * 255 / 31 = 131 and 31 gives 255. An
    // empty mask gives 0 and so avoids a division by zero.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<unsigned char>(mask ? ((pixel >> shift) & mask) * 255 / mask : 0);
    };
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long p = XGetPixel(shot, x, y);
            image.SetRGB(x, y, channel(p, shot->red_mask), channel(p, shot->green_mask), channel(p, shot->blue_mask));
        }
    // Frees the pixel data together with the image, so the pixels must have been copied before
    // this.
    XDestroyImage(shot);
    XCloseDisplay(display);
    std::error_code ec;
    fs::create_directories(screenshotFolder(), ec);
    return image.SaveFile(screenshotFolder() + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

// Returns the first shown window in the toolkit's list that has the class or derives from it; with
// several open, the others go unnoticed.
wxTopLevelWindow* findShownDialog(const char* className) {
    for (wxWindow* w : wxTopLevelWindows) {
        if (!w->IsShown()) continue;
        if (w->GetClassInfo()->IsKindOf(wxClassInfo::FindClass(className)) ||
            wxString(w->GetClassInfo()->GetClassName()) == wxString::FromUTF8(className))
            return static_cast<wxTopLevelWindow*>(w);
    }
    return nullptr;
}

namespace {

// The X window of a shown top-level window, or 0.
Window xWindowOf(wxWindow* w) {
    // Each link may be missing: no window, no widget yet, a widget not realised, or a display that
    // is not X11. The result is then 0, which is no X window.
    GtkWidget* widget = w ? static_cast<GtkWidget*>(w->GetHandle()) : nullptr;
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    return window && GDK_IS_X11_WINDOW(window) ? gdk_x11_window_get_xid(window) : 0;
}

}  // namespace

// True when no other shown window of the program lies above this one. With the order main, dialog
// the places are 0 and 1, so the dialog is in front and the main window is not. Windows of other
// programs are not considered.
bool inFront(wxTopLevelWindow* window) {
    const Window mine = xWindowOf(window);
    if (!mine || !window->IsShown()) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // The screen's top-level windows, bottom first.
    std::vector<Window> order;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Lists the root's direct children. A window placed inside another one is not among them, gets
    // -1 below, and is reported as not in front.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            // Unmapped windows keep a place in the stack, but they cover nothing and are left out.
            if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
                order.push_back(children[i]);
        }
        if (children) XFree(children);
    }
    XCloseDisplay(display);
    const auto place = [&order](Window x) {
        const auto at = std::find(order.begin(), order.end(), x);
        return at == order.end() ? -1 : static_cast<int>(at - order.begin());
    };
    const int own = place(mine);
    if (own < 0) return false;
    // Another window without a place has -1, which is below any valid place, so it does not count
    // as covering.
    for (wxWindow* w : wxTopLevelWindows)
        if (w != window && w->IsShown() && place(xWindowOf(w)) > own) return false;
    return true;
}

// Returns before the command is carried out. A handler that opens a modal box would otherwise keep
// the calling step, and with it the driver, waiting until the box closes.
void postCommand(int commandId) {
    CMainFrame* frame = wxGetApp().mainFrame();
    if (!frame) return;
    // Created with new and not deleted here, because QueueEvent takes over the event.
    auto* event = new wxCommandEvent(wxEVT_MENU, cmd::toWxId(commandId));
    event->SetEventObject(frame);
    frame->GetEventHandler()->QueueEvent(event);
}

namespace {

// Toolkit assertions seen in the child: each one fails the scenario.
std::atomic<int> g_assertions{0};

// Works through the steps on the toolkit's own timer, so they run between the program's events on
// its main thread. One successful step is taken per tick, and the program can react before the
// next.
class Driver : public wxTimer {
public:
    explicit Driver(Scenario scenario) : scenario_(std::move(scenario)) {}
    // Reaches 1 at most, since a timed-out step ends the run.
    int failures = 0;

    // Steps the program never reached (it ended, or refused to start,
    // before them): each one is a failure, named in the log.
    int stepsNeverRun() const {
        for (std::size_t i = index_; i < scenario_.steps.size(); ++i)
            std::fprintf(stderr, "[gui] FAILED (never ran, the program ended first): %s\n",
                         scenario_.steps[i].name.c_str());
        // After a timeout the index already stands at the end, so the steps left over are not
        // counted a second time.
        return static_cast<int>(scenario_.steps.size() - std::min(index_, scenario_.steps.size()));
    }

    void Notify() override {
        // An action may run an event loop of its own, in which the timer fires again. Without this
        // guard the same step would be entered a second time before it had returned.
        if (busy_) return;
        busy_ = true;
        run();
        busy_ = false;
    }

private:
    void run() {
        if (index_ >= scenario_.steps.size()) {
            Stop();
            return;
        }
        Scenario::Step& step = scenario_.steps[index_];
        // The time limit counts from the first try, so a slow earlier step does not use up this
        // one's time.
        if (!started_) {
            started_ = true;
            stepStart_ = std::chrono::steady_clock::now();
        }
        // Looked at before the time limit: an action that finally succeeds passes, even if it took
        // longer than allowed.
        if (step.action()) {
            std::fprintf(stderr, "[gui] done: %s\n", step.name.c_str());
            // Opened and closed for each step, so the names already written survive a crash or a
            // kill in the next one.
            if (const char* log = std::getenv("KVT_GUI_STEP_LOG"))
                std::ofstream(log, std::ios::app) << step.name << '\n';
            next();
            return;
        }
        if (std::chrono::steady_clock::now() - stepStart_ > std::chrono::milliseconds(step.timeoutMs)) {
            std::fprintf(stderr, "[gui] FAILED: %s\n", step.name.c_str());
            ++failures;
            // Taken before the program is closed, to show the state the step failed in; the name
            // is cut to 40 characters for the file.
            saveScreenshot("failed-" + step.name.substr(0, 40));
            // What is left cannot rely on this step: end the program.
            index_ = scenario_.steps.size();
            Stop();
            // Closed with force, so a question about unsaved work cannot keep the failed run
            // alive.
            if (CMainFrame* frame = wxGetApp().mainFrame()) frame->Close(true);
            else wxTheApp->ExitMainLoop();
        }
    }

    void next() {
        // The index and the start mark change together; otherwise the next step would inherit the
        // old start time.
        ++index_;
        started_ = false;
    }

    Scenario scenario_;
    std::size_t index_ = 0;
    bool started_ = false;
    bool busy_ = false;
    std::chrono::steady_clock::time_point stepStart_;
};

// Deleted before wxEntryCleanup on both ways out, because a timer needs the toolkit it was started
// in.
Driver* g_driver = nullptr;

// The child's exit code: the failures, never wrapping to 0 and kept clear
// of the codes the parent gives other meanings.
int exitCode(int failures) { return std::clamp(failures, 0, 100); }

// What the driver counted once the program has ended.
int finish(Driver& driver) {
    // Stopped before counting, so no step can finish while the rest is added up.
    driver.Stop();
    return driver.failures + driver.stepsNeverRun();
}

}  // namespace

// Expects at least three arguments, as runScenario passes them. Returns 2 for an unknown scenario
// or a toolkit that does not start, otherwise the capped number of failures.
int runChild(int argc, char** argv) {
    // argv: program --scenario name [program arguments...]
    const std::string name = argv[2];
    const auto it = scenarios().find(name);
    if (it == scenarios().end()) {
        std::fprintf(stderr, "[gui] no scenario %s\n", name.c_str());
        return 2;
    }
    Scenario scenario;
    // Lets the scenario's body queue its steps; none of them runs yet.
    it->second(scenario);

    // Leaves out --scenario and its name, so the program sees the command line a user would have
    // given.
    std::vector<char*> programArgs = {argv[0]};
    for (int i = 3; i < argc; ++i) programArgs.push_back(argv[i]);
    int programArgc = static_cast<int>(programArgs.size());
    // Added after the count was taken: the closing null belongs to the array but not to argc.
    programArgs.push_back(nullptr);

    // A toolkit assertion is a fault of the program: it fails the scenario
    // (a user would have met the toolkit's alert box).
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
        ++g_assertions;
        std::fprintf(stderr, "[gui] FAILED: toolkit assertion at %s:%d in %s: \"%s\" %s\n",
                     static_cast<const char*>(file.utf8_str()), line, static_cast<const char*>(func.utf8_str()),
                     static_cast<const char*>(cond.utf8_str()), static_cast<const char*>(msg.utf8_str()));
    });
    // So is a critical of the toolkit's own widgets: the program handed it
    // something it cannot take.  Only the box layout's complaint of a
    // negative size, met while a window is squeezed to nothing under the
    // test display, is left to the toolkit.
    g_log_set_handler("Gtk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                      [](const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
                          const std::string text = message ? message : "";
                          std::fprintf(stderr, "Gtk-CRITICAL: %s\n", text.c_str());
                          // This one is printed but not counted.
                          if (text.find("gtk_box_gadget_distribute") != std::string::npos) return;
                          ++g_assertions;
                          std::fprintf(stderr, "[gui] FAILED: toolkit critical: %s\n", text.c_str());
                          // Up to 32 return addresses go straight to error output, to show which
                          // call the widget complained about.
                          void* frames[32];
                          backtrace_symbols_fd(frames, backtrace(frames, 32), 2);
                      },
                      nullptr);
    // Set before wxEntryStart, which would otherwise look for an application object of its own
    // making.
    wxApp::SetInstance(new CKVT2000App);
    if (!wxEntryStart(programArgc, programArgs.data())) return 2;
    wxInitAllImageHandlers();
    // Steps run from the start: start-up may already show a box.
    g_driver = new Driver(std::move(scenario));
    // Tries a step about every 50 ms, as soon as an event loop is running; a modal box during
    // start-up provides one too.
    g_driver->Start(50);
    // False means that the program refused to start. Steps done at a start-up box still count as
    // done, and those left over count as failures.
    if (!wxTheApp->CallOnInit()) {
        recordStartup(false);
        const int failures = finish(*g_driver);
        delete g_driver;
        wxTheApp->OnExit();
        wxEntryCleanup();
        // Assertions while closing down count too.
        return exitCode(failures + g_assertions.load());
    }
    recordStartup(true);
    // Returns when the main loop ends. Its result is not used; the exit code comes from the steps
    // and assertions.
    wxTheApp->OnRun();
    const int failures = finish(*g_driver);
    delete g_driver;
    wxTheApp->OnExit();
    wxEntryCleanup();
    // The assertions are read after the clean-up, so those raised while closing down are in the
    // sum.
    return exitCode(failures + g_assertions.load());
}

}  // namespace gui
