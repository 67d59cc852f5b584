/*
 * Checks which commands are enabled in a given state of the application, and that command ids
 * survive the trip to toolkit ids and back. The rules are asked through plain AppStateSnapshot
 * values, so no window is needed. One table covers the states before the project window's commands
 * are available, and a second test switches these on and follows them as the active view changes.
 */
#include <gtest/gtest.h>

#include "app/shell/CommandIds.h"
#include "app/shell/CommandRules.h"

using namespace cmd;
using View = AppStateSnapshot::ActiveView;

TEST(CommandRules, EveryUpdateRule) {
    AppStateSnapshot idle;  // nothing open
    AppStateSnapshot full;
    // With 8 slots in use the New and Open file commands go off, while New and Open project stay
    // on.
    full.projectSlotsInUse = 8;
    AppStateSnapshot project;  // a project window active
    project.projectSlotsInUse = 1;
    project.documentWindowActive = true;
    project.activeView = View::ProjectList;
    // Copies keep the slot in use and the active document window, so only the field changed next
    // can make a result differ.
    AppStateSnapshot other = project;  // a session or header-layout window active
    other.activeView = View::Other;
    AppStateSnapshot childWithoutView = project;
    childWithoutView.activeView = View::None;
    AppStateSnapshot cleared;
    cleared.recentListCleared = true;
    AppStateSnapshot help;
    help.englishContentsHelp = true;
    AppStateSnapshot headerHost = project;  // a project view the header editor can serve
    headerHost.headerEditorHost = true;

    // Each case refers to one of the snapshots above instead of copying it, so they must outlive
    // the table.
    struct Case {
        int id;
        const AppStateSnapshot& state;
        bool enabled;
    };
    // Pairs of rows pin down a single condition: project properties are on with nothing open, with
    // a project list and with a child window that has no view, and off only when the active view
    // is Other.
    const Case cases[] = {
        {ID_FILE_NEW, idle, true},          {ID_FILE_NEW, full, false},
        {ID_FILE_OPEN, project, true},      {ID_FILE_OPEN, full, false},
        {ID_FILE_PRINT_SETUP, full, true},  {ID_APP_ABOUT, other, true},
        {ID_PROJECT_NEW, full, true},       {ID_PROJECT_OPEN, full, true},
        {ID_PROJECT_IMPORT_OLD, idle, true}, {ID_SESSION_NEW, project, false},
        // Always: without a project view to belong to, the command says so.
        {ID_HEADER_LAYOUT_NEW, idle, true}, {ID_HEADER_LAYOUT_OPEN, project, true},
        {ID_HEADER_LAYOUT_NEW, headerHost, true}, {ID_HEADER_LAYOUT_OPEN, headerHost, true},
        {ID_DIVISION_TITLES, other, true},
        {ID_PROJECT_PROPERTIES, idle, true}, {ID_PROJECT_PROPERTIES, project, true},
        {ID_PROJECT_PROPERTIES, childWithoutView, true}, {ID_PROJECT_PROPERTIES, other, false},
        {ID_SYSTEM_PROPERTIES, other, true}, {ID_SYSTEM_PREFERENCES_RESET, other, true},
        {ID_RECENT_FILES_CLEAR, idle, true}, {ID_RECENT_FILES_CLEAR, cleared, false},
        {ID_HELP_CONTENTS_ENGLISH, idle, false}, {ID_HELP_CONTENTS_ENGLISH, help, true},
        {ID_HELP_CONTENTS_FRENCH, help, false}, {ID_SAMPLE_PROJECT, full, true},
        {ID_NEVER_32782, idle, false}, {ID_NEVER_32783, project, false},
        {ID_NEVER_32784, idle, false}, {ID_NEVER_32786, idle, false},
        // The project window's commands wait for that window.
        {ID_SECTIONS_ADD, idle, false}, {ID_WORD_DOCUMENT_ADD, project, false},
        {ID_MASTER_EDIT, idle, false},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandRules::isEnabled(c.id, c.state), c.enabled) << c.id;
}

TEST(CommandRules, ProjectWindowCommandsFollowTheirRulesOnceThatWindowExists) {
    AppStateSnapshot s;
    // This flag alone turns on adding sections and editing the master; adding a Word document
    // still needs an active project list.
    s.projectWindowCommands = true;
    EXPECT_TRUE(CommandRules::isEnabled(ID_SECTIONS_ADD, s));  // no document window
    EXPECT_FALSE(CommandRules::isEnabled(ID_WORD_DOCUMENT_ADD, s));
    EXPECT_TRUE(CommandRules::isEnabled(ID_MASTER_EDIT, s));
    s.documentWindowActive = true;
    s.activeView = View::Other;
    // Adding sections is allowed with no document window, but not when the active one shows
    // another kind of view.
    EXPECT_FALSE(CommandRules::isEnabled(ID_SECTIONS_ADD, s));
    s.activeView = View::ProjectList;
    EXPECT_TRUE(CommandRules::isEnabled(ID_SECTIONS_ADD, s));
    EXPECT_TRUE(CommandRules::isEnabled(ID_WORD_DOCUMENT_ADD, s));
}

TEST(CommandRules, ToolkitIdsMapBothWays) {
    for (int id : CommandRules::applicationCommands()) {
        const int wx = toWxId(id);
        // Toolkit ids must stay below 32767, so a command number such as 32900 cannot be used
        // unchanged.
        EXPECT_LT(wx, 0x7FFF) << id;
        EXPECT_TRUE(wx < 4999 || wx > 5999) << id;  // clear of the toolkit's own ids
        EXPECT_EQ(fromWxId(wx), id);
    }
    EXPECT_EQ(fromWxId(toWxId(ID_VIEW_STATUS_BAR)), ID_VIEW_STATUS_BAR);
    EXPECT_EQ(fromWxId(toWxId(32900)), 32900);
}
