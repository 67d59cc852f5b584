#pragma once
#include <string>

// The folders the program builds paths from, found the Linux way: the XDG
// user folders and the running executable.  Each is a local path without a
// trailing '/', empty when it cannot be found.
class KnownFolders {
public:
    static std::string currentFolder();
    // Full path of the running program (/proc/self/exe).
    static std::string programFile();
    // The user's documents folder: $XDG_DOCUMENTS_DIR, the XDG_DOCUMENTS_DIR
    // line of user-dirs.dirs, else ~/Documents when it exists.
    static std::string documentsFolder();
    // $XDG_CONFIG_HOME when absolute, else ~/.config.
    static std::string configFolder();
    // Where add-on programs and their sample files are installed.
    static std::string programFilesFolder();
    // Linux has no Windows folder: always empty.
    static std::string windowsFolder();
    static std::string homeFolder();
};
