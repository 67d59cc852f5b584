#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The 96-byte ruler of a section: the first line of its text in the legacy
// line form, kept apart from the text in the section data record. Most bytes
// are characters of the line that encode a value as 32 + value.
struct RulerRecord {
    static constexpr std::size_t kSize = 96;
    static constexpr int kLevels = 13;
    static constexpr std::size_t kFontNameSize = 32;
    static constexpr std::uint8_t kValid = '!';
    static constexpr std::uint8_t kUndefined = 'U';

    std::array<std::uint8_t, 2> lead{};         // 0x00, 0x03: start of a ruler line
    std::array<std::uint8_t, 2> marks{};        // "!!", or blanks
    std::uint8_t columnChar = 0;                // "6"
    std::uint8_t justified = 0;                 // '!' justified, blank not
    std::array<std::uint8_t, kLevels> levelColumns{};  // 32 + column, at most rightMargin
    std::array<std::uint8_t, 2> levelRepeat{};  // repeat the last level column
    std::uint8_t rightMargin = 0;               // 32 + width in columns
    std::uint8_t byte22 = 0;                    // '!'
    std::uint8_t validity = 0;                  // kValid, or kUndefined: no ruler line
    std::array<std::uint8_t, 4> bytes24{};      // " ! !"
    std::uint8_t noteIndent = 0;                // 32 + note indent
    std::uint8_t baseValue = 0;                 // 32 + base value
    std::array<std::uint8_t, kLevels> lowNibbles{};   // 32 + low nibble of each level's values
    std::array<std::uint8_t, 2> bytes43{};      // blanks
    std::uint8_t french = 0;                    // '!' French, blank English
    std::array<std::uint8_t, kLevels> highNibbles{};  // 32 + high nibble; 0 first: no font part
    std::array<std::uint8_t, 2> bytes59{};      // blanks
    std::uint8_t fontSize = 0;                  // 32 + points
    std::array<char, kFontNameSize> fontName{};  // NUL-terminated
    std::array<std::uint8_t, 2> bytes94{};      // 0

    // The ruler of a factory format, marked undefined.
    void setDefaults();

    bool isDefined() const { return validity != kUndefined; }
    bool hasFontPart() const { return highNibbles[0] != 0; }

    void readFrom(const std::uint8_t* bytes);  // 96 bytes
    void writeTo(std::uint8_t* bytes) const;   // 96 bytes

    bool operator==(const RulerRecord&) const = default;
};
