/*
 * Runs the program from start-up to exit. Start-up builds the shared services in order: settings,
 * language texts, message output, document manager, project table, main frame, edit sessions;
 * later steps use what earlier ones made. It then acts on the command line, after which menu
 * commands, idle events and timers drive the rest. Files are opened through the document manager,
 * whose templates decide what becomes of a path. Exit deletes the users of a service before the
 * service, and saves settings and the recent list only if start-up got as far as setting started_.
 */
#include "app/shell/CKVT2000App.h"

#include <wx/cmndata.h>
#include <wx/printdlg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/editorlink/Sleeper.h"
#include "app/editorlink/WxEditorLinkWatch.h"
#include "app/headereditor/CChildHeaderFrm.h"
#include "app/headereditor/HeaderEditorHost.h"
#include "app/installer/AutostartInstallerDialog.h"
#include "app/sessions/EditSessionRuntime.h"
#include "app/sessions/SwitchboardSessionHost.h"
#include "app/sessions/WxSessionDocTemplate.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/CommandRules.h"
#include "app/shell/ProjectDocumentSeam.h"
#include "app/shell/PropertySheetSeam.h"
#include "app/shell/RecentFileRegistry.h"
#include "app/shell/Splash.h"
#include "app/shell/StartupPlan.h"
#include "app/shell/WxPrinterFontMetrics.h"
#include "app/shell/WxPrompter.h"
#include "app/shell/WxText.h"
#include "document/parser/SGMLParser.h"
#include "platform/AppProfile.h"
#include "platform/DefaultPrinter.h"
#include "platform/EditorTransport.h"
#include "platform/MessageTexts.h"
#include "platform/PrinterDeviceContext.h"
#include "platform/Registry.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/ProcessHelpers.h"
#include "store/ProjectHeader.h"
#include "store/SYSIO.h"

namespace fs = std::filesystem;

// The static cast relies on the running application object being a CKVT2000App. The object must
// exist, since its pointer is followed without a test.
CKVT2000App& wxGetApp() { return *static_cast<CKVT2000App*>(wxApp::GetInstance()); }

namespace {

// The error-code form makes an unreadable path count as no file instead of throwing.
bool isFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// Drops the last slash too: "/a/b/x.spp" gives "/a/b", while "/x.spp" gives an empty text. Callers
// that store a folder add the slash again.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The default printer's name; features that change it run only on the one
// Windows kind that allowed it.
bool getDefaultPrinterName(std::string& name) {
    // Cleared first, so a false result never leaves an older name behind.
    name.clear();
    if (!g_sysio || g_sysio->settings.OsKind != SettingsBlock::kOsNT5) return false;
    name = DefaultPrinter::current().name().substr(0, 127);
    return true;
}

}  // namespace

CKVT2000App::CKVT2000App() {
    SetAppName(kAppName);
    g_frenchInterface = 0;
    g_kvtpio = nullptr;
    g_openLastProjectAtStart = 0;
    g_recentListCleared = 0;
}

CKVT2000App::~CKVT2000App() = default;

// To take part in start-up it must be called before OnInit, which builds the message sink and the
// shell commands from the prompter held at that moment and makes a WxPrompter if there is none.
void CKVT2000App::setPrompter(std::unique_ptr<Prompter> prompter) { prompter_ = std::move(prompter); }

void CKVT2000App::findDataFolder() {
    // A variable that is set but empty counts as not set. Its value is taken as it stands, without
    // a check that the folder exists.
    if (const char* dir = std::getenv(kDataDirVariable); dir && *dir) {
        dataFolder_ = dir;
        return;
    }
    // Installed and in the build tree alike: <prefix>/bin/kvt2000 beside
    // <prefix>/share/kvt-edit.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // For /usr/bin/kvt2000 the parent is /usr/bin and its parent /usr, which gives
    // /usr/share/kvt-edit.
    dataFolder_ = ec ? std::string() : (exe.parent_path().parent_path() / "share" / "kvt-edit").string();
}

