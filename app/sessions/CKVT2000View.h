#pragma once
// The session controller of one edit-session document: on its first update
// it registers the session's topic and, by the editor kind, starts the
// section editor and drives it over the editor link, starts Word, or prints
// the data file through the desktop; when it is destroyed it tells the main
// frame and ends the editor's session.  It keeps a log of what it did.
//
// A document without a decoded section (code 0x8000) starts, sends and
// reports nothing.

#include <deque>
#include <memory>
#include <string>

#include "app/editorlink/EDIIntrf.h"
#include "common/SectionCode.h"
#include "store/EditSessionOptions.h"

class CChildFrame;
class CKVT2000Doc;
class KVTPIO;
class SessionHost;
class Sleeper;
class TDDEClient;
struct SettingsBlock;

// What a session needs of the program.
struct SessionServices {
    TDDEClient& client;
    KVTPIO& store;
    const SettingsBlock& settings;
    Sleeper& sleeper;
    SessionHost& host;
};

class CKVT2000View {
public:
    CKVT2000View(CKVT2000Doc& document, const SessionServices& services);
    ~CKVT2000View();
    CKVT2000View(const CKVT2000View&) = delete;
    CKVT2000View& operator=(const CKVT2000View&) = delete;

    void onInitialUpdate();
    // Ends the session (once).
    void onDestroy();
    // The first activation places the section editor over the frame.
    void onActivateFrame(CChildFrame& frame);
    // The frame moved: the editor follows.
    void onUpdate();
    void onSetFocus();
    void onKillFocus();

    // Editor kind 0: starts the section editor with the index file.
    int launchEditor();
    // Editor kind 2: prints the data file through the desktop.
    int printViaShell();
    // A ready-to-print report: the next document of the series.
    void printNextInSeries(codenum code);

    EDIIntrf& link() { return link_; }
    CKVT2000Doc& document() { return document_; }

    std::deque<std::string> log;
    int seriesIndex = 0;
    std::unique_ptr<EditSessionOptions> sessionOptions;
    int placed = 0;
    CChildFrame* sessionFrame = nullptr;
    int openResult = 0;   // what opening the editor's session gave
    int wordStarted = 0;
    // The editor could not be started or never answered: the session is
    // over before it began, and its document is to be closed (which
    // releases the section) rather than left holding it.
    bool startFailed = false;

private:
    bool hasSession() const;
    // Shows the failure box; false when this view was closed while the box
    // was up (nothing of it may be touched then).
    bool showFailure(const std::string& text);
    // True once the started editor is known to have failed.  Asked from
    // inside the editor link's wait: the failure is only noted there, and
    // shown once the wait is over.
    bool editorFailed();

    CKVT2000Doc& document_;
    SessionServices services_;
    EDIIntrf link_;
    bool started_ = false;
    bool destroyed_ = false;
    int editorPid_ = -1;          // the editor (or the desktop's opener) started for the session
    bool editorNamed_ = false;    // started as a named program, not through the opener
    bool editorFailed_ = false;
    std::string failureToShow_;   // noted during the link's wait
    // Gone with the view: a box the view shows may outlive it.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};
