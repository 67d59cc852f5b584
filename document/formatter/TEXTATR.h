#pragma once
// The stack of text attributes, 20 levels.  The current attribute is the
// byte at the top; each push adds bits to the one below.

#include <array>
#include <cstdint>

class TEXTATR {
public:
    static constexpr int kLevels = 20;
    static constexpr std::uint8_t kBase = 0x10;

    TEXTATR() { reset(); }

    void reset();
    // False when the stack was full: the top entry is reused (and the
    // matching pop does not pop).
    bool push(std::uint8_t bits);
    // False when there was nothing to pop.
    bool pop();

    std::uint8_t current() const { return attrs_[static_cast<std::size_t>(depth_)]; }
    int depth() const { return depth_; }

private:
    std::array<std::uint8_t, kLevels> attrs_{};
    int depth_ = 0;
    int overflowed_ = 0;
};
