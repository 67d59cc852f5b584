/*
 * Holds the rules of the dialogs for linking a project and for copying to one, apart from their
 * windows. AddLinkToProjectModel loads a ProjectLinkInfo into editable controls, browse() fills
 * path and title from a chosen file, and ok() checks the entries and writes them back. Both look
 * into project files through a probe, which StoreProjectProbe implements by opening the project
 * briefly in the store.
 */
#include "workspace/dialogs/ProjectLinkDialogModels.h"

#include <array>
#include <filesystem>

#include "app/shell/Prompter.h"
#include "platform/PathMapper.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "text/lineform/CodePageText.h"
#include "workspace/dialogs/SectionFieldChecks.h"

int StoreProjectProbe::probe(const std::string& path, std::string& title, std::uint32_t& releaseWord) {
    int slot = -1;
    int result = pio_.openProject(path, 1, slot);
    // A read-only opening is good enough for reading the header. Other results return here, before
    // there is a slot to close.
    if (result != rc::OK && result != rc::OPENED_READ_ONLY) return result;
    result = pio_.loadProjectIndex(slot);
    // The outputs are set only when the index loads and a header is present; otherwise they keep
    // the caller's values.
    if (result == rc::OK) {
        const ProjectSlot* open = pio_.slotAt(slot);
        if (open && open->header) {
            title = open->header->nameText();
            releaseWord = open->header->releaseWord;
        }
    }
    // Runs whether or not the index loaded, so a probe does not keep a slot occupied.
    pio_.commitAndCloseProject(slot);
    return result;
}

// The table is built on the first call. Entries 2 to 9 are yearly, so 3 gives December 1997; from
// 10 on they are quarterly, so 10 is March 2004 and 14 is March 2005. An index outside the table
// gives "unknown".
std::string releaseName(int index) {
    static const std::array<std::string, kReleaseCount> names = [] {
        std::array<std::string, kReleaseCount> t;
        t[0] = "unknown";
        t[1] = "June 1996";
        for (int i = 2; i <= 9; ++i) t[static_cast<std::size_t>(i)] = "December " + std::to_string(1994 + i);
        const char* quarters[] = {"March", "June", "September", "December"};
        for (int i = 10; i < kReleaseCount; ++i)
            t[static_cast<std::size_t>(i)] =
                std::string(quarters[(i - 10) % 4]) + " " + std::to_string(2004 + (i - 10) / 4);
        return t;
    }();
    return index >= 0 && index < kReleaseCount ? names[static_cast<std::size_t>(index)] : names[0];
}

// Bit 28 marks a word that carries a release; without it the text is empty. The index is the
// second lowest byte: 0x10000300 gives 3, "December 1997".
std::string releaseTextOf(std::uint32_t releaseWord) {
    if (!(releaseWord & 0x10000000u)) return {};
    return releaseName(static_cast<int>((releaseWord >> 8) & 0xFF));
}

namespace {

void tell(Prompter& prompter, const std::string& text, MessageIcon icon) {
    prompter.message(text, programTitle(), icon, MessageButtons::Ok);
}

// Replaces the first %s by plain text substitution, so percent signs inside the path have no
// effect.
std::string withPath(std::string_view pattern, const std::string& path) {
    std::string text(pattern);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, CodePageText::shownPath(path));
    return text;
}

// A second path as the linked project sees it: relative forms are taken
// from the project file's folder, not from the program's working folder.
bool secondFileExists(const std::string& second, const std::string& projectPath) {
    const std::string projectLocal =
        PathMapper::isStoredForm(projectPath) ? PathMapper::current().toLocal(projectPath) : projectPath;
    const std::string folder = std::filesystem::path(projectLocal).parent_path().string();
    const std::string local = PathMapper::current().toLocal(second, folder);
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing.
    return !local.empty() && std::filesystem::is_regular_file(local, error);
}

}  // namespace

AddLinkToProjectModel::AddLinkToProjectModel(ProjectLinkInfo& info, Prompter& prompter, ProjectProbe& probe,
                                             DialogFileFilters filters)
    : info_(info), prompter_(prompter), probe_(probe), filters_(std::move(filters)) {
    // The record counts kinds and modes from 1 and the radios from 0, so a stored 0 becomes -1, no
    // selection.
    controls.projectPath = info.projectPath;
    controls.title = info.title;
    controls.kindRadio = info.linkKind - 1;
    controls.flag = info.flag != 0;
    controls.modeRadio = info.linkMode - 1;
    controls.secondPath = info.secondPath;
}

