#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// Texts kept in fixed-width record fields: NUL-terminated when shorter than
// the field, so every read is bounded by the field's width.
template <std::size_t N>
std::string fixedText(const std::array<char, N>& field) {
    const auto end = std::find(field.begin(), field.end(), '\0');
    return std::string(field.begin(), end);
}

// Clears the field and copies at most maxChars characters of text into it;
// the default keeps room for a terminating NUL.
template <std::size_t N>
void setFixedText(std::array<char, N>& field, std::string_view text, std::size_t maxChars = N - 1) {
    field.fill('\0');
    const std::size_t n = std::min({text.size(), maxChars, N});
    std::copy_n(text.begin(), n, field.begin());
}
