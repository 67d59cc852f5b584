#pragma once
// The main frame's private messages as typed calls: windows and editor
// callbacks that must reach the project window of a section or the status
// bar call these, and the switchboard finds the project view through the
// host.

#include <chrono>
#include <cstdint>
#include <string_view>

#include "app/sessions/SlotGenerations.h"
#include "app/shell/SwitchboardPorts.h"
#include "common/SectionCode.h"

// The private message numbers (user message base + 100 to + 112).
namespace uwm {
inline constexpr int kUserBase = 0x0400;
inline constexpr int SESSION_END = kUserBase + 100;
inline constexpr int SESSION_CLOSE = kUserBase + 101;
inline constexpr int SESSION_DETACH = kUserBase + 102;
inline constexpr int SESSION_DESTROYVIEW = kUserBase + 103;
inline constexpr int STATUS_TEXT = kUserBase + 104;
inline constexpr int STATUS_PANE2 = kUserBase + 105;
inline constexpr int STATUS_PANE3 = kUserBase + 106;
inline constexpr int STATUS_PANE1 = kUserBase + 107;
inline constexpr int UNUSED_108 = kUserBase + 108;
inline constexpr int EDITOR_COMMAND = kUserBase + 109;
inline constexpr int OPTIONS_CHANGED = kUserBase + 110;
inline constexpr int PROJECT_HEADER_CHANGED = kUserBase + 111;
inline constexpr int CHARS_PER_LINE = kUserBase + 112;
}  // namespace uwm

class MainFrameSwitchboard {
public:
    // Editor reports in the top byte of the editor command's first word.
    enum EditorCommand { kDoSave = 1, kDoSaveExit = 2, kDoDiscard = 3, kDoSaveAs = 4, kReadyToPrint = 6 };
    static constexpr std::int32_t kPrintSessionKind = 6;
    static constexpr int kReadyToPrintWaitMs = 2000;

    MainFrameSwitchboard(SwitchboardHost& host, const SlotGenerations& generations)
        : host_(host), generations_(generations) {}

    // A session view ended (2 save and close, 5 discard if still open).
    // openedGeneration: the slot's generation when the session opened; a
    // different one means its project was closed and the slot reused.
    void sessionEnd(int event, codenum code, std::uint32_t openedGeneration);
    void sessionClose(codenum code);
    void sessionDetach(codenum code);
    void sessionDestroyView(codenum code);
    // Closes the session of the code: 1 when a document was closed.
    int closeEditSession(codenum code);
    // An unmatched ready-to-print report waits once; those handled less
    // than one such wait after it ended (they piled up meanwhile) are
    // dropped and logged instead of each blocking the window in turn.
    void editorCommand(std::uint32_t wParam, std::uint32_t lParam);
    // option 0 settings, 1..4 an option of the active project frame.
    void optionsChanged(int option, std::int32_t value);
    void projectHeaderChanged(int slot);
    int charactersPerLine(int slot);

    // The text shown for option 3 in the option strip.
    static std::string hiddenCountText(std::int32_t value);

private:
    SessionDocumentPort* findSession(int slot, bool (*match)(const SessionDocumentPort&, codenum), codenum code);

    SwitchboardHost& host_;
    const SlotGenerations& generations_;
    bool readyToPrintWaited_ = false;
    std::chrono::steady_clock::time_point readyToPrintWaitEnded_{};
};