void AddLinkToProjectModel::onMode(int radio) {
    controls.modeRadio = radio;
    secondPathEnabled_ = radio == 1;
}

void AddLinkToProjectModel::browse() {
    const std::string path = promptReadableFile(prompter_, filters_.project, "*.spp");
    if (path.empty()) return;
    // The stored form goes into the field, and the probe is given that same form.
    controls.projectPath = storedFormOf(path);
    // Placeholder that remains when the chosen project cannot be read.
    controls.title = "PROJECT TITLE";
    std::string title;
    std::uint32_t releaseWord = 0;
    if (probe_.probe(controls.projectPath, title, releaseWord) == rc::OK) {
        controls.title = title;
        foundRelease = releaseTextOf(releaseWord);
    }
}

// Returns false to keep the dialog open. Fields of info_ are written along the way, so the caller
// may rely on them only after true.
bool AddLinkToProjectModel::ok() {
    info_.releaseText.clear();
    const std::string path = trimRight(controls.projectPath);
    if (path.empty()) {
        tell(prompter_, "Project file is empty, please provide a project filename as a minimum.",
             MessageIcon::Warning);
        return false;
    }
    if (!dialogFileExists(path)) {
        const MessageAnswer answer =
            prompter_.message(withPath("Warning: Project file '%s' does not exist, do you wish to continue?", path),
                              programTitle(), MessageIcon::Question, MessageButtons::YesNo);
        if (answer != MessageAnswer::Yes) return false;
    } else {
        std::string title;
        std::uint32_t releaseWord = 0;
        const int result = probe_.probe(path, title, releaseWord);
        // Kept apart from the invalid case: with no free slot the file was never examined, so
        // calling it invalid would mislead.
        if (result == rc::NO_FREE_SLOT) {
            tell(prompter_,
                 withPath("Project file '%s' cannot be checked: too many projects are open. Close a project, "
                          "then retry.",
                          path),
                 MessageIcon::Warning);
            return false;
        }
        if (result != rc::OK) {
            tell(prompter_, withPath("Project file '%s' is invalid, please retry.", path), MessageIcon::Warning);
            return false;
        }
        info_.releaseText = foundRelease.substr(0, 15);
    }
    info_.projectPath = path;

    if (controls.modeRadio == 1) {
        std::string second = controls.secondPath;
        // Works on a copy that is put back into the field even when the check fails.
        const int valid = normaliseFilePath(second, path, prompter_, true, true);
        controls.secondPath = second;
        if (!valid) return false;
    }

    info_.linkKind = controls.kindRadio == 0 ? 1 : controls.kindRadio == 1 ? 2 : 0;
    info_.title = controls.title;
    info_.flag = controls.flag ? 1 : 0;

    // The second file is looked for only where it can be typed.
    const std::string second = trimRight(controls.secondPath);
    if (controls.modeRadio == 1 && !second.empty() && !secondFileExists(second, path)) {
        tell(prompter_, "Warning: Project file '" + second + "' does not exist.", MessageIcon::Warning);
        // This is a warning, not a refusal: the kind is reset to 0 and ok() still returns true.
        info_.linkKind = 0;
    }
    // Radios 0 and 1 are stored as modes 1 and 2; with neither chosen the mode is 0 and the second
    // path is emptied.
    if (controls.modeRadio == 0 || controls.modeRadio == 1) {
        info_.linkMode = controls.modeRadio + 1;
        info_.secondPath = controls.secondPath;
    } else {
        info_.linkMode = 0;
        info_.secondPath.clear();
    }
    return true;
}

// The four controls share one flag, so they are enabled or disabled together.
std::map<int, bool> Copy2ProjectModel::enabling() const {
    return {{1177, markingsEnabled_}, {1146, markingsEnabled_}, {1179, markingsEnabled_}, {1147, markingsEnabled_}};
}

// A new project forces both markings on and locks them.
void Copy2ProjectModel::onNewProject() {
    controls.newProject = true;
    markingsEnabled_ = false;
    controls.markHeaderLayout = true;
    controls.markFormatValues = true;
}

// An existing project unlocks the markings and starts them cleared, discarding earlier ticks.
void Copy2ProjectModel::onOpenProject() {
    controls.newProject = false;
    markingsEnabled_ = true;
    controls.markHeaderLayout = false;
    controls.markFormatValues = false;
}
