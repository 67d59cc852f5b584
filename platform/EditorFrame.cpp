/*
 * Turns editor frames into length-prefixed bytes and back, and formats them for a log. The encoder
 * builds one complete frame in a string; the reader collects bytes in whatever pieces they arrive
 * and gives out one frame per call. Callers append what they received, then call next until it
 * wants more or reports a malformed stream. Both directions use the same tables of which types
 * carry an item or a text, so a new type must be entered there as well as in the names and the
 * type range check.
 */
#include "platform/EditorFrame.h"

#include "platform/ByteOrder.h"
#include "platform/PathMapper.h"

namespace {

bool isText(std::string_view s) {
    return s.find('\0') == std::string_view::npos && PathMapper::isValidUtf8(s);
}

// Frames whose data field holds a text (sent with its NUL even when empty).
bool carriesText(EditorFrameType type) {
    return type == EditorFrameType::Connect || type == EditorFrameType::Poke ||
           type == EditorFrameType::Execute || type == EditorFrameType::Advise;
}

bool hasItem(EditorFrameType type) {
    return type == EditorFrameType::Connect || type == EditorFrameType::Poke ||
           type == EditorFrameType::AdviseStart || type == EditorFrameType::AdviseStop ||
           type == EditorFrameType::Advise;
}

}  // namespace

namespace editorframe {

bool isRequest(EditorFrameType type) {
    return type == EditorFrameType::Connect || type == EditorFrameType::Poke ||
           type == EditorFrameType::Execute || type == EditorFrameType::AdviseStart ||
           type == EditorFrameType::AdviseStop;
}

const char* typeName(EditorFrameType type) {
    switch (type) {
    case EditorFrameType::Connect: return "CONNECT";
    case EditorFrameType::Poke: return "POKE";
    case EditorFrameType::Execute: return "EXEC";
    case EditorFrameType::AdviseStart: return "ADVSTART";
    case EditorFrameType::AdviseStop: return "ADVSTOP";
    case EditorFrameType::Ack: return "ACK";
    case EditorFrameType::Nak: return "NAK";
    case EditorFrameType::Advise: return "ADVISE";
    case EditorFrameType::Disconnect: return "DISCONNECT";
    }
    return "?";
}

}  // namespace editorframe