bool CKVT2000App::OnInit() {
    // The registry key and the program's data (machine settings included).
    findDataFolder();
    // The key and the fallback file have to be in place before the language is read from the
    // registry below.
    AppProfile::instance().setRegistryKey(kCompany, kAppName);
    Registry::setMachineFallbackPath(dataFolder_ + "/machine.reg");

    // Settings object, Windows kind, interface language, folders.
    g_sysio = new SYSIO;
    g_sysio->detectWindowsVersion();
    std::int32_t french = 0;
    // french starts at 0, so a call that writes nothing leaves the interface in English.
    g_sysio->readUILanguage(french);
    registryFrench_ = french != 0;
    g_frenchInterface = registryFrench_ ? 1 : 0;
    g_sysio->setCWD();

    // The system's default printer, made the default again at exit when
    // print setup changed it.
    getDefaultPrinterName(startupDefaultPrinter_);
    currentDefaultPrinter_ = startupDefaultPrinter_;

    // Help file, from the registry's language.
    g_helpFilePath = StartupPlan::helpFilePath(registryFrench_, g_sysio->settings.ProgramFolder,
                                               g_sysio->settings.CurrentFolder);

    // Command line: the switches override the language.
    std::vector<std::string> args;
    // Argument 0 is the program itself and is left out.
    for (int i = 1; i < argc; ++i) args.push_back(toUtf8(argv[i]));
    commandLine_.parse(args);
    // registryFrench_ keeps the registry's answer, while the global holds the result after the
    // switches. The texts, the splash box and the saved setting follow the global from here on.
    g_frenchInterface = StartupPlan::interfaceFrench(registryFrench_, commandLine_.french) ? 1 : 0;

    // The language resources.
    const std::string library =
        StartupPlan::resourceLibraryName(g_sysio->settings.ProgramFileName, g_frenchInterface != 0);
    // Without its texts the program has nothing to show, and the message sink is not made yet, so
    // the failure goes to stderr and ends start-up.
    if (!texts_.load(dataFolder_ + "/" + library + ".txt")) {
        std::fprintf(stderr, "KVT-Edit Professional: the language resources could not be loaded (%s).\n",
                     texts_.error().c_str());
        return false;
    }
    MessageTexts::setCurrent(&texts_);
    if (!prompter_) prompter_ = std::make_unique<WxPrompter>(texts_);
    messageSink_ = std::make_unique<PrompterMessageSink>(*prompter_);
    // The current sink is a plain pointer into messageSink_; OnExit clears it before the object is
    // deleted.
    MessageSink::setCurrent(messageSink_.get());

    // Templates; the recent-file list from the registry.
    docManager_ = new wxDocManager;
    // The registrar can be exchanged. snapshot() compares it with the default one to tell whether
    // the project window's commands exist.
    projectTemplate_ = projectTemplateRegistrar()(*docManager_, fromAnsi(texts_.namedOr("filter.129", "*.spp")),
                                                fromAnsi(texts_.namedOr("filter.132", "*.prj")));
    // The session templates (".spd", ".spe"): index files go to the edit sessions.
    WxSessionDocTemplate::registerTemplates(*docManager_, [](const std::string& path) {
        // The template is registered before the sessions are made, so the pointer is tested on
        // every call; until then an index file is ignored.
        if (g_editSessions) g_editSessions->openIndexFile(path);
    });
    const std::vector<std::string> recent = RecentFileRegistry::read();
    // Each added file goes to the head of the history, so the list is walked backwards: for A, B,
    // C the calls add C, B, A and the menu shows A, B, C.
    for (auto it = recent.rbegin(); it != recent.rend(); ++it) docManager_->AddFileToHistory(fromUtf8(*it));

    // User settings; the language in force is what is saved at exit.
    g_sysio->loadSettings();
    g_sysio->settings.InterfaceFrench = g_frenchInterface;

    // The project table.
    g_kvtpio = new KVTPIO;
    g_sysio->setProjectTable(g_kvtpio);
    commands_ = std::make_unique<ShellCommands>(*g_sysio, *prompter_, texts_);

    // The main frame, restored where it was.
    mainFrame_ = new CMainFrame(docManager_, texts_, generations_);
    SetTopWindow(mainFrame_);
    // Before the splash box, whose test below asks whether the restored frame is iconized.
    mainFrame_->restoreWindowPlacement(commandLine_.runEmbedded);
    registerCommands();

    // The splash box, when nothing else was asked for.
    if (!commandLine_.runEmbedded && commandLine_.fileName.empty()) {
        mainFrame_->Refresh();
        if (!mainFrame_->IsIconized() && commandLine_.showSplash) {
            splash_ = new Splash(mainFrame_, texts_, g_frenchInterface != 0);
            splash_->CentreOnScreen();
            splash_->Show();
            splash_->Update();
            splashWake_.SetOwner(this, 1);
            // The extra 50 ms let the display time run out before the timer fires. The timer is
            // needed because idle events may not come while the user does nothing.
            splashWake_.StartOnce(static_cast<int>(SplashTimer::kShowFor.count()) + 50);
            Bind(wxEVT_TIMER, &CKVT2000App::onSplashTimer, this, 1);
        }
        // Started once the box has been drawn, so drawing does not shorten its display. Without a
        // box the timer has no effect, since its readers test splash_ first.
        splashTimer_.start(SplashTimer::Clock::now());
    }
    Bind(wxEVT_IDLE, &CKVT2000App::onIdle, this);

    // Dropped files open as projects.
    mainFrame_->DragAcceptFiles(true);

    // The printer the program measures and prints on (none: no printer).
    PrinterDeviceContext::instance().attachDefault();
    // setCurrent is given an address, so the object is static and outlives this method.
    static WxPrinterFontMetrics fontMetrics;
    PrinterFontMetrics::setCurrent(&fontMetrics);

    // The section-editor link's client (service "ZAZO2000") with its
    // callbacks to the main frame, watched from the event loop.
    {
        CMainFrame* frame = mainFrame_;
        // The poster uses CallAfter, which queues the call on the frame, so a posted editor
        // command runs from the event loop and not inside the editor link's callback.
        auto host = std::make_unique<SwitchboardSessionHost>(
            frame->switchboard(), [frame](std::function<void()> call) { frame->CallAfter(std::move(call)); });
        // The project table and the settings are handed over by dereferencing their globals, so
        // both must exist by now; OnExit deletes the sessions before either of them.
        g_editSessions = new EditSessionRuntime(*g_kvtpio, g_sysio->settings, std::move(host),
                                                EditSessionRuntime::systemTransport(), Sleeper::system());
        // Called while a session opens, so its document holds the generation that the slot had at
        // that moment.
        g_editSessions->documents().setGenerationSource([this](int slot) { return generations_.current(slot); });
        // The descriptor comes from the sessions just made, so the watch follows them here and is
        // dropped ahead of them in OnExit.
        editorLinkWatch_ = std::make_unique<WxEditorLinkWatch>(g_editSessions->pollDescriptor(), [] {
            if (g_editSessions) g_editSessions->dispatchPending();
        });
    }

    // The one structured-text reader, made before any window asks for a
    // conversion.
    sgmlParser();

    // The help contents.
    locateHelpContents();
    // From here on OnExit may write the settings and the recent list, as both have been loaded; an
    // earlier stop must not replace the stored ones.
    started_ = true;

    // The command line's file or shell command (the last project, when asked).
    if (commandLine_.runEmbedded || commandLine_.runAutomated) return true;
    if (!inspectCommandLineFile()) return true;  // a distribution was handled: the program ends
    // Nonzero just while the shell command runs. OnFileNew reads it to try the last project first,
    // which a File New chosen later from the menu must not do.
    g_openLastProjectAtStart = g_sysio->settings.OpenLastProject;
    const bool ok = processShellCommand();
    g_openLastProjectAtStart = 0;
    if (!ok) {
        // A file that did not open ends the program: returning false keeps wxWidgets from entering
        // its event loop.
        mainFrame_->Destroy();
        return false;
    }
    mainFrame_->Refresh();
    return true;
}

