// The section editor link's frame reader against arbitrary bytes from a
// peer: never a crash, and every frame it accepts travels again unchanged.
#include "platform/EditorFrame.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks how the stream is cut into reads.
    const std::size_t chunk = static_cast<std::size_t>(data[0] % 17) + 1;
    EditorFrameReader reader;
    EditorFrame frame;
    for (std::size_t at = 1; at < size; at += chunk) {
        const std::size_t n = size - at < chunk ? size - at : chunk;
        reader.append(reinterpret_cast<const char*>(data + at), n);
        for (;;) {
            const auto result = reader.next(frame);
            if (result != EditorFrameReader::Result::Frame) break;
            const std::string again = encodeEditorFrame(frame);
            EditorFrameReader check;
            check.append(again.data(), again.size());
            EditorFrame back;
            if (again.empty() || check.next(back) != EditorFrameReader::Result::Frame || !(back == frame))
                std::abort();
            (void)editorLogLine("0000104A", frame);
        }
        if (reader.malformed()) break;
    }
    return 0;
}
