/*
 * Carries one document through creating, opening, importing, saving and closing a project held in
 * a KVTPIO store, and tells the user about failures through the message sink. The document knows
 * its project by projectSlot, where 0 means none, and the queries check that slot with the store
 * before reading it. Store results land in lastResult, and the methods turn them into a message
 * and a true or false for the caller. Opening takes two steps, the file and then its index. Saving
 * to another path ends by opening the written file again, usually under a different slot. Before a
 * project is given up, saveModified settles unsaved changes; close itself does not ask.
 */
#include "workspace/projectwindow/ProjectDocumentLogic.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "store/SettingsBlock.h"
#include "text/lineform/CodePageText.h"

namespace {

constexpr const char* kTooMany = "ERROR: Too many projects open (maximum is 8).";
constexpr const char* kNewer =
    "ERROR:\tUnable to open this project file as it was created in a newer version of KVT-Edit.\n"
    "\tPlease upgrade your version of KVT-Edit and try again.";
constexpr const char* kReadOnlyDrive = "KVT-3 Project: Project file is on a read-only drive; edits will be discarded.";
constexpr const char* kDamaged =
    "KVT-3 Project: Errors were detected while reading section data; the latest edits may be unavailable.";
constexpr const char* kReadOnlyDiscarded =
    "Project is read-only; all changes are discarded.\nSaveAs to a new project to make changes.";
constexpr const char* kReadOnlyNotSaved =
    "Project is read-only; no changes were saved.\nSaveAs to a new project to make changes.";

// A link that leads nowhere: the name is taken though no file is there.
bool linkToNothing(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0;
}

// The defaults suit a plain notice, whose answer callers ignore; questions pass their own buttons
// and test the answer.
MessageAnswer say(const std::string& text, MessageIcon icon = MessageIcon::Warning,
                  MessageButtons buttons = MessageButtons::Ok) {
    return MessageSink::current().show(text, programTitle(), icon, buttons);
}

}  // namespace

ProjectDocumentLogic::ProjectDocumentLogic(KVTPIO& pio, SettingsBlock& settings, SYSIO* sysio)
    : pio_(pio), settings_(settings), sysio_(sysio) {}

// The text must end where the number belongs: "error=" with -33 becomes "error=-33.".
void ProjectDocumentLogic::report(const char* text, int result) const {
    say(std::string(text) + std::to_string(result) + ".");
}

void ProjectDocumentLogic::forgetReleasedSlot() {
    // A failed load releases the slot in the store; another project may
    // take it, so the document must not name it any more.
    if (projectSlot != 0 && pio_.checkSlot(projectSlot) != rc::OK) projectSlot = 0;
}

bool ProjectDocumentLogic::newProject() {
    int slot = 0;
    // Only a setting of exactly 1 selects language 1; any other value falls back to 0.
    const auto language = static_cast<std::uint8_t>(settings_.DefaultNewProjectLanguage == 1 ? 1 : 0);
    const auto layout = static_cast<std::uint8_t>(settings_.DefaultNewProjectHeaderLayout);
    lastResult = pio_.createProject(projectKind, slot, language, layout, nullptr, true);
    lastFailed = lastResult != rc::OK;
    if (lastResult == rc::NO_FREE_SLOT) {
        say(kTooMany);
        return false;
    }
    if (lastResult != rc::OK) {
        report("KVT-3 Project: Unable to open a new project; error=", lastResult);
        return false;
    }
    // The slot is taken over only after creation succeeded, so a failure above leaves the
    // document's earlier projectSlot as it was.
    projectSlot = slot;
    // The saved defaults need an existing slot, so they come last. A setting other than 1 or 2, or
    // a null sysio_, leaves the project as created.
    if (sysio_) {
        if (settings_.OpenProjectWithSavedProperties == 1) sysio_->applyRegistryProjectDefaults(slot);
        else if (settings_.OpenProjectWithSavedProperties == 2) sysio_->applyDatabaseProjectDefaults(slot);
    }
    return true;
}

