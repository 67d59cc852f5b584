#pragma once
// Command ids of the application shell (menus, toolbar, update rules).

namespace cmd {

inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_HELP_FINDER = 57667;
inline constexpr int ID_CONTEXT_HELP = 57669;
inline constexpr int ID_HELP = 57670;
inline constexpr int ID_DEFAULT_HELP = 57671;
inline constexpr int ID_FILE_MRU_FIRST = 57616;  // eight entries
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;

inline constexpr int ID_PROJECT_NEW = 32771;
inline constexpr int ID_PROJECT_OPEN = 32772;
inline constexpr int ID_PROJECT_PROPERTIES = 32779;
inline constexpr int ID_NEVER_32782 = 32782;
inline constexpr int ID_NEVER_32783 = 32783;
inline constexpr int ID_NEVER_32784 = 32784;
inline constexpr int ID_NEVER_32786 = 32786;
inline constexpr int ID_MASTER_EDIT = 32791;
inline constexpr int ID_SESSION_NEW = 32792;
inline constexpr int ID_PROJECT_IMPORT_OLD = 32794;
inline constexpr int ID_SYSTEM_PROPERTIES = 32810;
inline constexpr int ID_RECENT_FILES_CLEAR = 32813;
inline constexpr int ID_WORD_DOCUMENT_ADD = 32818;
inline constexpr int ID_SECTIONS_ADD = 32819;
inline constexpr int ID_DIVISION_TITLES = 32826;
inline constexpr int ID_SYSTEM_PREFERENCES_RESET = 32827;
inline constexpr int ID_HEADER_LAYOUT_NEW = 32828;
inline constexpr int ID_HEADER_LAYOUT_OPEN = 32829;
inline constexpr int ID_HELP_CONTENTS_ENGLISH = 32843;
inline constexpr int ID_HELP_CONTENTS_FRENCH = 32844;
inline constexpr int ID_SAMPLE_PROJECT = 32849;

// Status-bar indicators after the message pane.
inline constexpr int ID_INDICATOR_PANE2 = 59142;
inline constexpr int ID_INDICATOR_PANE3 = 59145;
// The idle text of the message pane.
inline constexpr int AFX_IDS_IDLEMESSAGE = 61440;

}  // namespace cmd

// The window toolkit takes ids below 0x7FFF only: command ids travel to
// and from the menus through this one mapping (the project window's
// commands, 32775 and up, included).
namespace cmd {

constexpr int toWxId(int commandId) {
    if (commandId >= 57344 && commandId < 61440 + 256) return commandId - 40000;  // 17344..21695
    if (commandId >= 32768 && commandId < 33536) return commandId - 30000;        // 2768..3535
    return commandId;
}

constexpr int fromWxId(int wxId) {
    if (wxId >= 17344 && wxId < 21696) return wxId + 40000;
    if (wxId >= 2768 && wxId < 3536) return wxId + 30000;
    return wxId;
}

}  // namespace cmd
