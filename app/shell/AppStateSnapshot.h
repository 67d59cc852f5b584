#pragma once
// What the update rules of the application commands look at, taken from the
// running program at each update.

struct AppStateSnapshot {
    enum class ActiveView {
        None,         // no document window, or its frame has no active view
        ProjectList,  // the active frame's active view is a project list view
        Other,        // any other view (session, header layout, titles)
    };

    int projectSlotsInUse = 0;
    bool documentWindowActive = false;  // an MDI child window is active
    ActiveView activeView = ActiveView::None;
    bool recentListCleared = false;
    // A project view is active for the header layout editor to open for.
    bool headerEditorHost = false;
    bool englishContentsHelp = false;  // the contents file was found
    bool frenchContentsHelp = false;
    // The project window's commands exist (they come with the project
    // window; until then they stay disabled).
    bool projectWindowCommands = false;
};
