#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// A text kept as FixedText<N> keeps it (at most N - 1 characters, a longer
// text cut, nothing from a NUL on) but held in a string: an empty or short
// text takes no fixed area of N bytes.  For fields most elements leave
// empty, of elements made by the hundred thousand.
template <std::size_t N>
class BoundedText {
public:
    static constexpr std::size_t kCapacity = N - 1;

    BoundedText() = default;
    BoundedText(std::string_view text) { set(text); }  // NOLINT: implicit on purpose

    void set(std::string_view text) {
        text = text.substr(0, std::min(kCapacity, text.size()));
        text_.assign(text.substr(0, text.find('\0')));
    }
    BoundedText& operator=(std::string_view text) {
        set(text);
        return *this;
    }
    void clear() { text_.clear(); }

    std::string_view view() const { return text_; }
    std::string str() const { return text_; }
    bool empty() const { return text_.empty(); }
    std::size_t size() const { return text_.size(); }

    bool operator==(const BoundedText& other) const { return text_ == other.text_; }

private:
    std::string text_;
};