// Opens the named file ahead of the normal open to learn what kind it is. True lets start-up go on
// to the shell command; false means that a distribution was handled and the frame is being
// destroyed. A missing name, or a path that is not a file, passes through and is left to the shell
// command.
bool CKVT2000App::inspectCommandLineFile() {
    const std::string& file = commandLine_.fileName;
    if (file.empty() || !isFile(file)) return true;
    int slot = 0;
    // A file read as it stands over a journal that was not played back is
    // told about where it is used: the open that follows asks anyway.
    g_kvtpio->holdJournalNotices(true);
    // The call fills slot, which the steps below use for this project.
    const int opened = g_kvtpio->openProject(file, 1, slot);
    // Switched off straight after the open, whatever its result, so that later opens give their
    // notices again.
    g_kvtpio->holdJournalNotices(false);
    int loaded = rc::OK;
    int type = 0;
    if (opened == rc::OK || opened == rc::OPENED_READ_ONLY) {
        loaded = g_kvtpio->loadProjectIndex(slot);
        // The header is followed only when the slot checks as valid; otherwise type stays 0.
        if (g_kvtpio->checkSlot(slot) == rc::OK) type = g_kvtpio->slotAt(slot)->header->projectType;
    }
    switch (StartupPlan::inspect(opened, loaded, type)) {
    case StartupPlan::Inspection::Install: {
        // The notice was held back during the open, so it is given now, before the installer
        // starts.
        g_kvtpio->tellJournalProblem(slot);
        openLinkedProjects(slot);
        runAutostartInstaller(mainFrame_, slot, *prompter_);
        // Undone in reverse order: the linked projects are released while the project that links
        // to them is still open.
        g_kvtpio->releaseLinkedProjects(slot);
        g_kvtpio->commitAndCloseProject(slot);
        mainFrame_->Destroy();
        return false;
    }
    case StartupPlan::Inspection::CloseAndContinue:
        // Frees the slot again, so that the shell command opens the file from the start.
        g_kvtpio->commitAndCloseProject(slot);
        return true;
    case StartupPlan::Inspection::Continue:
        return true;
    }
    return true;
}

