#pragma once
// The working record of the external-section dialogs and its exchange with
// a section entry.  An external section names a section by number and title
// only, or points at a file outside the project, or records a withdrawn
// section whose installed files are to be deleted (a deletion entry).
//
// Entry points:
//   applyExternalInfo(entry, info)          record -> entry; 0 when unchanged
//   readExternalInfo(entry, path, info)     entry (+ its stored path) -> record
//   readExternalInfo(pio, code, info, entry) the same, reading both from the store

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/SectionCode.h"
#include "store/SectionEntry.h"

class KVTPIO;

struct ExternalSectionInfo {
    int kind = 1;          // 0 none, 1 number and title, 2 number, title and file, 3 file only
    int useListFile = 0;   // add the sections of a list file instead of one entry
    std::string number = "000000";
    std::string title;
    std::string dateText;  // at most 15 characters
    std::uint8_t pageCount = 0;  // 0..254, 255 for more
    char language = 0;     // 0, 'E' or 'F'
    int flag10 = 1;
    int deletionEntry = 0;
    std::string filePath;  // stored form
    // Several files chosen at once for deletion entries (latest first), and
    // the summary shown of them ("Delete the files:" ...).
    std::optional<std::vector<std::string>> fileList;
    std::string fileListSummary;
    int fileKind = 1;      // 0 none, 1, 2 or 3
    std::uint8_t fileFlags = 0;  // bits 0x08-0x40 of the entry's file-flags byte
    int pathMode = 0;      // 0 none, 1 absolute only, 2 also project-relative
    std::string relativePath;
    std::string listFilePath;
    int pathChanged = 0;   // edit dialog: 2 another file chosen, else 1
    std::string newPath;

    // Back to the values above, the date text being today's "YYYY/MM/DD".
    void reset();
};

// Flags byte (entry byte 32) and the file-flags byte (47) of external entries.
inline constexpr std::uint8_t kExternalNumberGiven = 0x08;
inline constexpr std::uint8_t kExternalFlag10 = 0x10;
inline constexpr std::uint8_t kExternalFileGiven = 0x20;
inline constexpr std::uint8_t kExternalDeletion = 0x40;
inline constexpr std::uint8_t kExternalRelativePath = 0x01;

// Writes the record into the entry; 0 when the entry's 224 bytes did not
// change, else -1 or 1 by the first differing byte.
int applyExternalInfo(SectionEntry& entry, const ExternalSectionInfo& info);

// A reset record filled from an existing entry; storedPath is the path kept
// with the section (nullptr when it could not be read).
void readExternalInfo(const SectionEntry& entry, const std::string* storedPath, ExternalSectionInfo& info);
// The same for a section of the store: reads its entry and its path.
// 0 or the store's result code.
int readExternalInfo(KVTPIO& pio, codenum code, ExternalSectionInfo& info, SectionEntry& entry);
