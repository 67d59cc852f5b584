#pragma once
// The stack of paragraph definitions, 20 levels; level 0 is the base.

#include <array>

#include "document/formatter/PARADEF.h"

class ParaDefStack {
public:
    static constexpr int kLevels = 20;

    ParaDefStack() { reset(); }

    // Depth 0 with the base record at the push values.
    void reset();

    // A new record at the push values, inheriting the line codes, the
    // margins and the second reserved field from the level below.  At the
    // top level the top record is reused (and the matching pop does not
    // pop); false then.
    bool push();
    // False when there was nothing to pop (the depth stays at 0).
    bool pop();

    PARADEF& current() { return records_[static_cast<std::size_t>(depth_)]; }
    const PARADEF& current() const { return records_[static_cast<std::size_t>(depth_)]; }
    int depth() const { return depth_; }

private:
    std::array<PARADEF, kLevels> records_;
    int depth_ = 0;
    int overflowed_ = 0;  // pushes that found no room and whose pops are still to come
};
