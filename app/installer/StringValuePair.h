#pragma once
#include <cstdint>
#include <string>

// A section code and a text, the value of CMapStringToStringValue.
struct StringValuePair {
    std::uint16_t value = 0;
    std::string text;
};
