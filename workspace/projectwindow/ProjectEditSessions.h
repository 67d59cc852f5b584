#pragma once
// The project window's side of edit sessions: the checks before a section
// is handed to the editor, the filtered copy of a structured master, the
// data and index files of a session, and the storing of what the editor
// reports as new section versions.  Also the temporary project that wraps
// one master file and writes it back.  No windows: the window answers
// through EditSessionWindow, boxes go to the current MessageSink.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/SectionCode.h"

class CKVT2000Doc;
class KVTPIO;
class SessionDocumentPort;
struct SettingsBlock;

// What the sessions need from the project window; tests answer it.
class EditSessionWindow {
public:
    virtual ~EditSessionWindow() = default;
    // A numbered status text (140, 143, 198).
    virtual void statusText(int number) = 0;
    // The image of the section's first list row, -1 without one.
    virtual int rowImage(codenum code) = 0;
    virtual void setRowImage(codenum code, int image) = 0;
    // The section filter's choice byte (0 all, 1 private, 2 public);
    // nothing on Cancel.
    virtual std::optional<int> sectionFilter() = 0;
    // Opens an index file as a session document; null when none opened.
    virtual CKVT2000Doc* openSessionDocument(const std::string& indexPath) = 0;
    // Refills list and tree, keeping the scroll position.
    virtual void refresh() = 0;
    virtual bool documentModified() = 0;
    virtual void setDocumentModified(bool modified) = 0;
};

class ProjectEditSessions {
public:
    // Session events.
    static constexpr int kSave = 1;
    static constexpr int kSaveAndClose = 2;
    static constexpr int kDiscard = 3;
    static constexpr int kDiscardIfOpen = 5;
    // Results of this layer.
    static constexpr int kUnknownEvent = -39;
    static constexpr int kUnknownEditor = -61;
    static constexpr int kIndexFileFailed = -28;
    static constexpr int kNothingAdded = -40;
    static constexpr int kSessionImage = 2;

    ProjectEditSessions(KVTPIO& store, const SettingsBlock& settings, EditSessionWindow& window);

    void setSlot(int slot) { slot_ = slot; }
    int slot() const { return slot_; }
    // 0 for the temporary project that wraps one master file.
    void setOrdinaryProject(bool ordinary) { ordinary_ = ordinary; }
    void setFrenchInterface(bool french) { frenchInterface_ = french; }
    // Adds a file as the project's section (the add command's operation):
    // 0 or a result code; without one a plain adder is used.
    void setMasterAdder(std::function<int(const std::string& path)> adder) { addMaster_ = std::move(adder); }

    // language: 0 English, 1 French, 2 the project's.  1 when a session was
    // opened or a status text answered, 0 when refused or failed.
    int editSection(codenum code, int runMode, int language);
    int startEditSession(codenum code, int runMode, bool french);
    // 1 when editing may go on (code may now be the copy's).
    int spawnFilteredMaster(codenum& code, bool french);
    int saveSectionEdit(int event, codenum code, SessionDocumentPort* document, std::uint32_t report);
    // saveSectionEdit, then the project's change state and a refresh.
    void processEditorEvent(int event, codenum code, SessionDocumentPort* document, std::uint32_t report);
    void setSectionPageWidth(codenum code, std::uint16_t width, bool overridden, std::uint16_t oldWidth);
    int autoSaveAfterAdd(codenum code, const std::string& what);

    int addAndEditMaster(const std::string& path);
    int saveBackMasterFile();

    // The section-number mode of copies and data files (1, 2 or 3).
    int numberMode() const;
    int execFileCounter = 0;
    // The session document opened last (tests look at it).
    CKVT2000Doc* lastDocument = nullptr;

    // The plain adder: the file's page header read with the project's
    // layout; a missing file adds nothing (0).
    static int addMasterFile(KVTPIO& store, int slot, const std::string& path, codenum* added = nullptr);

private:
    codenum firstCurrentSection() const;
    void markProjectUnchanged();
    CKVT2000Doc* sessionDocumentOf(codenum code, SessionDocumentPort* given);
    int makeSessionData(codenum code, int runMode, bool french, int& editor, std::string& data,
                        std::int32_t& length);

    KVTPIO& store_;
    const SettingsBlock& settings_;
    EditSessionWindow& window_;
    std::function<int(const std::string&)> addMaster_;
    int slot_ = 0;
    bool ordinary_ = true;
    bool frenchInterface_ = false;
};

// Saves a section just added to a project that saves at once; a failure is
// logged with what was added.
int autoSaveNewSection(KVTPIO& store, codenum code, const std::string& what);
