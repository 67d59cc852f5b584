#pragma once
// The rules of the project-link and copy-options dialogs, apart from their
// windows (ProjectLinkDialogs.h).
//
//   AddLinkToProjectModel   controls 1297 path, 1298 browse, 1292 title,
//                           1290/1291 link kind, 1296 flag, 1302/1303 mode,
//                           1304 second path
//   Copy2ProjectModel       1137 versions, 1019 allow structured, 1141,
//                           1178/1180 new or open project, 1177/1146 and
//                           1179/1147 the two markings
//   releaseTextOf(word)     the release a project header's word names

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "workspace/dialogs/DialogFiles.h"

class KVTPIO;
class Prompter;

// The link command's working record, as far as the dialog fills it.
struct ProjectLinkInfo {
    int linkKind = 0;         // 1 or 2; 0 no valid kind
    std::string title;
    std::string releaseText;  // at most 15 characters
    int flag = 0;
    std::string projectPath;  // stored form
    int linkMode = 0;         // 1 or 2
    std::string secondPath;
};

// Opens a project file just long enough to read its title and release word.
class ProjectProbe {
public:
    virtual ~ProjectProbe() = default;
    // 0 (read-only counts as success) or the store's result code.
    virtual int probe(const std::string& path, std::string& title, std::uint32_t& releaseWord) = 0;
};

// The probe over the store: a free slot, open read-only, load the index,
// close again.
class StoreProjectProbe : public ProjectProbe {
public:
    explicit StoreProjectProbe(KVTPIO& pio) : pio_(pio) {}
    int probe(const std::string& path, std::string& title, std::uint32_t& releaseWord) override;

private:
    KVTPIO& pio_;
};

// Releases of the master library, by index: 0 "unknown", 1 "June 1996",
// then every December to 2003, then quarterly from March 2004 to March 2010.
inline constexpr int kReleaseCount = 35;
std::string releaseName(int index);  // "unknown" outside the table
// Empty when the word carries no release mark (bit 0x10000000), else the
// name of its index (bits 8-15).
std::string releaseTextOf(std::uint32_t releaseWord);

struct ProjectLinkControls {
    std::string projectPath;   // 1297
    std::string title;         // 1292
    int kindRadio = 0;         // 1290.. : kind - 1, -1 none
    bool flag = false;         // 1296
    int modeRadio = 0;         // 0: 1302, 1: 1303, -1 none
    std::string secondPath;    // 1304
};

class AddLinkToProjectModel {
public:
    AddLinkToProjectModel(ProjectLinkInfo& info, Prompter& prompter, ProjectProbe& probe,
                          DialogFileFilters filters = {});

    ProjectLinkControls controls;
    std::string foundRelease;  // what the browse read

    std::map<int, bool> enabling() const { return {{1304, secondPathEnabled_}}; }
    void onMode(int radio);    // 1302: 0, 1303: 1
    void browse();
    // True: the record is written and the dialog may close.
    bool ok();

private:
    ProjectLinkInfo& info_;
    Prompter& prompter_;
    ProjectProbe& probe_;
    DialogFileFilters filters_;
    bool secondPathEnabled_ = false;  // disabled at start whatever the mode
};

struct Copy2ProjectChoices {
    int versionMode = 1;        // 1137: 0 selected only, 1 with its original, 2 whole chain
    bool allowStructured = true;  // 1019
    int unusedChoice = 2;       // 1141
    bool newProject = true;     // 1178 (else 1180)
    bool markHeaderLayout = true;  // 1177 (else 1146)
    bool markFormatValues = true;  // 1179 (else 1147)

    // Option bits of the copy: 0x01 header layout marking, 0x02 format
    // values marking.
    int options() const { return (markHeaderLayout ? 0x01 : 0) | (markFormatValues ? 0x02 : 0); }
};

class Copy2ProjectModel {
public:
    Copy2ProjectModel() { onNewProject(); }
    Copy2ProjectChoices controls;

    std::map<int, bool> enabling() const;
    void onNewProject();   // 1178
    void onOpenProject();  // 1180

private:
    bool markingsEnabled_ = false;
};