// Only the cases that open a file can return false, which makes OnInit end the program. File New
// counts as done whatever came of it.
bool CKVT2000App::processShellCommand() {
    using Cmd = KVTCmdLn::ShellCommand;
    switch (commandLine_.shellCommand) {
    case Cmd::FileNew: {
        wxCommandEvent e;
        OnFileNew(e);
        return true;
    }
    case Cmd::FileOpen:
    case Cmd::FilePrint:
    case Cmd::FilePrintTo:
        // The print commands open their file exactly as a plain open does.
        return openDocumentFile(commandLine_.fileName);
    default:
        return true;
    }
}

bool CKVT2000App::openDocumentFile(const std::string& path) {
    // With wxDOC_SILENT the manager picks the template from the path instead of asking the user
    // for a file.
    wxDocument* doc = docManager_->CreateDocument(fromUtf8(path), wxDOC_SILENT);
    return doc != nullptr;
}

void CKVT2000App::locateHelpContents() {
    const std::string programFiles = g_sysio->settings.ProgramFilesFolder;
    // The first candidate that exists is taken, so the order of the list sets the preference. If
    // none exists the path stays empty, which snapshot() reports as no help for that language.
    for (const std::string& p : StartupPlan::contentsHelpCandidates(programFiles, false))
        if (isFile(p)) {
            englishContentsHelp_ = p;
            break;
        }
    for (const std::string& p : StartupPlan::contentsHelpCandidates(programFiles, true))
        if (isFile(p)) {
            frenchContentsHelp_ = p;
            break;
        }
}

// Without a project table nothing is opened and the count is 0.
int CKVT2000App::openLinkedProjects(int slot) { return g_kvtpio ? g_kvtpio->openLinkedProjects(slot) : 0; }

// Searches the .spp documents before the .prj ones, so the former win if both show the slot. The
// first document on the slot settles the answer: its first view if that is a project view, else
// its second, else null. Further documents are not tried.
ProjectViewPort* CKVT2000App::findProjectView(int slot) {
    if (!docManager_) return nullptr;
    for (const char* ext : {"spp", "prj"}) {
        for (wxDocument* doc : docManager_->GetDocumentsVector()) {
            auto* project = dynamic_cast<ShellProjectDocument*>(doc);
            // Session and other documents fail the cast and are passed over; the template's
            // extension tells the two project kinds apart.
            if (!project || project->GetDocumentTemplate()->GetDefaultExtension() != ext) continue;
            if (project->projectSlot != slot) continue;
            const wxList& views = project->GetViews();
            if (views.empty()) return nullptr;
            if (auto* view = dynamic_cast<ShellProjectView*>(views.front())) return view;
            if (views.size() > 1) return dynamic_cast<ShellProjectView*>(views.Item(1)->GetData());
            return nullptr;
        }
    }
    return nullptr;
}

void CKVT2000App::showStatus(const std::string& ansiText) {
    // Texts that come before the main frame exists are dropped.
    if (mainFrame_) mainFrame_->showText(ansiText);
}

void CKVT2000App::showNoHelp() {
    prompter_->message(texts_.namedOr("help.missing", "No help is installed for this program."), programTitle(),
                       MessageIcon::Information, MessageButtons::Ok);
}

void CKVT2000App::showHelp(int) {
    // Nothing to open is said as such, not as a path the desktop did not find.
    if (g_helpFilePath.empty() || !isFile(g_helpFilePath)) {
        showNoHelp();
        return;
    }
    std::string message;
    // A warning appears only if the call failed and also gave a text to show.
    if (!shellExecuteChecked("open", g_helpFilePath, {}, std::string(), message) && !message.empty())
        prompter_->message(message + "\n" + g_helpFilePath, programTitle(), MessageIcon::Warning,
                           MessageButtons::Ok);
}

