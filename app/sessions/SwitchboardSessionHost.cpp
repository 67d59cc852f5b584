/*
 * Passes session messages on to the main frame's switchboard and status numbers to the current
 * status sink. Both editor command calls end in the same switchboard method and differ in when it
 * runs.
 */
#include "app/sessions/SwitchboardSessionHost.h"

#include "app/shell/MainFrameSwitchboard.h"
#include "platform/StatusSink.h"

void SwitchboardSessionHost::sessionEnd(int how, codenum code, std::uint32_t generation) {
    switchboard_.sessionEnd(how, code, generation);
}

void SwitchboardSessionHost::sessionClose(codenum code) { switchboard_.sessionClose(code); }

void SwitchboardSessionHost::sessionDetach(codenum code) { switchboard_.sessionDetach(code); }

void SwitchboardSessionHost::statusString(int stringNumber) { StatusSink::current().showString(stringNumber); }

void SwitchboardSessionHost::sendEditorCommand(std::uint32_t wParam, std::uint32_t lParam) {
    switchboard_.editorCommand(wParam, lParam);
}

void SwitchboardSessionHost::postEditorCommand(std::uint32_t wParam, std::uint32_t lParam) {
    // The posted call holds the switchboard's address and not this host, so the switchboard must
    // still exist when it runs.
    MainFrameSwitchboard* switchboard = &switchboard_;
    if (post_)
        post_([switchboard, wParam, lParam] { switchboard->editorCommand(wParam, lParam); });
    else
        switchboard->editorCommand(wParam, lParam);
}