bool ProjectDocumentLogic::openProject(const std::string& path) {
    int slot = 0;
    lastResult = pio_.openProject(path, 3, slot);
    if (lastResult == rc::JOURNAL_UNTRUSTED) {
        // The last save did not finish and its journal cannot be trusted:
        // the file is never written; reading it as it stands is offered.
        const std::string text = MessageTexts::current().format(
            3200,
            "The last save of the project %1 did not finish, and it cannot be undone automatically: %2 "
            "The project cannot be opened for changes. Open it read-only?",
            {CodePageText::shownPath(path), pio_.journalProblem()});
        // Declining returns with projectSlot untouched and lastResult still JOURNAL_UNTRUSTED. On
        // Yes the second open's result replaces it and goes through the same switch as an ordinary
        // open.
        if (say(text, MessageIcon::Warning, MessageButtons::YesNo) != MessageAnswer::Yes) return false;
        lastResult = pio_.openProject(path, 1, slot);
    }
    switch (lastResult) {
    case rc::NEWER_VERSION: say(kNewer); return false;
    case rc::NO_FREE_SLOT: say(kTooMany); return false;
    // A read-only drive is a notice, not a failure: the project still gets its slot and its index
    // is loaded.
    case rc::OPENED_READ_ONLY: say(kReadOnlyDrive); break;
    case rc::OK: break;
    default: report("KVT-3 Project: Unable to initialise an old project; error=", lastResult); return false;
    }
    // Set before the index is loaded, because forgetReleasedSlot tests this member if the load
    // fails.
    projectSlot = slot;
    lastResult = pio_.loadProjectIndex(slot);
    if (lastResult == rc::OK) {
        if (onOpened) onOpened(slot);
        return true;
    }
    // Damaged section data still counts as opened: the user is warned and the slot is kept.
    if (lastResult == rc::DAMAGED_DIVISIONS) {
        say(kDamaged);
        return true;
    }
    report("KVT-3 Project: Unable to load old project data; error=", lastResult);
    forgetReleasedSlot();
    return false;
}

// An import fills a newly created project in the store, so creation has to succeed before the old
// file is read. projectName may be null when the caller doesn't want the name.
bool ProjectDocumentLogic::importOldProject(const std::string& prjPath, std::string* projectName) {
    int slot = 0;
    const auto language = static_cast<std::uint8_t>(settings_.DefaultNewProjectLanguage == 1 ? 1 : 0);
    const auto layout = static_cast<std::uint8_t>(settings_.DefaultNewProjectHeaderLayout);
    lastResult = pio_.createProject(3, slot, language, layout, nullptr, true);
    if (lastResult != rc::OK) {
        lastFailed = 1;
        report("Create KVT-2 Project: Unable to initialise a new project; error=", lastResult);
        return false;
    }
    projectSlot = slot;
    lastResult = pio_.importOldProject(slot, prjPath);
    lastFailed = lastResult != rc::OK;
    if (lastFailed) {
        report("Create KVT-2 Project: Unable to import old project; error=", lastResult);
        return false;
    }
    if (projectName) {
        // The name is a fixed-size array that may be filled to its end without a terminator;
        // strnlen stops at the array's size, where strlen could run past it.
        const auto& name = pio_.slotAt(slot)->header->name;
        *projectName = std::string(name.data(), strnlen(name.data(), name.size()));
    }
    modified = true;  // the imported project is unsaved
    return true;
}

// Compares device and inode, so two spellings, a symbolic link or a hard link to one file all
// match. An empty path or one that can't be examined gives false, which is why a target that
// doesn't exist yet counts as different.
bool ProjectDocumentLogic::sameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Empty when the slot is no longer valid in the store.
std::string ProjectDocumentLogic::storedPath() const {
    const ProjectSlot* s = pio_.checkSlot(projectSlot) == rc::OK ? pio_.slotAt(projectSlot) : nullptr;
    return s ? s->path : std::string();
}

bool ProjectDocumentLogic::isTemporary() const {
    const ProjectSlot* s = pio_.checkSlot(projectSlot) == rc::OK ? pio_.slotAt(projectSlot) : nullptr;
    return s && s->isTemporary;
}