// Taken anew for each command that is updated, so it has to stay cheap and change nothing.
// Whatever is missing during start-up or exit leaves its fields at their defaults.
AppStateSnapshot CKVT2000App::snapshot() const {
    AppStateSnapshot s;
    if (g_kvtpio)
        for (int slot = 1; slot <= KVTPIO::kSlots; ++slot)
            if (g_kvtpio->checkSlot(slot) == rc::OK) ++s.projectSlotsInUse;
    if (mainFrame_) {
        wxMDIChildFrame* child = mainFrame_->GetActiveChild();
        s.documentWindowActive = child != nullptr;
        // The view counts only together with an active child window; without one activeView stays
        // None, even if the manager still names a current view.
        wxView* view = docManager_ ? docManager_->GetCurrentView() : nullptr;
        if (s.documentWindowActive && view)
            s.activeView = dynamic_cast<ShellProjectView*>(view) ? AppStateSnapshot::ActiveView::ProjectList
                                                                 : AppStateSnapshot::ActiveView::Other;
    }
    s.headerEditorHost = HeaderEditorHost::active() != nullptr;
    // The project window brings the commands that act on it.
    s.projectWindowCommands = projectTemplateRegistrar() != &registerProjectTemplates;
    s.recentListCleared = g_recentListCleared != 0;
    s.englishContentsHelp = !englishContentsHelp_.empty();
    s.frenchContentsHelp = !frenchContentsHelp_.empty();
    return s;
}

// --- Splash -------------------------------------------------------------------

void CKVT2000App::closeSplash() {
    // Timer, idle event, key and click can all lead here; the first one closes the box and the
    // others find nothing to do.
    if (!splash_) return;
    splash_->Hide();
    // Destroy puts off the deletion of a top-level window until it is no longer handling events,
    // which matters when the click being filtered was aimed at the box itself.
    splash_->Destroy();
    splash_ = nullptr;
    if (mainFrame_) mainFrame_->Refresh();
}

void CKVT2000App::onIdle(wxIdleEvent& event) {
    // Skipping lets wxWidgets do its own idle work, such as updating the commands.
    event.Skip();
    if (splash_ && splashTimer_.expired(SplashTimer::Clock::now())) closeSplash();
}

void CKVT2000App::onSplashTimer(wxTimerEvent&) {
    if (!splash_) return;
    // A timer that fired too early looks again every 50 ms until the time is up.
    if (splashTimer_.expired(SplashTimer::Clock::now())) closeSplash();
    else splashWake_.StartOnce(50);
}

// The language in force has its texts loaded already. The other library is loaded on first request
// and kept in otherTexts_; if that fails, or the settings are gone, the caller gets the current
// language's texts, so the reference can be used in each case.
const ResourceLibrary& CKVT2000App::texts(bool french) {
    if (french == (g_frenchInterface != 0) || !g_sysio) return texts_;
    if (!otherTexts_.loaded()) {
        const std::string library = StartupPlan::resourceLibraryName(g_sysio->settings.ProgramFileName, french);
        if (!otherTexts_.load(dataFolder_ + "/" + library + ".txt")) return texts_;
    }
    return otherTexts_;
}

// wxWidgets calls this before an event reaches its handlers, so input to any window of the program
// closes the splash box.
int CKVT2000App::FilterEvent(wxEvent& event) {
    if (splash_) {
        const wxEventType t = event.GetEventType();
        if (t == wxEVT_KEY_DOWN || t == wxEVT_LEFT_DOWN || t == wxEVT_RIGHT_DOWN || t == wxEVT_MIDDLE_DOWN)
            closeSplash();  // the key or click still goes where it was going
    }
    return Event_Skip;
}

// --- Commands -----------------------------------------------------------------

