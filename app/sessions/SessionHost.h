#pragma once
// The main frame as edit sessions and the editor link see it: the session
// messages it handles.  The main frame implements it; tests record.

#include <cstdint>

#include "common/SectionCode.h"

class SessionHost {
public:
    // How a session ends (UWM_SESSION_END).
    static constexpr int kSaveAndClose = 2;
    static constexpr int kDiscardIfOpen = 5;
    // The status text shown when the editor never answered.
    static constexpr int kNoEditorString = 141;

    virtual ~SessionHost();

    // UWM_SESSION_END; generation: the project slot's generation when the
    // session opened, so that a late end for a reused slot is dropped.
    virtual void sessionEnd(int how, codenum code, std::uint32_t generation) = 0;
    virtual void sessionClose(codenum code) = 0;          // UWM_SESSION_CLOSE
    virtual void sessionDetach(codenum code) = 0;         // UWM_SESSION_DETACH
    virtual void statusString(int stringNumber) = 0;      // UWM_STATUS_TEXT with a string number
    // UWM_EDITOR_COMMAND: handled before the call returns (sent), or after
    // the editor link's callback has returned (posted).
    virtual void sendEditorCommand(std::uint32_t wParam, std::uint32_t lParam) = 0;
    virtual void postEditorCommand(std::uint32_t wParam, std::uint32_t lParam) = 0;
};
