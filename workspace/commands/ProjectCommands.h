#pragma once
// The project window's commands that bring sections into a project without
// the master library (external sections, list files, project links, master
// and Word files) and that send its sections out (range prints, exports to
// a folder, single-section exports), with retire and restore.  A plain
// class over the store; the window binds its menu commands to it and
// answers its dialogs through the host.

#include <cstdint>
#include <string>
#include <vector>

#include "common/SectionCode.h"
#include "workspace/commands/ProjectCommandHost.h"
#include "workspace/commands/ProjectCommandRecords.h"

class KVTPIO;
struct EditSessionOptions;
struct SettingsBlock;
struct SectionEntry;

class ProjectCommands {
public:
    // Section places beyond which every add warns (message 207).
    static constexpr int kSectionPlacesWarning = 3896;
    // Run modes of the print sessions.
    static constexpr int kRunPrint = 4;
    static constexpr int kRunPrintAll = 5;

    ProjectCommands(KVTPIO& pio, SettingsBlock& settings, ProjectCommandHost& host);

    void setSlot(int slot) { slot_ = slot; }
    int slot() const { return slot_; }

    // Set when the program starts; the first print session waits longer.
    static bool& firstPrint();

    // The sum of the section counts of all division blocks of the slot.
    static int sumSectionCounts(KVTPIO& pio, int slot);

    // --- Adding -----------------------------------------------------------------
    // 32775: 0 when the command ended without failure.
    int addExternalSections();
    // One external section from a file (oldCode: the section re-pointed, or
    // kNoSection when adding).
    int addExternalSectionFromFile(ExternalSectionInfo& info, const std::string& path, codenum oldCode);
    int addExternalSectionFiles(ExternalSectionInfo& info);
    // The sections of a list file; stops at the first line that fails.
    int importListFile(const std::string& path);
    // 32877: a link to another project, added as an entry of this one.
    int linkToProject();
    // Adds a master, structured or section file (or, with a buffer, a
    // converted Word text) as a new section.  layoutMode 8: by the format
    // found; 0: the header layout the file shows.
    int addMasterSection(const std::string& path, int layoutMode, const std::string* buffer);
    // Writes a newly added section at once when the project auto-saves.
    int autoSaveAfterAdd(codenum code, const char* what);
    // The properties of an external section (also its double click): 1
    // when the dialog was shown, else 0.
    int editExternalSection(codenum code);

    // --- Output ---------------------------------------------------------------
    // Clears the marks and marks what a print or export acts on: the count.
    int markSectionsForOutput(int versionMode, int exportChoice, int printChoice, bool withExternal,
                              const std::vector<codenum>* codes, int languageChoice);
    // languageChoice 1 English, 2 French, 3 both.
    void printSectionRange(int languageChoice);
    int printSectionsOneByOne(const std::vector<codenum>& codes, const EditSessionOptions& options);
    // How many sections went to the printer in one combined print: those
    // of its file when its session started, else 0. The print's entry
    // leaves the project when the session is over.
    int printSectionsCombined(const std::vector<codenum>& codes, const EditSessionOptions& options);
    void exportSectionsToFolder(bool word, bool selectedOnly, int languageChoice);
    // One section to a folder the user chooses: target 0 editor form,
    // 2 Word, 5 the external file as it is.
    int exportSections(codenum code, int target, int kind);

    // --- Versions -------------------------------------------------------------
    // derivedCount: how many derived-version slots of the section are filled.
    void retireSection(codenum code, int derivedCount);
    void restoreSection(codenum code);

private:
    int addEntry(const SectionEntry& entry, const std::string* path, const std::string* second, codenum& newCode,
                 int transactionKind);
    void warnIfNearlyFull();
    std::string exportFolder(int target) const;
    void rememberExportFolder(int target, const std::string& folder);

    KVTPIO& pio_;
    SettingsBlock& settings_;
    ProjectCommandHost& host_;
    int slot_ = 0;
};
