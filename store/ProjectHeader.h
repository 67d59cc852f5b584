#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/HeaderLayout.h"
#include "store/SectionFormat.h"

// The 672-byte project header at offset 0 of a project file ("ZEB").
// Fields named by offset are kept and carried for other parts of the
// program; the store gives them no meaning.
struct ProjectHeader {
    static constexpr std::size_t kSize = 672;
    static constexpr std::uint8_t kVersion = 2;  // newest version a reader accepts

    // projectType
    static constexpr std::int32_t kTypeProject = 3;
    static constexpr std::int32_t kTypeMasterDistribution = 6;

    // contentsOptions
    static constexpr std::uint8_t kContentsDivisionTitles = 0x01;
    static constexpr std::uint8_t kContentsDivisionNumbers = 0x02;
    static constexpr std::uint8_t kContentsUnderlineTitles = 0x04;

    std::uint8_t version = 0;            // byte 4
    std::int32_t projectType = 0;
    std::uint8_t language = 0;           // 0 English, 1 French
    std::array<char, 81> name{};         // at most 80 characters
    std::uint16_t reserved94 = 0;
    std::uint8_t readOnly = 0;
    std::uint8_t chosenLayoutType = 0;   // 0 none, 1 or 2
    std::uint8_t customLayout = 0;       // 1: layout was set for this project
    std::uint8_t byte99 = 0;
    HeaderLayout layout;                 // 100
    std::array<std::uint8_t, 160> area260{};
    std::int32_t value420 = 0;
    std::int32_t value424 = 0;
    std::int32_t value428 = 0;
    std::uint16_t value432 = 0;
    std::uint16_t printFlagsSet = 0;     // which print flags the project sets
    std::uint16_t printFlagsValues = 0;  // their values
    std::uint16_t copyCounter = 0;       // copy number of the next copy operation
    std::uint32_t releaseWord = 0;
    std::array<std::uint8_t, 28> area444{};
    std::array<std::uint16_t, 4> margins{};
    std::uint8_t contentsOptions = 0;    // list-of-contents options
    std::uint8_t byte481 = 0;
    std::uint8_t byte482 = 0;
    std::uint8_t byte483 = 0;
    std::int32_t value484 = 0;
    std::array<char, 4> contentsNumberSuffix{};  // at most 3 characters
    std::array<std::uint8_t, 24> area492{};
    SectionFormat defaultFormat;         // 516
    std::uint16_t value580 = 0;
    std::uint16_t value582 = 0;
    std::int32_t numberingForm = 0;      // section-number form of the list of contents, 2..5
    std::array<std::uint8_t, 80> area588{};

    // A new project's header with the caller's type, language and chosen
    // header-layout type.
    void setDefaults(std::int32_t type = 0, std::uint8_t lang = 0, std::uint8_t layoutType = 0);

    std::string nameText() const;
    void setName(std::string_view text);  // keeps at most 80 characters

    // 0, rc::NOT_PROJECT_FILE (head, length or closing tag wrong) or
    // rc::NEWER_VERSION; the header is left unchanged on failure.
    int readFrom(const std::uint8_t* bytes);  // 672 bytes
    void writeTo(std::uint8_t* bytes) const;  // 672 bytes

    bool operator==(const ProjectHeader&) const = default;
};
