#pragma once
// The main frame's handling of the session messages: it finds the session
// document of a section through the project store's table, closes
// sessions, clears the table's records and turns the editor's reports into
// the project window's editor events.

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

#include "app/SessionHost.h"
#include "store/SectionCode.h"

class CKVT2000Doc;
class KVTPIO;
class SessionDocuments;
class Sleeper;

// What the project windows do with a session's results.
class ProjectSessionSink {
public:
    virtual ~ProjectSessionSink();
    // Whether the slot's project has a project window.
    virtual bool hasProjectView(int slot) = 0;
    // Editor events: 1 save and keep editing, 2 save and close, 3 discard.
    // word: page count bits 16-23, page width bits 0-15, character size
    // bits 24-31.
    virtual void processEditorEvent(int event, codenum code, CKVT2000Doc* document, std::uint32_t word) = 0;
    // UWM_SESSION_END: 2 save and close, 5 discard if still open.
    virtual void sessionEnded(int how, codenum code) = 0;
    // A session of the slot was closed (a temporary project closes with it).
    virtual void sessionClosed(codenum code) = 0;
};

class SessionRouter : public SessionHost {
public:
    static constexpr int kReadyToPrintWaitMs = 2000;
    static constexpr int kSessionKindForPrint = 6;

    SessionRouter(KVTPIO& store, ProjectSessionSink& projects, Sleeper& sleeper);
    void setDocuments(SessionDocuments* documents) { documents_ = documents; }

    void sessionEnd(int how, codenum code, std::uint32_t generation) override;
    void sessionClose(codenum code) override;
    void sessionDetach(codenum code) override;
    void statusString(int stringNumber) override;
    void sendEditorCommand(std::uint32_t wParam, std::uint32_t lParam) override;
    void postEditorCommand(std::uint32_t wParam, std::uint32_t lParam) override;

    // Handles the posted messages that wait; the event loop calls it.
    void dispatchPosted();
    // Called after a message was posted, so that the event loop can come
    // back for it (the window adapter queues dispatchPosted).
    void setPostWaker(std::function<void()> waker) { postWaker_ = std::move(waker); }
    bool hasPosted() const { return !posted_.empty(); }

    // Closes the session whose document has the code as its opened or
    // current code: 1, or 0 when there is none.
    int closeEditSession(codenum code);
    void onEditorCommand(std::uint32_t wParam, std::uint32_t lParam);

    // The first section of the code's slot whose session document matches.
    CKVT2000Doc* findByOpenedOrCurrent(codenum code);
    CKVT2000Doc* findByEditorCode(codenum code);

private:
    template <typename Match>
    CKVT2000Doc* findInSlot(int slot, Match match);

    KVTPIO& store_;
    ProjectSessionSink& projects_;
    Sleeper& sleeper_;
    SessionDocuments* documents_ = nullptr;
    std::deque<std::pair<std::uint32_t, std::uint32_t>> posted_;
    std::function<void()> postWaker_;
};
