#pragma once
// The combined print file: a 32-bit count n, n 32-bit offsets (0 for a
// section that gave nothing), then the sections' texts one after the other,
// all little-endian.  A section whose text cannot be written whole is left
// out: its offset is put back to 0 and the file is cut to where the texts
// written so far end, so no offset ever points past them.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileHandle.h"

class CombinedPrintFile {
public:
    // Creates the file with the count and n zero offsets: 0, or the result
    // code of the failure (nothing is left behind then).
    int create(const std::string& path, std::uint32_t count);
    // The text of section i (1..n): true when it is in the file.  An empty
    // text adds nothing and leaves the offset 0.
    bool addText(std::uint32_t index, std::string_view text);
    // 0, or the errno value of a close that failed (the file is incomplete).
    int close() { return file_.close(); }

    std::uint32_t runningOffset() const { return offset_; }

private:
    bool writeWordAt(std::uint32_t position, std::uint32_t value);

    FileHandle file_;
    std::uint32_t count_ = 0;
    std::uint32_t offset_ = 0;
};
