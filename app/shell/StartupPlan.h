#pragma once
// The decisions of start-up, apart from the windows that carry them out.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class StartupPlan {
public:
    // The string table of the interface language: "KVTResE"/"KVTResF" when
    // the program file's name begins with "KVT2000" (any case), else
    // "InstResE"/"InstResF".
    static std::string resourceLibraryName(std::string_view programFileName, bool french);

    // The help file chosen from the registry's language (the switches do
    // not change it): under the program folder when the current folder
    // could be recorded, else the bare relative name.
    static std::string helpFilePath(bool registryFrench, std::string_view programFolder,
                                    std::string_view currentFolder);

    // The interface language: the registry's, overridden by a switch.
    static bool interfaceFrench(bool registryFrench, std::optional<bool> switchFrench);

    // What to do with a file named on the command line after opening it
    // only to inspect it.
    enum class Inspection {
        Install,           // a master distribution: install it and end
        CloseAndContinue,  // close it again, then the shell command opens it
        Continue,          // nothing stayed open
    };
    // openResult: the read-only open; loadResult: loading its index (only
    // looked at after a successful open); projectType of the header.
    static Inspection inspect(int openResult, int loadResult, int projectType);

    // OpenLastProject: the first recent entry naming a project (its upper-
    // cased text contains ".SPP"); later entries are never tried.
    static std::optional<std::string> lastProjectEntry(const std::vector<std::string>& recentEntries);

    // Candidates for a WinHelp contents file, in the order they are tried.
    static std::vector<std::string> contentsHelpCandidates(std::string_view programFilesFolder, bool french);

    // The sample project and its instructions by interface language.
    static std::string sampleProjectName(bool french);
    static std::string sampleInstructionsName(bool french);
};
