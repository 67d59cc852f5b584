#pragma once
// The List of Contents page of the project property sheet: five switches,
// the list's number and the TOP and BOTTOM text files kept in the project.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/SectionCode.h"

class KVTPIO;
class ProjectSheetHost;

class ProjectPPListOfContents {
public:
    static constexpr int kTemplate = 213;
    static constexpr int kHelpContext = 143;
    static constexpr std::size_t kTopLimit = 8000;
    static constexpr std::size_t kBottomLimit = 80000;
    // Switch bits of boxes 1133-1137, in that order.
    static constexpr std::array<std::uint8_t, 5> kSwitchBits{0x01, 0x02, 0x04, 0x08, 0x10};

    struct TextFile {
        codenum code = kNoSection;        // the current entry
        std::string path;                 // shown in 1042 / 1043 (local path)
        std::optional<std::string> text;  // a newly picked file's text
    };

    void load(KVTPIO& pio, int slot, int numberingDepth);
    // Buttons 1093 (TOP, entry type 1) and 1094 (BOTTOM, entry type 2).
    void onPickFile(int entryType, ProjectSheetHost& host);
    // Reads a picked file for the entry type (refusals shown to the user).
    void takeFile(int entryType, const std::string& path);
    void apply();
    // Stores one picked text as the new entry of its type.
    void saveBuffer(TextFile& file, int entryType);

    std::array<bool, 5> switches{};
    std::string number;  // 1044, at most 5 characters
    TextFile top;
    TextFile bottom;

private:
    TextFile& fileOf(int entryType) { return entryType == 1 ? top : bottom; }

    KVTPIO* pio_ = nullptr;
    int slot_ = 0;
};
