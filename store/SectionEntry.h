#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/DateTimeStamp.h"

// The first 224 bytes of a section record: what the caller of the
// add-section operation supplies.
struct SectionEntry {
    static constexpr std::size_t kSize = 224;

    // entryType
    static constexpr std::int32_t kEntrySection = 0;
    static constexpr std::int32_t kEntryContentsTop = 1;
    static constexpr std::int32_t kEntryContentsBottom = 2;
    static constexpr std::int32_t kEntryLinkedProject = 4;
    static constexpr std::int32_t kEntryPrintSeries = 6;  // a combined print's file, for its session only

    // kind
    static constexpr std::int32_t kKindOrdinary = 0;
    static constexpr std::int32_t kKindMaster = 1;        // structured text, both languages
    static constexpr std::int32_t kKindOutsideFile = 5;
    static constexpr std::int32_t kKindLinkAdded = 7;
    static constexpr std::int32_t kKindBothLanguages = 8;
    static constexpr std::int32_t kKindLinkSaved = 9;

    // state
    static constexpr std::int32_t kStateImported = 1;
    static constexpr std::int32_t kStateFirstVersion = 2;
    static constexpr std::int32_t kStateNormal = 4;
    static constexpr std::int32_t kStateOpen = 5;
    static constexpr std::int32_t kStateSuperseded = 6;
    static constexpr std::int32_t kStateTemporary = 11;

    // level bytes
    static constexpr std::uint8_t kLevelPresent = 0x80;

    std::int32_t entryType = 0;
    std::int32_t kind = 0;
    std::int32_t state = 0;
    DateTimeStamp stamp;               // when this version was made
    std::uint8_t flags = 0;
    std::uint8_t attributeUse = 0;     // value the section editor reports for the text
    std::uint8_t level1 = 0;           // first two-digit level: bit 7 present, bits 0-6 value
    std::uint8_t level2 = 0;           // second level, the same
    std::uint32_t packageMask = 0;     // per version
    std::array<std::uint8_t, 6> reserved40{};
    std::uint8_t mark = 0;             // per version; criteria can ask for it non-zero
    std::uint8_t fileFlags = 0;        // bit 0: leading string may be relative to the project folder
    std::uint8_t languageMask = 0;     // bit 0: languageValue applies; bits 1-2 privacy filter
    std::uint8_t languageValue = 0;    // bit 0: French
    std::uint16_t userNumber = 0;      // per version
    std::uint32_t divisionMask = 0;    // per version
    std::uint8_t releaseIndex = 0;     // per version
    std::array<char, 7> number{};     // five (1995) or six (2004) characters and NUL
    std::array<char, 16> headerDate{}; // date text of the page header
    std::array<char, 80> title{};
    std::array<char, 64> fileName{};

    // Reads a number text into number, level1 and level2 by the text's form:
    // five characters, six without a blank, else three pairs with single
    // separators ("01 11 00") optionally followed by a separator and a
    // two-digit first level. Returns 1 when a first level was read, else 0;
    // a text too short for its form leaves the fields clear.
    int parseNumber(std::string_view text);
    // A number text read from a section file's page header: five
    // characters, six without a blank, else "NN NN NN" optionally followed by
    // a separator and a level ("NN NN NN.LL") and a second level at
    // characters 12-13. Each form is read only as far as the text reaches;
    // a text too short for its form leaves the fields clear. Returns 1 when
    // a second level was read.
    int setNumberFromText(std::string_view text);
    // "09900", or "NN NN NN" with ".LL" and ".MM" for the levels present.
    std::string formatNumber() const;
    // The same without levels.
    std::string formatBaseNumber() const;

    void readFrom(const std::uint8_t* bytes);  // 224 bytes
    void writeTo(std::uint8_t* bytes) const;   // 224 bytes

    bool operator==(const SectionEntry&) const = default;
};
