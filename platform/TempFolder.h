#pragma once
// The program's private temporary folder, in place of the Windows temporary
// folder and "C:\Temp": $XDG_RUNTIME_DIR/kvt when that variable names an
// absolute folder, else ${TMPDIR:-/tmp}/kvt-<uid>.  It is created with mode
// 0700 and, when it already exists, used only when it is a real folder (not
// a link) owned by this user and closed to group and others; otherwise
// nothing is created in it.
//
// Files are created exclusively (O_EXCL, mode 0600) under unpredictable
// names, so a name handed out can never be taken over by someone else.

#include <string>
#include <string_view>

class TempFolder {
public:
    // The folder without a trailing '/'.  0, or rc::NO_TEMP_NAME when it
    // cannot be created or fails the checks.
    static int locate(std::string& folder);

    // The folder with a trailing '/', empty when unusable.
    static std::string path();

    // The folder that locate() would use, without creating or checking it.
    static std::string candidate();

    // 0 when `folder` exists, is a folder (not a link), belongs to this user
    // and has no group or other permissions; else rc::NO_TEMP_NAME.
    static int checkFolder(const std::string& folder);

    // Creates an empty file prefix + 6 random characters + suffix in the
    // folder and returns its path.  '/' in prefix or suffix becomes '_'.
    // 0 or rc::NO_TEMP_NAME.
    static int createFile(std::string_view prefix, std::string_view suffix, std::string& path);

    // Removes the file when the program ends (for files handed to a viewer
    // that returns before it has read them).
    static void removeAtExit(const std::string& path);
};
