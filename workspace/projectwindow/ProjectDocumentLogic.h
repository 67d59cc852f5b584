#pragma once
// What a project document does with the project store: new, open, save in
// place, Save As to another file, the question before closing, close, and
// the import of an old project.  No windows: messages go to the current
// MessageSink, the save question to a callback.

#include <cstdint>
#include <functional>
#include <string>

class KVTPIO;
struct SettingsBlock;
class SYSIO;

class ProjectDocumentLogic {
public:
    ProjectDocumentLogic(KVTPIO& pio, SettingsBlock& settings, SYSIO* sysio = nullptr);

    // Called after every successful open and re-open (linked projects).
    std::function<void(int slot)> onOpened;

    bool newProject();
    bool openProject(const std::string& path);
    // Import of an old ".prj" project into a new current-format project.
    bool importOldProject(const std::string& prjPath, std::string* projectName = nullptr);
    // Saves to path: in place when path names the project's own file (by
    // file identity), else as a new file which the document then holds.
    bool saveTo(const std::string& path);
    // File Save on a project that has a file of its own.
    bool saveInPlace(bool fromFileSave);
    // Releases the slot; false when the user keeps the document after a
    // failed close.
    bool close();

    // The question before closing.  ask() gives Yes (saves through save()),
    // No or Cancel; returns whether the document may close.
    enum class Answer { Yes, No, Cancel };
    bool saveModified(const std::function<Answer()>& ask, const std::function<bool()>& save);

    // The store's unsaved-change state of the slot (0, 1 or 2).
    int modifiedState() const;
    bool isTemporary() const;
    bool isReadOnly() const;
    std::string storedPath() const;
    // Proposed file name of a never-saved project.
    std::string proposedPath(const std::string& documentPath, const std::string& title) const;
    // The folder of path (with its trailing separator) into SaveFilePath.
    void rememberSaveFolder(const std::string& path);

    // True when both paths name the same existing file.
    static bool sameFile(const std::string& a, const std::string& b);

    int projectSlot = 0;
    int projectKind = 3;
    int lastResult = 0;
    int lastFailed = 0;
    int savedAsNewFile = 0;
    int savedWhilePrompting = 0;
    int ordinaryProject = 1;
    bool modified = false;

private:
    void report(const char* text, int result) const;
    void forgetReleasedSlot();

    KVTPIO& pio_;
    SettingsBlock& settings_;
    SYSIO* sysio_;
};
