#pragma once
#include <string>
#include <string_view>

// Capitals of a Windows-1252 text: a-z and the accented small letters
// (0xE0-0xFE but 0xF7, and 0x9A, 0x9C, 0x9E, 0xFF); other bytes unchanged.
std::string ansiUpperCase(std::string_view text);
