#pragma once
// The three callbacks the editor link is given at start-up: they turn the
// section editor's hang-ups and reports into main-frame messages.

#include <cstdint>
#include <memory>
#include <string>

#include "common/SectionCode.h"

class SessionHost;
class TDDEClient;
class EditorTransport;

struct EditorNotifications {
    // The topic read as hexadecimal (as far as it is hexadecimal), low 16 bits.
    static codenum codeOfTopic(const std::string& topic);

    // UWM_SESSION_CLOSE for the topic's section.
    static void onEditorDisconnect(SessionHost& host, const std::string& topic);
    static void onEditorTransactionComplete(const std::string& topic);
    // UWM_EDITOR_COMMAND: posted for "/READYTOPRINT", sent for the others.
    static void onEditorAdvise(SessionHost& host, const std::string& topic, const std::string& item,
                               const std::string& data);

    // wParam = command << 24 | (pages & 0xFF) << 16 | (width & 0xFFFF);
    // lParam = code | (charSize & 0xFF) << 16.
    static void pack(int command, int pages, int width, int charSize, codenum code, std::uint32_t& wParam,
                     std::uint32_t& lParam);

    // The callbacks for the program's editor link client, bound to host.
    static std::unique_ptr<TDDEClient> makeClient(SessionHost& host, std::unique_ptr<EditorTransport> transport);
};
