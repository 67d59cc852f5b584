#pragma once
// The program's main window: an MDI frame with the menus, toolbar and status
// bar of the shell, the stored placement, and the switchboard of the
// private messages (their typed calls live in MainFrameSwitchboard).

#include <wx/docmdi.h>
#include <wx/timer.h>

#include <array>
#include <memory>
#include <string>

#include "app/shell/MainFrameSwitchboard.h"
#include "app/shell/WindowPlacement.h"
#include "platform/StatusSink.h"

class ResourceLibrary;

class CMainFrame : public wxDocMDIParentFrame, public SwitchboardHost, public StatusSink {
public:
    CMainFrame(wxDocManager* manager, const ResourceLibrary& texts, const SlotGenerations& generations);
    ~CMainFrame() override;

    // The frame's title: "KVT-Edit Professional", or "QEL-Edit
    // Professionnel" with a French interface.
    static const char* titleFor(bool french);

    // Restores "WindowPos"/"WindowMaximised" and shows the window; hidden
    // when started for embedding.
    void restoreWindowPlacement(bool hidden);

    MainFrameSwitchboard& switchboard() { return switchboard_; }

    // StatusSink: the message pane and panes 1 to 3.
    void showText(std::string_view text) override;
    void showString(int stringNumber) override;
    void showPaneText(int pane, std::string_view text) override;

    // SwitchboardHost
    ProjectViewPort* findProjectView(int slot) override;
    std::vector<SessionEntry> sessions(int slot) override;
    bool slotInUse(int slot) override;
    void clearSessionRecord(codenum code) override;
    void saveSectionEdit(int event, codenum code) override;
    ProjectFramePort* activeProjectFrame() override;
    int charactersPerLine(int slot) override;
    void waitMilliseconds(int ms) override;
    void log(std::string_view text) override;

    // The restored (normal) rectangle, kept while the window is neither
    // maximised nor minimised.
    PlacementRect normalRect() const { return normalRect_; }

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void savePlacement();
    void onClose(wxCloseEvent& event);
    void onActivate(wxActivateEvent& event);
    // The edit sessions' editors follow the frame's client area.
    void followedBySessions(bool sized);
    void onMoveOrSize(wxEvent& event);
    void onIdle(wxIdleEvent& event);
    void onDropFiles(wxDropFilesEvent& event);
    void onHelp(wxCommandEvent& event);

    const ResourceLibrary& texts_;
    MainFrameSwitchboard switchboard_;
    PlacementRect normalRect_;
    // The status panes' widths; panes 1 to 3 grow to show their texts whole.
    std::array<int, 6> paneWidths_{-1, 90, 90, 40, 40, 40};
    StatusSink* previousSink_ = nullptr;
    // Reaps programs started without waiting as they end, while any runs.
    wxTimer reaper_;
};
