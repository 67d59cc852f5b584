#pragma once
// The project window's adding, linking, list-of-contents and output
// commands: menu commands and their update rules bound on the project list
// view, carried out by ProjectCommands with the window as its host.

#include <memory>
#include <vector>

#include "workspace/commands/ProjectCommandHost.h"
#include "workspace/commands/ProjectCommandRules.h"
#include "workspace/commands/ProjectCommands.h"

class CKVT2000PView;
class ProjectCommandDialogs;
class wxCommandEvent;
class wxUpdateUIEvent;

class ProjectCommandBinding : public ProjectCommandHost {
public:
    explicit ProjectCommandBinding(CKVT2000PView& view);
    ~ProjectCommandBinding() override;

    ProjectCommands& commands() { return *commands_; }

    // ProjectCommandHost.
    ProjectCommandDialogs& dialogs() override;
    int editSection(codenum code, int runMode, int language) override;
    int rowImage(codenum code) override;
    std::vector<codenum> selectedSections(bool openExcluded, bool editedOnly) override;
    void refresh() override;
    void busy(bool on) override;

    // The print and edit sessions this window started, with the delay each
    // was given (tests read it).
    struct SessionStart {
        codenum code = kNoSection;
        int runMode = 0;
        int printDelaySeconds = 0;
    };
    const std::vector<SessionStart>& sessionStarts() const { return starts_; }

    // The project language as last seen by the export command's update
    // (0 English, 1 French), and the filter shown beside it.
    int cachedLanguage = 0;
    int filterChoice = 0;

private:
    void bindCommands();
    void onCommand(wxCommandEvent& event);
    void onUpdate(wxUpdateUIEvent& event);
    project_rules::RowFacts currentRow() const;
    int slot() const;

    CKVT2000PView& view_;
    std::unique_ptr<ProjectCommandDialogs> ownDialogs_;
    std::unique_ptr<ProjectCommands> commands_;
    std::vector<SessionStart> starts_;
    int busyDepth_ = 0;
};
