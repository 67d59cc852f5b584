#pragma once
// What the main frame's switchboard reaches: the project list view of a
// project window, the edit-session documents of a project and the active
// project frame.  The windows implement these; tests answer them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/SectionCode.h"

class SessionDocumentPort {
public:
    virtual ~SessionDocumentPort() = default;
    virtual codenum openedCode() const = 0;
    virtual codenum currentCode() const = 0;
    virtual std::uint16_t editorCode() const = 0;
    virtual bool hasView() const = 0;
    // Closes the document (its views go with it).
    virtual void closeDocument() = 0;
    virtual void destroyFirstView() = 0;
    // The session view releases the next document of its print series.
    virtual void printNextInSeries(codenum code) = 0;
};

// The project list view of an open project window.
class ProjectViewPort {
public:
    virtual ~ProjectViewPort() = default;
    virtual void processEditorEvent(int event, codenum code, SessionDocumentPort* document, std::uint32_t info) = 0;
    // 0 for the temporary project that wraps one master file.
    virtual bool ordinaryProject() const = 0;
    virtual void saveBackMasterFile(codenum code) = 0;
    virtual void closeProjectDocument() = 0;
};

// The active MDI child when it is a project window with its list view.
class ProjectFramePort {
public:
    virtual ~ProjectFramePort() = default;
    // option 1 listByDivision, 2 showStructured, 3 hiddenCount, 4 showRetired
    virtual std::int32_t option(int option) const = 0;
    virtual void setOption(int option, std::int32_t value) = 0;
    virtual void rebuildRows() = 0;
    virtual void showHiddenCount(std::string_view text) = 0;
    virtual void refreshListAndTree() = 0;
    // The header-layout window of the list view, when open, re-reads the
    // project's header settings.
    virtual void refreshHeaderWindow(int slot) = 0;
};

// One section of a project that has an open session document.
struct SessionEntry {
    codenum section = kNoSection;
    std::int32_t kind = 0;
    SessionDocumentPort* document = nullptr;
};

class SwitchboardHost {
public:
    virtual ~SwitchboardHost() = default;
    virtual ProjectViewPort* findProjectView(int slot) = 0;
    // The sections of the slot (every entry type, kind and state, in walk
    // order) that have an open session document.
    virtual std::vector<SessionEntry> sessions(int slot) = 0;
    virtual bool slotInUse(int slot) = 0;
    // The project table's record of the section's open session document.
    virtual void clearSessionRecord(codenum code) = 0;
    // Stores an edit result without a project window.
    virtual void saveSectionEdit(int event, codenum code) = 0;
    virtual ProjectFramePort* activeProjectFrame() = 0;
    virtual int charactersPerLine(int slot) = 0;
    // Blocks the user-interface thread (the ready-to-print pause).
    virtual void waitMilliseconds(int ms) = 0;
    virtual void log(std::string_view text) = 0;
};
