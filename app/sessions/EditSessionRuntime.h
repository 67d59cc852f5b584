#pragma once
// The program's edit sessions: the one client of the section-editor link
// (service "ZAZO2000"), its three callbacks bound to the main frame, and
// the open session documents, which the switchboard finds through the
// project store's table.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/sessions/CChildFrame.h"
#include "app/sessions/SessionDocuments.h"
#include "app/shell/SwitchboardPorts.h"

class EditorTransport;
class KVTPIO;
class SessionHost;
class Sleeper;
class TDDEClient;
struct SettingsBlock;

class EditSessionRuntime {
public:
    // transport null: the link could not be set up; sessions then report
    // that the editor never answered.
    EditSessionRuntime(KVTPIO& store, const SettingsBlock& settings, std::unique_ptr<SessionHost> host,
                       std::unique_ptr<EditorTransport> transport, Sleeper& sleeper);
    ~EditSessionRuntime();
    EditSessionRuntime(const EditSessionRuntime&) = delete;
    EditSessionRuntime& operator=(const EditSessionRuntime&) = delete;

    // The link over the per-user socket folder, or null.
    static std::unique_ptr<EditorTransport> systemTransport();

    // Opens an index file as a session document and starts its session;
    // while the main frame is active the editor is placed at once.
    CKVT2000Doc* openIndexFile(const std::string& path);

    // The sections of the slot with an open session document, in walk order.
    std::vector<SessionEntry> sessions(int slot);
    void clearSessionRecord(codenum code);

    TDDEClient& client() { return *client_; }
    SessionDocuments& documents() { return *documents_; }
    // The main frame's own events stand in for the session frames: its
    // client area on screen moved, its size changed (kind 2 maximised, 1
    // minimised), it was activated or deactivated.
    void frameMoved(const CChildFrame::Rect& screen);
    void frameSized(int kind, int width, int height);
    void frameActivated(bool active);

    // The link's descriptor (readable when reports wait) and its delivery.
    int pollDescriptor() const;
    void dispatchPending();

private:
    KVTPIO& store_;
    std::unique_ptr<SessionHost> host_;
    std::unique_ptr<TDDEClient> client_;
    std::unique_ptr<SessionDocuments> documents_;
    CChildFrame frame_;
    bool frameActive_ = false;
};
