#pragma once
// The session messages delivered to the main frame's switchboard: sent
// ones at once, posted ones through the event loop.

#include <functional>

#include "app/sessions/SessionHost.h"

class MainFrameSwitchboard;

class SwitchboardSessionHost : public SessionHost {
public:
    // Runs a call after the current event has been handled.
    using Poster = std::function<void(std::function<void()>)>;

    SwitchboardSessionHost(MainFrameSwitchboard& switchboard, Poster post)
        : switchboard_(switchboard), post_(std::move(post)) {}

    void sessionEnd(int how, codenum code, std::uint32_t generation) override;
    void sessionClose(codenum code) override;
    void sessionDetach(codenum code) override;
    void statusString(int stringNumber) override;
    void sendEditorCommand(std::uint32_t wParam, std::uint32_t lParam) override;
    void postEditorCommand(std::uint32_t wParam, std::uint32_t lParam) override;

private:
    MainFrameSwitchboard& switchboard_;
    Poster post_;
};
