/*
 * Turns what arrives from the section editor into calls on the SessionHost. makeClient hands the
 * client three callbacks: a hang-up closes the session, a report is decoded, packed into two
 * 32-bit words and passed on, and a completed transaction changes nothing. The section is
 * recovered from the topic text alone, so the callbacks ignore the handle.
 */
#include "app/editorlink/EditorNotifications.h"

#include "app/editorlink/EDIIntrf.h"
#include "app/editorlink/EditorReport.h"
#include "app/editorlink/TDDEClient.h"
#include "app/sessions/SessionHost.h"
#include "platform/EditorTransport.h"

#include <memory>

codenum EditorNotifications::codeOfTopic(const std::string& topic) {
    std::uint32_t value = 0;
    // Each digit shifts in four bits: "1A2F" gives 0x1A2F, "12-3" stops at the dash with 0x12, and
    // an empty topic gives 0.
    for (char c : topic) {
        int digit = 0;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else break;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    // Of a longer number the last four digits count: "12345" gives 0x2345.
    return static_cast<codenum>(value & 0xFFFF);
}

void EditorNotifications::onEditorDisconnect(SessionHost& host, const std::string& topic) {
    host.sessionClose(codeOfTopic(topic));
}

void EditorNotifications::onEditorTransactionComplete(const std::string& topic) { (void)codeOfTopic(topic); }

void EditorNotifications::pack(int command, int pages, int width, int charSize, codenum code, std::uint32_t& wParam,
                               std::uint32_t& lParam) {
    // Command 6 with 12 pages of width 80 gives 0x060C0050; code 0x1A2F with character size 10
    // gives 0x000A1A2F.
    wParam = static_cast<std::uint32_t>(command) << 24 | (static_cast<std::uint32_t>(pages) & 0xFF) << 16 |
             (static_cast<std::uint32_t>(width) & 0xFFFF);
    lParam = static_cast<std::uint32_t>(code) | (static_cast<std::uint32_t>(charSize) & 0xFF) << 16;
}

void EditorNotifications::onEditorAdvise(SessionHost& host, const std::string& topic, const std::string& item,
                                         const std::string& data) {
    const int command = EditorReport::commandOfItem(item);
    const EditorReport report = EditorReport::decode(data);
    std::uint32_t wParam = 0;
    std::uint32_t lParam = 0;
    pack(command, report.pageCount, report.pageWidth, report.charSize, codeOfTopic(topic), wParam, lParam);
    // An unknown item is not dropped here: it is sent with command kNone.
    if (command == EditorReport::kReadyToPrint)
        host.postEditorCommand(wParam, lParam);
    else
        host.sendEditorCommand(wParam, lParam);
}

std::unique_ptr<TDDEClient> EditorNotifications::makeClient(SessionHost& host,
                                                            std::unique_ptr<EditorTransport> transport) {
    // The callbacks keep this plain pointer, so the host must outlive any dispatch by the client.
    SessionHost* h = &host;
    return std::make_unique<TDDEClient>(
        EDIIntrf::kService, std::move(transport),
        [h](int, const std::string& topic) { onEditorDisconnect(*h, topic); },
        [](int, const std::string& topic) { onEditorTransactionComplete(topic); },
        [h](int, const std::string& topic, const std::string& item, const std::string& data) {
            onEditorAdvise(*h, topic, item, data);
        });
}