void CKVT2000App::registerCommands() {
    // Numbers are converted by toWxId when bound and turned back by fromWxId in the handlers,
    // which therefore compare the program's own command numbers.
    auto on = [this](int id, void (CKVT2000App::*handler)(wxCommandEvent&)) { Bind(wxEVT_MENU, handler, this, cmd::toWxId(id)); };
    on(cmd::ID_FILE_NEW, &CKVT2000App::OnFileNew);
    on(cmd::ID_FILE_OPEN, &CKVT2000App::OnProjectOpen);
    on(cmd::ID_PROJECT_NEW, &CKVT2000App::OnProjectNew);
    on(cmd::ID_PROJECT_OPEN, &CKVT2000App::OnProjectOpen);
    on(cmd::ID_PROJECT_IMPORT_OLD, &CKVT2000App::OnImportOldProject);
    on(cmd::ID_FILE_PRINT_SETUP, &CKVT2000App::OnFilePrintSetup);
    on(cmd::ID_APP_ABOUT, &CKVT2000App::OnAppAbout);
    on(cmd::ID_APP_EXIT, &CKVT2000App::OnAppExit);
    on(cmd::ID_SYSTEM_PREFERENCES_RESET, &CKVT2000App::OnSystemPreferencesReset);
    on(cmd::ID_RECENT_FILES_CLEAR, &CKVT2000App::OnRecentFilesClear);
    on(cmd::ID_HELP_CONTENTS_ENGLISH, &CKVT2000App::OnHelpContents);
    on(cmd::ID_HELP_CONTENTS_FRENCH, &CKVT2000App::OnHelpContents);
    on(cmd::ID_SAMPLE_PROJECT, &CKVT2000App::OnOpenSampleProject);
    on(cmd::ID_SECTIONS_ADD, &CKVT2000App::OnAddFiles);
    on(cmd::ID_WORD_DOCUMENT_ADD, &CKVT2000App::OnAddWordFile);
    // The windows these open come with their own work.
    on(cmd::ID_HEADER_LAYOUT_NEW, &CKVT2000App::OnHeaderLayout);
    on(cmd::ID_HEADER_LAYOUT_OPEN, &CKVT2000App::OnHeaderLayout);
    on(cmd::ID_DIVISION_TITLES, &CKVT2000App::OnDivisionTitles);
    on(cmd::ID_MASTER_EDIT, &CKVT2000App::OnEditMasterFile);
    for (int id : {cmd::ID_PROJECT_PROPERTIES, cmd::ID_SYSTEM_PROPERTIES})
        on(id, &CKVT2000App::OnNotYetAvailable);
    // The property sheets come with the project window, when it installed them.
    for (const auto& sheet : {std::pair{cmd::ID_PROJECT_PROPERTIES, projectSheetOpener()},
                              std::pair{cmd::ID_SYSTEM_PROPERTIES, systemSheetOpener()}}) {
        // Without an installed opener the placeholder stays bound and tells the user that the
        // command is not available yet.
        if (!sheet.second) continue;
        Unbind(wxEVT_MENU, &CKVT2000App::OnNotYetAvailable, this, cmd::toWxId(sheet.first));
        // Copied for the lambda to keep, because sheet refers to a list that is gone after the
        // loop.
        auto opener = sheet.second;
        Bind(wxEVT_MENU, [this, opener](wxCommandEvent&) { opener(mainFrame_); }, cmd::toWxId(sheet.first));
    }
    for (int id : CommandRules::applicationCommands())
        Bind(wxEVT_UPDATE_UI, &CKVT2000App::onUpdateCommand, this, cmd::toWxId(id));
}

void CKVT2000App::onUpdateCommand(wxUpdateUIEvent& event) {
    event.Enable(CommandRules::isEnabled(cmd::fromWxId(event.GetId()), snapshot()));
}

void CKVT2000App::OnFileNew(wxCommandEvent&) {
    // Holds only during the start-up command. If no last project is recorded, or it does not open,
    // a new project is made as for the menu command.
    if (g_openLastProjectAtStart) {
        if (const auto last = ShellCommands::lastProjectToOpen(RecentFileRegistry::read()))
            if (openDocumentFile(*last)) return;
    }
    wxCommandEvent e;
    OnProjectNew(e);
}

void CKVT2000App::OnProjectNew(wxCommandEvent&) {
    // The project template is the only one File New offers.
    if (docManager_) docManager_->CreateDocument(wxString(), wxDOC_NEW);
}

// rememberedFolder is both the prompt's starting folder and the place for the new one. The callers
// pass fields of the settings, so the choice is kept by the save at exit. True means that a file
// was chosen, not that it opened.
bool CKVT2000App::openThroughPrompt(std::string& rememberedFolder, const char* extension, const char* filterName) {
    FilePromptRequest request;
    request.title = texts_.namedOr("prompt.open", "Open");
    request.filter = texts_.namedOr(filterName, "");
    request.initialFolder = rememberedFolder;
    request.initialName = std::string("*") + extension;
    const std::vector<std::string> files = prompter_->openFiles(request);
    if (files.empty()) return false;
    // "/home/a/x.spp" makes this "/home/a/". It is set before the open, so the folder is
    // remembered even if the file fails to open.
    rememberedFolder = folderOf(files.front()) + "/";
    openDocumentFile(files.front());
    return true;
}

void CKVT2000App::OnProjectOpen(wxCommandEvent&) {
    openThroughPrompt(g_sysio->settings.OpenProjectPath, ".spp", "filter.129");
}

void CKVT2000App::OnImportOldProject(wxCommandEvent&) {
    openThroughPrompt(g_sysio->settings.ImportKVT1ProjectPath, ".prj", "filter.132");
}

void CKVT2000App::OnFilePrintSetup(wxCommandEvent&) {
    wxPageSetupDialogData data;
    wxPageSetupDialog dialog(mainFrame_, &data);
    const int answer = dialog.ShowModal();
    // What follows concerns the default printer, whose name getDefaultPrinterName gives only for
    // this kind.
    if (g_sysio->settings.OsKind != SettingsBlock::kOsNT5) return;
    // Making the chosen printer the system default is not done on Linux.
    if (answer != wxID_OK)
        prompter_->message(texts_.namedOr("printer.unavailable", "The default printer is unavailable."),
                           programTitle(), MessageIcon::None, MessageButtons::Ok);
    getDefaultPrinterName(currentDefaultPrinter_);
}