// Returns an empty string when the item or data is too long or is not valid text. The request id
// and the use of item or data are not checked against the type here, yet next refuses frames that
// break those rules, so the caller must fill them to suit the type.
std::string encodeEditorFrame(const EditorFrame& frame) {
    using namespace editorframe;
    const bool text = carriesText(frame.type);
    const std::size_t dataSize = text ? frame.data.size() + 1 : frame.data.size();
    if (frame.item.size() > kMaxItem || dataSize > kMaxData || !isText(frame.item) || !isText(frame.data))
        return {};
    // The length field counts what follows it, not its own 4 bytes. The offsets below need a fixed
    // part of 11: type 1, id 4, item length 2, data length 4. A Poke with item "A1" and data "xyz"
    // has dataSize 4, body 17 and 21 bytes in all, with the item at 11, the data length at 13 and
    // the text at 17.
    const std::size_t body = kFixedBody + frame.item.size() + dataSize;
    std::string out(4 + body, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    le::putU32(p, static_cast<std::uint32_t>(body));
    p[4] = static_cast<std::uint8_t>(frame.type);
    le::putU32(p + 5, frame.requestId);
    le::putU16(p + 9, static_cast<std::uint16_t>(frame.item.size()));
    out.replace(11, frame.item.size(), frame.item);
    le::putU32(p + 11 + frame.item.size(), static_cast<std::uint32_t>(dataSize));
    out.replace(15 + frame.item.size(), frame.data.size(), frame.data);
    return out;  // the text's NUL is already there
}

void EditorFrameReader::append(const char* bytes, std::size_t size) {
    if (malformed_) return;
    // Frames already read go, so the buffer never holds more than one
    // unfinished frame and the bytes of the latest reads.
    buffer_.erase(0, start_);
    start_ = 0;
    buffer_.append(bytes, size);
}

// Once a length cannot be relied on, the start of the next frame is unknown. The failure therefore
// sticks: append ignores further bytes and next keeps answering Malformed.
EditorFrameReader::Result EditorFrameReader::fail(std::string why) {
    malformed_ = true;
    reason_ = std::move(why);
    buffer_.clear();
    start_ = 0;
    return Result::Malformed;
}

EditorFrameReader::Result EditorFrameReader::next(EditorFrame& frame) {
    using namespace editorframe;
    if (malformed_) return Result::Malformed;
    const std::size_t available = buffer_.size() - start_;
    if (available < 4) return Result::NeedMore;
    const auto* p = reinterpret_cast<const std::uint8_t*>(buffer_.data() + start_);
    const std::uint32_t body = le::getU32(p);
    // Checked before waiting for the body, so an absurd length fails at once instead of making the
    // buffer grow.
    if (body < kFixedBody || body > kMaxBody) return fail("frame length " + std::to_string(body) + " out of bounds");
    if (available < 4 + static_cast<std::size_t>(body)) return Result::NeedMore;

    const std::uint8_t rawType = p[4];
    if (rawType < static_cast<std::uint8_t>(EditorFrameType::Connect) ||
        rawType > static_cast<std::uint8_t>(EditorFrameType::Disconnect))
        return fail("unknown frame type " + std::to_string(rawType));
    const auto type = static_cast<EditorFrameType>(rawType);
    const std::uint32_t id = le::getU32(p + 5);
    const std::size_t itemSize = le::getU16(p + 9);
    // This must come before the data length is read, since itemSize decides where that field lies;
    // the bound keeps the read inside the frame.
    if (itemSize > kMaxItem || kFixedBody + itemSize > body) return fail("item length out of bounds");
    const std::size_t dataSize = le::getU32(p + 11 + itemSize);
    // The parts must fill the body exactly; spare bytes at the end are refused too.
    if (dataSize > kMaxData || kFixedBody + itemSize + dataSize != body) return fail("data length out of bounds");

    const bool request = isRequest(type);
    const bool reply = type == EditorFrameType::Ack || type == EditorFrameType::Nak;
    // Requests and their replies need a nonzero id, while Advise and Disconnect must carry 0.
    if ((request || reply) != (id != 0)) return fail(std::string("bad request id on ") + typeName(type));
    if (!hasItem(type) && itemSize != 0) return fail(std::string("item on ") + typeName(type));
    // An empty text still arrives as one byte, its NUL, so size 0 is wrong for a text type and the
    // only right size for the others.
    if (carriesText(type) != (dataSize != 0)) return fail(std::string("data field wrong on ") + typeName(type));

    const char* item = buffer_.data() + start_ + 11;
    const char* data = item + itemSize + 4;
    std::string_view itemText(item, itemSize);
    std::string_view dataText(data, dataSize == 0 ? 0 : dataSize - 1);
    if (dataSize != 0 && data[dataSize - 1] != '\0') return fail("text without its NUL");
    if (!isText(itemText) || !isText(dataText)) return fail("item or text not UTF-8 or holding a NUL");

    // The caller's frame is written only after every check has passed, so it stays unchanged on
    // NeedMore or Malformed.
    frame.type = type;
    frame.requestId = id;
    frame.item.assign(itemText);
    frame.data.assign(dataText);
    // The bytes stay in the buffer until the next append erases them, which saves shifting it for
    // each frame.
    start_ += 4 + body;
    return Result::Frame;
}

namespace {

std::string escaped(std::string_view text) {
    if (text.empty()) return "\"\"";
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // The backslash is escaped too, so that a written \x09 can only mean a tab and not literal
        // text. Bytes from 0x80 up pass through, which keeps UTF-8 readable.
        if (c < 0x20 || c == 0x7F || c == '\\') {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::string editorLogLine(std::string_view topic, const EditorFrame& frame) {
    std::string line = std::string(editorframe::typeName(frame.type)) + " " + escaped(topic);
    switch (frame.type) {
    case EditorFrameType::Poke:
    case EditorFrameType::Advise: return line + " " + escaped(frame.item) + " " + escaped(frame.data);
    case EditorFrameType::Execute: return line + " " + escaped(frame.data);
    case EditorFrameType::AdviseStart:
    case EditorFrameType::AdviseStop: return line + " " + escaped(frame.item);
    // Connect ends up here as well, so its item and text do not appear in the log line.
    default: return line;
    }
}
