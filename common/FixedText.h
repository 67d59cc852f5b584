#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Texts in fixed areas of N bytes, as project records and reference
// summaries keep them: zero-terminated when shorter than the area, so every
// read is bounded by it.  FixedText owns its area; fixedText and
// setFixedText work on an area that is a record's field.

// A zero-terminated text in an area of its own: at most N - 1 characters,
// a longer text is cut.
template <std::size_t N>
class FixedText {
public:
    static constexpr std::size_t kCapacity = N - 1;

    FixedText() = default;
    FixedText(std::string_view text) { set(text); }  // NOLINT: implicit on purpose

    void set(std::string_view text) {
        bytes_.fill(0);
        const std::size_t n = std::min(text.size(), kCapacity);
        if (n > 0) std::memcpy(bytes_.data(), text.data(), n);
    }
    FixedText& operator=(std::string_view text) {
        set(text);
        return *this;
    }
    void clear() { bytes_.fill(0); }

    std::string_view view() const { return std::string_view(bytes_.data(), ::strnlen(bytes_.data(), N)); }
    std::string str() const { return std::string(view()); }
    bool empty() const { return bytes_[0] == 0; }
    std::size_t size() const { return view().size(); }
    const std::array<char, N>& bytes() const { return bytes_; }

    bool operator==(const FixedText& other) const { return view() == other.view(); }

private:
    std::array<char, N> bytes_{};
};

// The text of a record's field.
template <std::size_t N>
std::string fixedText(const std::array<char, N>& field) {
    return std::string(field.data(), ::strnlen(field.data(), N));
}

// Clears the field and copies at most maxChars characters of text into it;
// the default keeps room for a terminating NUL.
template <std::size_t N>
void setFixedText(std::array<char, N>& field, std::string_view text, std::size_t maxChars = N - 1) {
    field.fill('\0');
    const std::size_t n = std::min({text.size(), maxChars, N});
    if (n > 0) std::memcpy(field.data(), text.data(), n);
}
