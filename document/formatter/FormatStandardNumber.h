#pragma once
#include <string>
#include <string_view>

// Room for a formatted designation: 84 characters, the hard spaces put in
// and a terminator.
inline constexpr int kStandardNumberCapacity = 86;
inline constexpr int kMaxStandardNumberLength = 84;

// Copies the first `length` bytes of a designation found with prefix row
// `prefixIndex` and puts hard spaces (0xB0) where a line must not break:
// after the body's name, before a CSA "No.", inside an ASTM number.  1 when
// done; 0 when the length is outside 1..84 or the source is shorter
// (destination untouched).
int FormatStandardNumber(std::string& destination, std::string_view source, int length, int prefixIndex);