bool ProjectDocumentLogic::isReadOnly() const {
    const ProjectSlot* s = pio_.checkSlot(projectSlot) == rc::OK ? pio_.slotAt(projectSlot) : nullptr;
    return s && s->header && s->header->readOnly == 1;
}

// A slot the store doesn't accept reads as unmodified, so saveModified finds nothing in the store
// to ask about.
int ProjectDocumentLogic::modifiedState() const {
    return pio_.checkSlot(projectSlot) == rc::OK ? pio_.getModifiedState(projectSlot) : 0;
}

// For a read-only project nothing is written and the result depends on the caller: false for File
// Save, since the request wasn't met, and true otherwise, so that the caller can go on with the
// changes discarded. The modified flag is cleared only after a successful save.
bool ProjectDocumentLogic::saveInPlace(bool fromFileSave) {
    if (projectSlot == 0 || pio_.checkSlot(projectSlot) != rc::OK) return false;
    if (isReadOnly()) {
        say(fromFileSave ? kReadOnlyNotSaved : kReadOnlyDiscarded, MessageIcon::Information);
        return !fromFileSave;
    }
    lastResult = pio_.saveProject(projectSlot);
    lastFailed = lastResult != rc::OK;
    // The store said what failed; the file is as before and the project
    // open with its changes, to be saved again.
    if (lastResult == rc::JOURNAL_BLOCKED || lastResult == rc::SAVE_UNDONE) return false;
    if (lastFailed) {
        report("KVT-3 Project: Unable to save an old project; error=", lastResult);
        return false;
    }
    modified = false;
    return true;
}

bool ProjectDocumentLogic::saveTo(const std::string& path) {
    if (projectSlot == 0) return false;
    const std::string own = storedPath();
    // The project's own file under any spelling is saved in place; a never
    // saved project's temporary file is never the target.
    if (!isTemporary() && (path == own || sameFile(path, own))) return saveInPlace(false);

    int newSlot = 0;
    const std::int32_t type = pio_.slotAt(projectSlot)->header->projectType;
    lastResult = pio_.saveProjectAs(projectSlot, path, newSlot, type);
    lastFailed = lastResult != rc::OK;
    if (lastFailed) {
        // The store gives FILE_IN_USE for a dangling link too, so the path is examined here to
        // tell the user the real obstacle.
        if (lastResult == rc::FILE_IN_USE && linkToNothing(path))
            say(MessageTexts::current().format(
                3237, "The name %1 is taken by a link that leads nowhere, so the project cannot be saved under it. "
                      "Choose another name.",
                {CodePageText::shownPath(path)}));
        else if (lastResult == rc::FILE_IN_USE)
            say(MessageTexts::current().format(3209, "The file %1 is in use by another program and cannot be replaced.",
                                               {CodePageText::shownPath(path)}));
        else
            report(projectKind == 5 ? "Create KVT-2 Project: Unable to save the new project; error="
                                    : "KVT-3 Project: Unable to save the new project; error=",
                   lastResult);
        // The project stays open under its old slot and is saved in place.
        if (pio_.checkSlot(projectSlot) == rc::OK && !isTemporary()) saveInPlace(false);
        // False even when the save in place went through, because the requested path was not
        // written. That save may also have replaced lastResult and lastFailed.
        return false;
    }
    // The new slot is closed and the path opened afresh below, so the document carries on with the
    // file as written. Linked projects are released before the close, as in close().
    pio_.releaseLinkedProjects(newSlot);
    const int closed = pio_.commitAndCloseProject(newSlot);
    if (projectKind != 5) {
        lastResult = closed;
        savedAsNewFile = 1;
    }
    // Cleared before reopening, so that a failed open leaves the document without a slot instead
    // of naming the old one.
    projectSlot = 0;

    int slot = 0;
    lastResult = pio_.openProject(path, 3, slot);
    if (lastResult != rc::OK && lastResult != rc::OPENED_READ_ONLY) {
        report("KVT-3 Project: Unable to re-open an old project after save; error=", lastResult);
        return false;
    }
    projectSlot = slot;
    lastResult = pio_.loadProjectIndex(slot);
    if (lastResult != rc::OK && lastResult != rc::DAMAGED_DIVISIONS) {
        report("KVT-3 Project: Unable to re-load an old project after save; error=", lastResult);
        forgetReleasedSlot();
        return false;
    }
    if (onOpened) onOpened(slot);
    // An imported project, kind 5, becomes an ordinary one here; later messages and saves no
    // longer treat it as an import.
    projectKind = 3;
    modified = false;
    return true;
}

