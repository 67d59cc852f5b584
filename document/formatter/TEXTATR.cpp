/*
 * Each level stores its bits already merged with those below, so an ordinary pop only steps the
 * index back.
 */
#include "document/formatter/TEXTATR.h"

void TEXTATR::reset() {
    attrs_.fill(0);
    attrs_[0] = kBase;
    depth_ = 0;
    overflowed_ = 0;
}

bool TEXTATR::push(std::uint8_t bits) {
    // Level 0 holds the base, so nineteen pushes fit.
    const bool fits = depth_ + 1 < kLevels;
    if (fits) {
        ++depth_;
    } else {
        ++overflowed_;
    }
    attrs_[static_cast<std::size_t>(depth_)] = static_cast<std::uint8_t>(attrs_[static_cast<std::size_t>(depth_ - 1)] | bits);
    return fits;
}

bool TEXTATR::pop() {
    if (overflowed_ > 0) {
        --overflowed_;
        return true;
    }
    if (depth_ == 0) return false;
    --depth_;
    return true;
}
