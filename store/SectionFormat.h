#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/ParaIndents.h"

// The 64-byte format of a section (in every section record) and the
// project's default format (in the project header).
struct SectionFormat {
    static constexpr std::size_t kSize = 64;
    static constexpr std::size_t kFontNameSize = 31;

    // width
    static constexpr std::uint16_t kWidthMask = 0x7FFF;
    static constexpr std::uint16_t kWidthChanged = 0x8000;  // only in the copy kept while a section is open
    static constexpr std::uint16_t kDefaultWidth = 660;     // 72 columns

    // auxFlags
    static constexpr std::uint8_t kAuxOwnLayout = 0x04;    // keeps a page-header layout of its own
    static constexpr std::uint8_t kAuxBlankMarks = 0x40;   // ruler bytes 2-3 are blanks instead of "!!"
    static constexpr std::uint8_t kAuxInUse = 0x80;

    // flags
    static constexpr std::uint8_t kFrench = 0x01;
    static constexpr std::uint8_t kJustified = 0x02;
    static constexpr std::uint8_t kJustificationGiven = 0x04;
    static constexpr std::uint8_t kWidthGiven = 0x08;
    static constexpr std::uint8_t kFontGiven = 0x10;
    static constexpr std::uint8_t kFontSizeGiven = 0x20;
    static constexpr std::uint8_t kIndentsGiven = 0x40;
    static constexpr std::uint8_t kValid = 0x80;

    std::uint16_t width = 0;
    std::array<char, kFontNameSize> fontName{};  // NUL-terminated unless 31 characters long
    std::uint8_t auxFlags = 0;
    std::uint8_t fontSize = 0;  // points
    std::uint8_t flags = 0;
    ParaIndents indents;

    // 660, "Courier New", 11 points, flags 0, the default indent table.
    void setDefaults();

    std::string fontNameText() const;           // at most 31 characters
    void setFontName(std::string_view name);    // clears the field; keeps at most 31 characters

    void readFrom(const std::uint8_t* bytes);  // 64 bytes
    void writeTo(std::uint8_t* bytes) const;   // 64 bytes

    bool operator==(const SectionFormat&) const = default;
};
