/*
 * Decides whether a shell command is available from its id and a snapshot of the program's state.
 * A shared constant list settles which ids are the application's own, and a gate for commands tied
 * to the project window is tested ahead of the rule for the single command. No other state is kept
 * between calls, so the answer depends on the arguments alone.
 */
#include "app/shell/CommandRules.h"

#include <algorithm>

#include "app/shell/CommandIds.h"
#include "store/KVTPIO.h"

using namespace cmd;

const std::vector<int>& CommandRules::applicationCommands() {
    static const std::vector<int> ids = {
        ID_FILE_NEW,         ID_FILE_OPEN,          ID_PROJECT_IMPORT_OLD,  ID_MASTER_EDIT,
        ID_SAMPLE_PROJECT,   ID_FILE_PRINT_SETUP,   ID_RECENT_FILES_CLEAR,  ID_PROJECT_NEW,
        ID_PROJECT_OPEN,     ID_SESSION_NEW,        ID_HEADER_LAYOUT_NEW,   ID_HEADER_LAYOUT_OPEN,
        ID_DIVISION_TITLES,  ID_SECTIONS_ADD,       ID_WORD_DOCUMENT_ADD,   ID_PROJECT_PROPERTIES,
        ID_SYSTEM_PROPERTIES, ID_SYSTEM_PREFERENCES_RESET, ID_HELP_CONTENTS_ENGLISH,
        ID_HELP_CONTENTS_FRENCH, ID_APP_ABOUT,      ID_NEVER_32782,         ID_NEVER_32783,
        ID_NEVER_32784,      ID_NEVER_32786,
    };
    return ids;
}

bool CommandRules::owns(int id) {
    const auto& ids = applicationCommands();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool CommandRules::needsProjectWindow(int id) {
    return id == ID_SECTIONS_ADD || id == ID_WORD_DOCUMENT_ADD || id == ID_MASTER_EDIT;
}

bool CommandRules::isEnabled(int id, const AppStateSnapshot& state) {
    using View = AppStateSnapshot::ActiveView;
    // This gate comes first: ID_SECTIONS_ADD must pass it and then its own case below, while
    // ID_MASTER_EDIT has no case and depends on the gate alone.
    if (needsProjectWindow(id) && !state.projectWindowCommands) return false;
    switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
        return state.projectSlotsInUse < KVTPIO::kSlots;
    case ID_SESSION_NEW:
    case ID_NEVER_32782:
    case ID_NEVER_32783:
    case ID_NEVER_32784:
    case ID_NEVER_32786:
        return false;
    case ID_PROJECT_PROPERTIES:
        return state.activeView != View::Other;
    case ID_RECENT_FILES_CLEAR:
        return !state.recentListCleared;
    case ID_SECTIONS_ADD:
        return !state.documentWindowActive || state.activeView == View::ProjectList;
    case ID_WORD_DOCUMENT_ADD:
        return state.activeView == View::ProjectList;
    case ID_HELP_CONTENTS_ENGLISH:
        return state.englishContentsHelp;
    case ID_HELP_CONTENTS_FRENCH:
        return state.frenchContentsHelp;
    default:
        // Ids outside the application's list end here too, since owns() is not consulted; true
        // does not prove ownership.
        return true;
    }
}
