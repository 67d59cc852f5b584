#pragma once
// The application object: start-up in a fixed order, the global services,
// the document templates, the splash box, the application commands and the
// end of the program.

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/timer.h>

#include <memory>
#include <string>

#include "app/editorlink/WxEditorLinkWatch.h"
#include "app/sessions/SlotGenerations.h"
#include "app/shell/AppStateSnapshot.h"
#include "app/shell/KVTCmdLn.h"
#include "app/shell/Prompter.h"
#include "app/shell/ShellCommands.h"
#include "app/shell/SplashTimer.h"
#include "resources/ResourceLibrary.h"

class CMainFrame;
class ProjectViewPort;
class Splash;

class CKVT2000App : public wxApp {
public:
    static constexpr const char* kAppName = "KVT-Edit Professional";
    static constexpr const char* kCompany = "ZEB";
    static constexpr const char* kDataDirVariable = "KVT_DATA_DIR";

    CKVT2000App();
    ~CKVT2000App() override;

    bool OnInit() override;  // the start-up sequence
    int OnExit() override;   // the end of the program
    int FilterEvent(wxEvent& event) override;

    // Replaces the dialogs (before start-up; tests answer from a script).
    void setPrompter(std::unique_ptr<Prompter> prompter);
    Prompter& prompter() { return *prompter_; }
    const ResourceLibrary& texts() const { return texts_; }
    // The tables of a language: the interface's own, or the other one, read
    // when first asked (a sheet opened after the language setting changed).
    const ResourceLibrary& texts(bool french);
    CMainFrame* mainFrame() const { return mainFrame_; }
    Splash* splash() const { return splash_; }
    const std::string& dataFolder() const { return dataFolder_; }
    SlotGenerations& generations() { return generations_; }
    const std::string& englishContentsHelp() const { return englishContentsHelp_; }

    // Services for the other windows.
    ProjectViewPort* findProjectView(int slot);
    int openLinkedProjects(int slot);
    void projectOpened(int slot) { generations_.opened(slot); }
    void showStatus(const std::string& ansiText);
    void showHelp(int context);
    // Says that no help is installed.
    void showNoHelp();
    AppStateSnapshot snapshot() const;
    void closeSplash();

    // File-name prompts for other windows (name in and out, local paths).
    bool promptProjectFileName(std::string& name);
    bool promptDivisionFileName(std::string& name);
    bool promptExternalFileName(std::string& name);
    bool promptExternalFileNames(std::vector<std::string>& names);

    // Opens a file through its template (recent list included); false when
    // the document refused it.
    bool openDocumentFile(const std::string& path);
    // Edit master file: the file in a hidden temporary project, opened for
    // editing; the project is closed again when no session started.  0 or
    // the failure's code.
    int editMasterFile(const std::string& path);

private:
    void findDataFolder();
    void locateHelpContents();
    void registerCommands();
    bool processShellCommand();
    bool inspectCommandLineFile();
    void onIdle(wxIdleEvent& event);
    void onSplashTimer(wxTimerEvent& event);
    void onUpdateCommand(wxUpdateUIEvent& event);

    // The commands.
    void OnFileNew(wxCommandEvent&);
    void OnProjectNew(wxCommandEvent&);
    void OnProjectOpen(wxCommandEvent&);
    void OnImportOldProject(wxCommandEvent&);
    void OnFilePrintSetup(wxCommandEvent&);
    void OnAppAbout(wxCommandEvent&);
    void OnAppExit(wxCommandEvent&);
    void OnSystemPreferencesReset(wxCommandEvent&);
    void OnRecentFilesClear(wxCommandEvent&);
    void OnHelpContents(wxCommandEvent&);
    void OnOpenSampleProject(wxCommandEvent&);
    void OnHeaderLayout(wxCommandEvent&);
    void OnDivisionTitles(wxCommandEvent&);
    void OnEditMasterFile(wxCommandEvent&);
    void OnNotYetAvailable(wxCommandEvent&);
    void OnAddFiles(wxCommandEvent&);
    void OnAddWordFile(wxCommandEvent&);
    bool openThroughPrompt(std::string& rememberedFolder, const char* extension, const char* filterName);

    std::unique_ptr<Prompter> prompter_;
    std::unique_ptr<MessageSink> messageSink_;
    std::unique_ptr<ShellCommands> commands_;
    ResourceLibrary texts_;
    ResourceLibrary otherTexts_;
    KVTCmdLn commandLine_;
    SlotGenerations generations_;
    wxDocManager* docManager_ = nullptr;
    wxDocTemplate* projectTemplate_ = nullptr;
    std::unique_ptr<WxEditorLinkWatch> editorLinkWatch_;
    CMainFrame* mainFrame_ = nullptr;
    Splash* splash_ = nullptr;
    SplashTimer splashTimer_;
    wxTimer splashWake_;
    std::string dataFolder_;
    std::string englishContentsHelp_;
    std::string frenchContentsHelp_;
    std::string startupDefaultPrinter_;
    std::string currentDefaultPrinter_;
    std::string externalFolder_;
    bool registryFrench_ = false;
    int lastAddFilterIndex_ = 0;  // the add-files dialog's filter, for this run
    bool started_ = false;
};

wxDECLARE_APP(CKVT2000App);
