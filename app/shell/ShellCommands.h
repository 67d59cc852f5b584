#pragma once
// The application commands' logic that needs no window: preferences reset,
// the recent-file list, OpenLastProject and the sample project.

#include <optional>
#include <string>
#include <vector>

class Prompter;
class ResourceLibrary;
class SYSIO;

class ShellCommands {
public:
    ShellCommands(SYSIO& sysio, Prompter& prompter, const ResourceLibrary& texts)
        : sysio_(sysio), prompter_(prompter), texts_(texts) {}

    // Asks first; OK sets every setting back to its factory value and
    // detects the Windows kind and folders again (written at exit).
    bool resetPreferences();

    // Empties the registry's list; the command stays grey for the run and
    // the list is not written back at exit.
    void clearRecentList();
    bool recentListCleared() const { return recentListCleared_; }

    // File New at start-up with OpenLastProject: the first recent project
    // entry when its file exists and is not empty; later entries are never
    // tried.
    static std::optional<std::string> lastProjectToOpen(const std::vector<std::string>& recentEntries);

    // The sample project of the interface language: in the documents
    // folder's "KVT-Edit Projects", copied there when missing (from the
    // installed samples: the settings' copy, then the program's data folder
    // "samples"), else in the program folder.  Nothing after telling the
    // user when none exists.
    std::optional<std::string> sampleProject(bool french, const std::string& dataFolder);

private:
    SYSIO& sysio_;
    Prompter& prompter_;
    const ResourceLibrary& texts_;
    bool recentListCleared_ = false;
};