void CKVT2000App::OnAppAbout(wxCommandEvent&) { prompter_->about(); }

void CKVT2000App::OnAppExit(wxCommandEvent&) {
    // Close sends the frame a close event, which may be refused, where Destroy would skip the
    // question.
    if (mainFrame_) mainFrame_->Close();
}

void CKVT2000App::OnSystemPreferencesReset(wxCommandEvent&) { commands_->resetPreferences(); }

void CKVT2000App::OnRecentFilesClear(wxCommandEvent&) {
    commands_->clearRecentList();
    // OnExit tests this and leaves the list unwritten, so the document manager's history cannot
    // fill it again.
    g_recentListCleared = 1;
}

void CKVT2000App::OnHelpContents(wxCommandEvent& event) {
    const std::string& file =
        cmd::fromWxId(event.GetId()) == cmd::ID_HELP_CONTENTS_ENGLISH ? englishContentsHelp_ : frenchContentsHelp_;
    // The path was found at start-up and the file may have gone since. An empty path passes this
    // test and the next one, and nothing happens.
    if (!file.empty() && !isFile(file)) {
        showNoHelp();
        return;
    }
    std::string message;
    if (!file.empty() && !shellExecuteChecked("open", file, {}, std::string(), message) && !message.empty())
        prompter_->message(message, programTitle(), MessageIcon::Warning, MessageButtons::Ok);
}

void CKVT2000App::OnOpenSampleProject(wxCommandEvent&) {
    const auto path = commands_->sampleProject(g_frenchInterface != 0, dataFolder_ + "");
    if (!path) return;
    // The result is not used: the instructions below open whenever their file exists, even if the
    // project did not.
    openDocumentFile(*path);
    const std::string instructions =
        g_sysio->settings.ProgramFolder + StartupPlan::sampleInstructionsName(g_frenchInterface != 0);
    if (isFile(instructions)) openInWordPad(instructions);
}

void CKVT2000App::OnHeaderLayout(wxCommandEvent&) {
    // The active project window's page header, shown as that window's own
    // command shows it; without a project window there is nothing to show.
    if (HeaderEditorHost* host = HeaderEditorHost::active()) {
        // The host's own window is tried first and CChildHeaderFrm second. The message below
        // appears when both fail, and also when there is no host.
        if (host->showHeaderWindow()) return;
        if (g_kvtpio && g_sysio && CChildHeaderFrm::open(mainFrame_, *g_kvtpio, g_sysio->settings)) return;
    }
    MessageSink::current().show(texts_.namedOr("hdr.noproject", "No project window is open. Open a project to see "
                                                                 "its page header."),
                                programTitle(), MessageIcon::Information);
}

void CKVT2000App::OnDivisionTitles(wxCommandEvent&) {
    // A new document of the division-titles template (registered with the
    // project window's templates); the document refuses a second window.
    if (!docManager_) return;
    for (wxDocTemplate* t : docManager_->GetTemplatesVector()) {
        if (wxString(t->GetDocClassInfo()->GetClassName()) != "CDAODivisionDoc") continue;
        wxDocument* doc = t->CreateDocument(wxString(), wxDOC_NEW);
        if (!doc) return;
        doc->SetDocumentName(t->GetDocumentName());
        // The document is refused here by removing its views; deleting the last view also deletes
        // the document.
        if (!doc->OnNewDocument()) doc->DeleteAllViews();
        return;
    }
}

void CKVT2000App::OnEditMasterFile(wxCommandEvent&) {
    FilePromptRequest request;
    request.title = texts_.namedOr("prompt.open", "Open");
    request.filter = texts_.namedOr("filter.136", "");
    request.initialFolder = g_sysio->settings.OpenSectionPath;
    request.initialName = "*.mas;*.doc";
    const std::vector<std::string> files = prompter_->openFiles(request);
    if (files.empty()) return;
    // Replaced only after a choice, so a cancelled prompt keeps the old folder.
    g_sysio->settings.OpenSectionPath = folderOf(files.front()) + "/";
    editMasterFile(files.front());
}