bool ProjectDocumentLogic::close() {
    if (projectSlot != 0 && pio_.checkSlot(projectSlot) == rc::OK) {
        pio_.releaseLinkedProjects(projectSlot);
        lastResult = pio_.closeProject(projectSlot);
        // A slot the store already released (-33) is simply forgotten.
        if (lastResult != rc::OK && lastResult != rc::SLOT_UNUSED) {
            // The pieces join to "a project", or for kind 5 to "an old project". Cancel keeps the
            // slot and the modified flag; OK forgets the slot despite the error.
            const std::string text = std::string("KVT-3 Project: Unable to discard and close a") +
                                     (projectKind == 5 ? "n old" : "") + " project; error=" +
                                     std::to_string(lastResult) + ".";
            if (say(text, MessageIcon::Warning, MessageButtons::OkCancel) == MessageAnswer::Cancel) return false;
        }
    }
    projectSlot = 0;
    modified = false;
    return true;
}

// Returns true when the caller may go on, whether the changes were saved, declined or absent. The
// callbacks supply the question and the save, and the save is expected to run through this object,
// since savedAsNewFile is read afterwards.
bool ProjectDocumentLogic::saveModified(const std::function<Answer()>& ask, const std::function<bool()>& save) {
    int state = modifiedState() & 0xFFFF;
    // The store's state can raise the modified flag but not clear it, so a project marked by an
    // import is still asked about when the state is 0.
    if (state != 0 && ordinaryProject == 1) modified = true;
    else state = 0;
    // Both marks are reset so that the tests below see only what happens during this call.
    savedAsNewFile = 0;
    savedWhilePrompting = 0;

    // True means go on. With nothing modified it doesn't ask at all; after Yes the save's own
    // result decides, so a failed save stops the caller.
    auto question = [&]() -> bool {
        if (!modified) return true;
        switch (ask()) {
        case Answer::Yes:
            savedWhilePrompting = 1;
            return save();
        case Answer::No: return true;
        case Answer::Cancel: return false;
        }
        return false;
    };
    bool result = question();
    if (state != 0 && !result) return false;
    // Only a No reaches this point: Cancel or a failed save has already returned, and Yes sets
    // savedWhilePrompting. For state 2 that No must be confirmed; Ignore keeps the true result,
    // Retry asks once more, and anything else stops.
    if (state == 2 && savedWhilePrompting == 0 && modified) {
        const std::string text = MessageTexts::current().format(
            114, "Section changes in this project have not been saved.\nAbort keeps the project open, Retry "
                 "asks again, Ignore discards the changes.");
        switch (say(text, MessageIcon::Question, MessageButtons::AbortRetryIgnore)) {
        case MessageAnswer::Retry: result = question(); break;
        case MessageAnswer::Ignore: break;
        default: return false;
        }
    }
    // saveTo has put the reopened file's slot in projectSlot by now, so storedPath gives the new
    // location.
    if (result && savedAsNewFile == 1) rememberSaveFolder(storedPath());
    return result;
}

std::string ProjectDocumentLogic::proposedPath(const std::string& documentPath, const std::string& title) const {
    // The folder and title are joined without a separator, so SaveFilePath must end in a slash, as
    // rememberSaveFolder leaves it.
    std::string path = documentPath.empty() ? settings_.SaveFilePath + title : documentPath;
    // Only the upper-case ending is cut: "/work/Job.PRJ" becomes "/work/Job", while
    // "/work/Job.prj" stays whole.
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".PRJ") == 0) path.resize(path.size() - 4);
    return path;
}

void ProjectDocumentLogic::rememberSaveFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // Keeps the slash: "/work/Job" gives "/work/". A path without a slash empties the setting.
    settings_.SaveFilePath = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
