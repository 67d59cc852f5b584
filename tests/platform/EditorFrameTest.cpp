/*
 * Pins down the byte form of the frames exchanged with the editor. Frames go through
 * encodeEditorFrame and come back out of EditorFrameReader, which is fed with append and emptied
 * with next. Bytes laid out by hand cover the faults the encoder would not write. The reader keeps
 * state between calls: an unfinished frame waits for its rest, and a malformed one spoils the
 * reader for good. The last test covers the text that frames take in the log.
 */
#include "platform/ByteOrder.h"
#include "platform/EditorFrame.h"

#include <gtest/gtest.h>

namespace {

EditorFrame make(EditorFrameType type, std::uint32_t id, std::string item, std::string data) {
    EditorFrame f;
    f.type = type;
    f.requestId = id;
    f.item = std::move(item);
    f.data = std::move(data);
    return f;
}

// A frame's bytes laid out by hand, so that any field can be wrong.
std::string raw(std::uint8_t type, std::uint32_t id, const std::string& item, const std::string& data,
                long bodyDelta = 0, long itemDelta = 0, long dataDelta = 0) {
    // The fixed fields take 15 bytes: body length 4, type 1, request id 4, item length 2, data
    // length 4. The body length does not count its own 4 bytes, hence the 11 below. An item of 2
    // bytes with 2 bytes of data gives a buffer of 19 and a body length of 15.
    std::string out(15 + item.size() + data.size(), '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    le::putU32(p, static_cast<std::uint32_t>(11 + item.size() + data.size() + bodyDelta));
    p[4] = type;
    le::putU32(p + 5, id);
    // The deltas falsify the stored lengths only; the bytes stay as they are. "/DOSAVE" with
    // itemDelta 40 claims 47 bytes, while a body with 2 bytes of data holds 20 in all.
    le::putU16(p + 9, static_cast<std::uint16_t>(item.size() + itemDelta));
    out.replace(11, item.size(), item);
    le::putU32(p + 11 + item.size(), static_cast<std::uint32_t>(data.size() + dataDelta));
    // No NUL is added here, unlike in the encoder: callers put it into the data themselves or
    // leave it out to test that fault.
    out.replace(15 + item.size(), data.size(), data);
    return out;
}

TEST(EditorFrame, RoundTripsByteByByteWithTheTextNul) {
    const std::vector<EditorFrame> frames = {
        make(EditorFrameType::Connect, 1, "0000104A", "ZAZO2000"),
        make(EditorFrameType::Poke, 2, "/SETSYSTEMFLAGS", ""),
        make(EditorFrameType::Execute, 3, "", "/PRINTDOCUMENT N Y 1 999"),
        make(EditorFrameType::AdviseStart, 4, "/DOSAVE", ""),
        make(EditorFrameType::Ack, 4, "", ""),
        make(EditorFrameType::Nak, 9, "", ""),
        make(EditorFrameType::Advise, 0, "/DOSAVE", "0012066011"),
        make(EditorFrameType::Disconnect, 0, "", ""),
        make(EditorFrameType::Poke, 5, "/SETSECTIONNAME", "Caf\xC3\xA9"),
    };
    std::string stream;
    for (const EditorFrame& f : frames) stream += encodeEditorFrame(f);
    // The empty poke value still travels as its NUL.
    EXPECT_EQ(encodeEditorFrame(frames[1]).back(), '\0');

    EditorFrameReader reader;
    std::vector<EditorFrame> read;
    // One byte per append cuts the stream at every possible place, so next() has to hold back
    // until a frame is complete.
    for (char c : stream) {
        reader.append(&c, 1);
        EditorFrame f;
        while (reader.next(f) == EditorFrameReader::Result::Frame) read.push_back(f);
    }
    EXPECT_EQ(read, frames);
    EXPECT_FALSE(reader.malformed());
}

TEST(EditorFrame, EncodingRefusesWhatCannotTravel) {
    EXPECT_TRUE(encodeEditorFrame(make(EditorFrameType::Poke, 1, std::string(256, 'i'), "v")).empty());
    // A value of 8191 characters still passes; with its closing NUL it fills 8192 bytes, and one
    // more character is refused.
    EXPECT_TRUE(encodeEditorFrame(make(EditorFrameType::Poke, 1, "i", std::string(8192, 'v'))).empty());
    EXPECT_FALSE(encodeEditorFrame(make(EditorFrameType::Poke, 1, "i", std::string(8191, 'v'))).empty());
    // The explicit length 3 keeps the inner NUL, where a plain literal would end at "a".
    EXPECT_TRUE(encodeEditorFrame(make(EditorFrameType::Poke, 1, "i", std::string("a\0b", 3))).empty());
    EXPECT_TRUE(encodeEditorFrame(make(EditorFrameType::Poke, 1, "i", "\xE9")).empty());  // not UTF-8
}

TEST(EditorFrame, MalformedStreamsAreRefusedForGood) {
    const std::uint8_t advise = static_cast<std::uint8_t>(EditorFrameType::Advise);
    const std::uint8_t poke = static_cast<std::uint8_t>(EditorFrameType::Poke);
    const std::uint8_t ack = static_cast<std::uint8_t>(EditorFrameType::Ack);
    struct Row {
        const char* why;
        std::string bytes;
    };
    const std::string nul(1, '\0');
    // Lengths are little-endian. The first row claims 0x100000 bytes and sends 8, so the reader
    // has to refuse the length itself instead of waiting for the rest. The second claims 3, less
    // than the 11 bytes of fixed fields.
    const Row rows[] = {
        {"huge length", std::string("\x00\x00\x10\x00", 4) + std::string(8, 'x')},
        {"length below the fixed fields", std::string("\x03\x00\x00\x00", 4) + "abc"},
        {"unknown type", raw(0, 0, "", "")},
        {"type past the last", raw(10, 0, "", "")},
        {"request without id", raw(poke, 0, "/X", "1" + nul)},
        {"advise with id", raw(advise, 5, "/DOSAVE", "0012" + nul)},
        {"ack without id", raw(ack, 0, "", "")},
        {"item length past the body", raw(advise, 0, "/DOSAVE", "1" + nul, 0, 40)},
        {"data length past the body", raw(advise, 0, "/DOSAVE", "1" + nul, 0, 0, 9)},
        {"item too long", raw(advise, 0, std::string(256, 'i'), nul)},
        {"text without NUL", raw(advise, 0, "/DOSAVE", "0012")},
        {"NUL inside the text", raw(advise, 0, "/DOSAVE", "00" + nul + "12" + nul)},
        {"NUL in the item", raw(advise, 0, "/DO" + nul + "SAVE", nul)},
        {"item not UTF-8", raw(advise, 0, "/DO\xFFSAVE", nul)},
        {"item on an answer", raw(ack, 3, "/X", "")},
        {"data on an answer", raw(ack, 3, "", "x")},
        {"text frame without data", raw(advise, 0, "/DOSAVE", "")},
    };
    for (const Row& row : rows) {
        // A new reader for each row, because a fault would carry over into the next one.
        EditorFrameReader reader;
        reader.append(row.bytes.data(), row.bytes.size());
        EditorFrame f;
        EXPECT_EQ(reader.next(f), EditorFrameReader::Result::Malformed) << row.why;
        EXPECT_FALSE(reader.reason().empty()) << row.why;
        // Nothing after a fault is read, even a good frame.
        const std::string good = encodeEditorFrame(make(EditorFrameType::Disconnect, 0, "", ""));
        reader.append(good.data(), good.size());
        EXPECT_EQ(reader.next(f), EditorFrameReader::Result::Malformed) << row.why;
    }
}

TEST(EditorFrame, LogLinesEscapeControlBytes) {
    EXPECT_EQ(editorLogLine("0000104A", make(EditorFrameType::Poke, 1, "/SETPROJECTFLAGS", "")),
              "POKE 0000104A /SETPROJECTFLAGS \"\"");
    // The backslash is escaped as well as the tab, so a literal "\x09" in the data cannot be
    // mistaken for an escaped tab.
    EXPECT_EQ(editorLogLine("0000104A", make(EditorFrameType::Execute, 1, "", "a\tb\\c")),
              "EXEC 0000104A a\\x09b\\x5Cc");
    EXPECT_EQ(editorLogLine("0000104A", make(EditorFrameType::AdviseStop, 1, "/DOSAVE", "")),
              "ADVSTOP 0000104A /DOSAVE");
}

}  // namespace
