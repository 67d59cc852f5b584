#pragma once
// Working records of the project commands that add external sections,
// link projects and print ranges: what their dialogs fill in and the
// commands turn into section entries and print runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An external section (number and title, an outside file, or a deletion
// entry) as the add and edit dialogs gather it.
struct ExternalSectionInfo {
    int kind = 1;               // 0 none, 1 number and title, 2 with a file, 3 file only
    int useListFile = 0;
    std::string number = "000000";
    std::string title;
    std::string dateText;       // at most 15 characters
    std::uint8_t pageCount = 0; // 255 stands for more than 254
    char language = 0;          // 0, 'E' or 'F'
    int flag10 = 1;
    int deletionEntry = 0;
    std::string filePath;
    std::optional<std::vector<std::string>> fileList;  // several files (deletion entries)
    int fileKind = 1;           // 0 none, 1, 2 or 3
    std::uint8_t fileFlags = 0; // bits 0x08-0x40 of the entry's file flags
    int pathMode = 0;           // 0 none, 1 absolute, 2 also relative
    std::string relativePath;
    std::string listFilePath;
    int pathChanged = 0;        // 2 when the edit dialog chose another file
    std::string newPath;

    // The values of a fresh record; the date is today's.
    void reset();
};

// A link to another project as the link dialog gathers it.
struct ProjectLinkInfo {
    int linkKind = 1;           // 1 or 2; 0 none
    std::string title;
    std::string dateText;       // at most 15 characters (a release name)
    char language = 0;          // 0, 'E' or 'F'
    int optionFlag = 1;
    std::string projectPath;
    int linkMode = 1;           // 2 when a second path is given
    std::string secondPath;

    void reset();
};

// What the print-range dialog decides besides the session options.
struct PrintRequest {
    int combined = 1;           // one combined print, else one per section
    int printChoice = 0;        // 1 edited only, 2 all, 3 structured, 0 none
    int withExternal = 0;
    int languageChoice = 0;     // 0 single section, 1 English, 2 French, 3 project's, 4 selected rows
    int summaryLanguage = 0;    // the project's language byte
    int summaryFilter = 0;      // 0 both, 1 private, 2 public
};

// Today's date as the dialogs show it: "YYYY/MM/DD".
std::string todayDateText();
