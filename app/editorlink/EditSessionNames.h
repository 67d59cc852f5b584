#pragma once
// The editor and run-mode names of the index file, shared with the section
// editor, and the command the editor link sends for each run mode.

#include <string_view>

struct EditSessionNames {
    // Editor kinds.
    static constexpr int kSectionEditor = 0;  // "KVTEDIT"
    static constexpr int kWord = 1;           // "MICROSWORD"
    static constexpr int kShellPrint = 2;     // "PRINTAPPVIAOLE"
    static constexpr int kNoEditor = 3;       // any other word: nothing is started

    // Run modes (0-15 named, 16 any other word).
    static constexpr int kEditor = 0;
    static constexpr int kPrint = 4;
    static constexpr int kPrintAll = 5;
    static constexpr int kExecFile = 13;
    static constexpr int kPrintOle = 14;
    static constexpr int kExportWp = 15;
    static constexpr int kNoRunMode = 16;
    static constexpr int kRunModes = 16;

    // Empty for kNoEditor or a number outside the table.
    static std::string_view editorName(int kind);
    // Exact comparison (case matters); kNoEditor when none matches.
    static int editorKind(std::string_view name);

    static std::string_view runModeName(int mode);
    // Exact comparison; kNoRunMode when none matches.
    static int runMode(std::string_view name);
    // The editor link's command; empty for PRINTOLE and unknown modes.
    static std::string_view runCommand(int mode);
    // Whether the session's options travel with the command.
    static bool commandTakesOptions(std::string_view command);
};
