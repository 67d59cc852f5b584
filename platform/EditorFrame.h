#pragma once
// Frames of the section-editor link, the same on both ends of the socket:
//   u32 length | u8 type | u32 request id | u16 item length | item |
//   u32 data length | data                      (little-endian; length
// counts everything after itself).  Texts are UTF-8; a text in the data
// field keeps its terminating NUL, as the editor has always received it.
// Requests carry a non-zero id and are answered by ACK or NAK with the same
// id; ADVISE and DISCONNECT come unasked with id 0.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class EditorFrameType : std::uint8_t {
    Connect = 1,      // item: topic, data: service
    Poke = 2,         // item, data: value
    Execute = 3,      // data: command
    AdviseStart = 4,  // item
    AdviseStop = 5,   // item
    Ack = 6,
    Nak = 7,
    Advise = 8,       // item, data: the report
    Disconnect = 9,
};

struct EditorFrame {
    EditorFrameType type = EditorFrameType::Ack;
    std::uint32_t requestId = 0;
    std::string item;  // without NUL
    std::string data;  // without the terminating NUL

    bool operator==(const EditorFrame&) const = default;
};

namespace editorframe {
inline constexpr std::size_t kMaxItem = 255;
inline constexpr std::size_t kMaxData = 8192;  // with the NUL
inline constexpr std::size_t kFixedBody = 1 + 4 + 2 + 4;
inline constexpr std::size_t kMaxBody = kFixedBody + kMaxItem + kMaxData;

bool isRequest(EditorFrameType type);
const char* typeName(EditorFrameType type);
}  // namespace editorframe

// The bytes of a frame; empty when a field is over its limit, holds a NUL
// or is not UTF-8.
std::string encodeEditorFrame(const EditorFrame& frame);

// Cuts frames out of a byte stream.  Nothing a peer sends is trusted: a
// length, type, id or field out of bounds makes the stream malformed for
// good (a stream cannot be resynchronised), with the reason kept.
class EditorFrameReader {
public:
    enum class Result { Frame, NeedMore, Malformed };

    void append(const char* bytes, std::size_t size);
    Result next(EditorFrame& frame);

    bool malformed() const { return malformed_; }
    const std::string& reason() const { return reason_; }

private:
    Result fail(std::string why);

    std::string buffer_;
    std::size_t start_ = 0;
    bool malformed_ = false;
    std::string reason_;
};

// One line of a conversation log, as the stand-in editor writes it:
// "POKE <topic> <item> <value>", "EXEC <topic> <text>", "CONNECT <topic>",
// "ADVSTART <topic> <item>", ...; control bytes and '\' escaped as \xNN,
// an empty value as "".
std::string editorLogLine(std::string_view topic, const EditorFrame& frame);
