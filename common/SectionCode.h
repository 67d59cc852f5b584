#pragma once
#include <cstdint>

// A section code names one section version of an open project:
// bit 15 no section, bits 12-14 slot - 1, bits 6-11 division - 1, bits 0-5
// section - 1. Slot, division and section are counted from 1.
using codenum = std::uint16_t;

inline constexpr codenum kNoSection = 0x8000;
// The 12-bit form (division and section only) names a section within its
// own slot; master and base links use this value for none.
inline constexpr std::uint16_t kNoCode12 = 0xFFF;

constexpr bool isNoSection(codenum code) { return (code & kNoSection) != 0; }
constexpr int codeSlot(codenum code) { return ((code >> 12) & 7) + 1; }
constexpr int codeDivision(codenum code) { return ((code >> 6) & 0x3F) + 1; }
constexpr int codeSection(codenum code) { return (code & 0x3F) + 1; }

constexpr codenum makeCode(int slot, int division, int section) {
    return static_cast<codenum>(((slot - 1) & 7) << 12 | ((division - 1) & 0x3F) << 6 | ((section - 1) & 0x3F));
}

constexpr std::uint16_t code12(codenum code) { return code & 0xFFF; }
// A 12-bit code turned back into a full code of the slot that holds `code`.
constexpr codenum fullCode(std::uint16_t shortCode, codenum code) {
    return static_cast<codenum>((code & 0x7000) | (shortCode & 0xFFF));
}
