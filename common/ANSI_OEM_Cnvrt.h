#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Translation tables between code page 437 (section text) and Windows-1252
// (RTF, Word).  Built from a fixed list of pairs plus identity for the rest;
// lossy on purpose: both OEM 0xE0 and 0xF8 become the ANSI degree sign.
// Entries of 0 have no counterpart.
class ANSI_OEM_Cnvrt {
public:
    struct Pair {
        std::uint8_t oem;
        std::uint8_t ansi;
    };
    static std::span<const Pair> builtInPairs();

    ANSI_OEM_Cnvrt();

    // Rebuilds the tables from the built-in pairs, or from another list.
    // Returns the refusal messages of pairs that contradict an earlier
    // listed pair (none for the built-in list).
    std::vector<std::string> buildTables();
    std::vector<std::string> buildTables(std::span<const Pair> pairs);

    std::uint8_t toOem(std::uint8_t ansi) const { return ansiToOem[ansi]; }
    std::uint8_t toAnsi(std::uint8_t oem) const { return oemToAnsi[oem]; }
    // One set of the built-in tables for whoever only converts.
    static const ANSI_OEM_Cnvrt& shared();
    // Whole texts; a byte without counterpart stays as it is.
    std::string toOemText(std::string_view ansi) const;
    std::string toAnsiText(std::string_view oem) const;

    std::array<std::uint8_t, 256> ansiToOem{};
    std::array<std::uint8_t, 256> ansiToOemDefault{};  // 1: set by identity
    std::array<std::uint8_t, 256> oemToAnsiDefault{};  // 1: set by identity
    std::array<std::uint8_t, 256> oemToAnsi{};
    std::string scratch = " ";  // one character turned into a string
};
