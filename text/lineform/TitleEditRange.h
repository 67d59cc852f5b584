#pragma once
#include <cstdint>
#include <optional>
#include <string>

// A rectangle of a section's title block (columns and lines from 1, the
// identification line being line 1) with what the re-emission does there:
// upper-case it and/or write a replacement text into it.
struct TitleEditRange {
    std::int32_t value = 0;  // not used by the export
    std::int32_t left = 0;
    std::int32_t firstLine = 0;
    std::int32_t right = 0;
    std::int32_t lastLine = 0;
    std::int32_t upperCase = 0;
    std::optional<std::string> replacement;  // code page 437

    void clearEditRange() { *this = TitleEditRange{}; }
    bool coversLine(int line) const { return line >= firstLine && line <= lastLine; }
};