// Edits a master file through a temporary project: a new project document is made, and its view
// adds the file and starts the editing. 0 means that the session runs; -1 that no project document
// or no project view came about; other values are those of addAndEditMaster.
int CKVT2000App::editMasterFile(const std::string& path) {
    if (!docManager_) return -1;
    // A static flag meant for the next document alone. It is cleared right after the creation,
    // even if that gave null, so that an ordinary project made later is not marked as temporary.
    ShellProjectDocument::nextIsTemporary = true;
    wxDocument* doc = docManager_->CreateDocument(wxString(), wxDOC_NEW);
    ShellProjectDocument::nextIsTemporary = false;
    auto* project = dynamic_cast<ShellProjectDocument*>(doc);
    if (!project) return -1;
    ShellProjectView* view = nullptr;
    const wxList& views = project->GetViews();
    if (!views.empty()) view = dynamic_cast<ShellProjectView*>(views.front());
    // The project view may be the second one, as in findProjectView.
    if (!view && views.size() > 1) view = dynamic_cast<ShellProjectView*>(views.Item(1)->GetData());
    const int result = view ? view->addAndEditMaster(path) : -1;
    // Without a session nothing would ever close the hidden project.
    if (result != 0) docManager_->CloseDocument(doc, true);
    return result;
}

void CKVT2000App::OnNotYetAvailable(wxCommandEvent&) {
    prompter_->message(texts_.namedOr("notyet", "This command is not available yet."), programTitle(),
                       MessageIcon::Information, MessageButtons::Ok);
}

// --- File-name prompts ----------------------------------------------------------

namespace {
// name is the suggestion on the way in and the chosen path on the way out; a cancelled prompt
// leaves it as it was.
bool promptOne(Prompter& prompter, const ResourceLibrary& texts, const char* filter, std::string& name) {
    FilePromptRequest request;
    request.title = texts.namedOr("prompt.open", "Open");
    request.filter = texts.namedOr(filter, "");
    request.initialName = name;
    const auto files = prompter.openFiles(request);
    if (files.empty()) return false;
    name = files.front();
    return true;
}
}  // namespace

bool CKVT2000App::promptProjectFileName(std::string& name) { return promptOne(*prompter_, texts_, "filter.129", name); }
bool CKVT2000App::promptDivisionFileName(std::string& name) { return promptOne(*prompter_, texts_, "filter.133", name); }
bool CKVT2000App::promptExternalFileName(std::string& name) { return promptOne(*prompter_, texts_, "filter.135", name); }

bool CKVT2000App::promptExternalFileNames(std::vector<std::string>& names) {
    // Emptied before the prompt, so cancelling returns an empty list, while the remembered folder
    // stays.
    names.clear();
    FilePromptRequest request;
    request.title = texts_.namedOr("prompt.open", "Open");
    request.filter = texts_.namedOr("filter.135", "");
    request.initialFolder = externalFolder_;
    request.initialName = "*.*";
    request.multiple = true;
    // Each chosen path goes to the head of the list.
    for (const std::string& file : prompter_->openFiles(request)) names.insert(names.begin(), file);
    if (names.empty()) return false;
    // A choice of a, b and c is returned as c, b, a, so the folder comes from the last file
    // chosen.
    externalFolder_ = folderOf(names.front());
    return true;
}

// --- The end ------------------------------------------------------------------

int CKVT2000App::OnExit() {
    // A start-up that stopped early has nothing worth keeping, so the stored list is left alone.
    if (started_) {
        // The recent-file list, unless it was cleared during this run.
        if (!g_recentListCleared && docManager_) {
            std::vector<std::string> entries;
            wxFileHistory* history = docManager_->GetFileHistory();
            // Read from the head, so the newest entry is written first, the order that start-up's
            // backward loop relies on.
            for (size_t i = 0; history && i < history->GetCount(); ++i)
                entries.push_back(toUtf8(history->GetHistoryFile(i)));
            RecentFileRegistry::write(entries);
        }
    }
    // The watch goes first, as it listens on a descriptor that belongs to the sessions.
    editorLinkWatch_.reset();
    delete g_editSessions;  // the main frame closed the sessions
    g_editSessions = nullptr;
    // The manager closes its remaining documents and deletes its templates, so it goes while the
    // settings and the project table still exist.
    delete docManager_;
    docManager_ = nullptr;
    if (g_sysio) {
        if (started_) {
            // Saved before the settings object is deleted below, and only after a complete
            // start-up.
            g_sysio->saveSettings();
            g_sysio->enableDebuggingData();
        }
        // Restoring the start-up default printer is off on Linux.
    }
    g_helpFilePath.clear();
    delete g_sysio;
    g_sysio = nullptr;
    delete g_kvtpio;
    g_kvtpio = nullptr;
    // The current pointers are cleared before the objects behind them go, so a late caller does
    // not reach a deleted sink.
    PrinterFontMetrics::setCurrent(nullptr);
    MessageSink::setCurrent(nullptr);
    MessageTexts::setCurrent(nullptr);
    messageSink_.reset();
    return wxApp::OnExit();
}
