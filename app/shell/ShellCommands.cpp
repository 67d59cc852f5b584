/*
 * Decides what the shell's commands do with settings, the recent list and project files, asking
 * the user through the prompter. The two project lookups only return a path, or nothing; opening
 * it is left to the caller.
 */
#include "app/shell/ShellCommands.h"

#include <filesystem>
#include <system_error>

#include "app/shell/Prompter.h"
#include "app/shell/RecentFileRegistry.h"
#include "app/shell/StartupPlan.h"
#include "resources/ResourceLibrary.h"
#include "store/SYSIO.h"

namespace fs = std::filesystem;

namespace {

bool isNonEmptyFile(const std::string& path) {
    std::error_code ec;
    // On failure file_size returns the largest possible number, which would pass the "> 0" test,
    // so ec is checked last.
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

bool ShellCommands::resetPreferences() {
    if (!prompter_.confirmResetPreferences()) return false;
    sysio_.setDefaults();
    return true;
}

void ShellCommands::clearRecentList() {
    RecentFileRegistry::clear();
    recentListCleared_ = true;
}

std::optional<std::string> ShellCommands::lastProjectToOpen(const std::vector<std::string>& recentEntries) {
    const auto entry = StartupPlan::lastProjectEntry(recentEntries);
    if (!entry || !isNonEmptyFile(*entry)) return std::nullopt;
    return entry;
}

std::optional<std::string> ShellCommands::sampleProject(bool french, const std::string& dataFolder) {
    const std::string name = StartupPlan::sampleProjectName(french);
    const std::string documents = sysio_.settings.DocumentsFolder;
    // Without a documents folder the path stays empty, which skips both copy attempts and leads
    // straight to the program folder.
    std::string path = documents.empty() ? std::string() : joined(joined(documents, "KVT-Edit Projects"), name);
    std::error_code ec;
    // An existing file is never copied over, so the user's changes to the sample survive; the
    // second copy is tried only when copyDemoProject fails.
    if (!path.empty() && !fs::exists(path, ec) && !sysio_.copyDemoProject(name)) {
        const std::string installed = joined(joined(dataFolder, "samples"), name);
        if (fs::exists(installed, ec)) {
            fs::create_directories(fs::path(path).parent_path(), ec);
            fs::copy_file(installed, path, fs::copy_options::skip_existing, ec);
        }
    }
    // Looks for the file itself instead of the copy's error code, so a failed copy of either kind
    // ends in the program folder.
    if (path.empty() || !fs::exists(path, ec)) path = joined(sysio_.settings.ProgramFolder, name);
    if (fs::exists(path, ec)) return path;
    const std::string text = texts_.namedOr("demo.missing", "Sorry, the demo project file is not available.");
    prompter_.message(text, programTitle(), MessageIcon::None, MessageButtons::Ok);
    return std::nullopt;
}
