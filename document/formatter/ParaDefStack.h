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
    // Inline: pushed and popped for every paragraph output.
    [[gnu::always_inline]] bool push();
    // False when there was nothing to pop (the depth stays at 0).
    [[gnu::always_inline]] bool pop();

    PARADEF& current() { return records_[static_cast<std::size_t>(depth_)]; }
    const PARADEF& current() const { return records_[static_cast<std::size_t>(depth_)]; }
    int depth() const { return depth_; }

private:
    std::array<PARADEF, kLevels> records_;
    int depth_ = 0;
    int overflowed_ = 0;  // pushes that found no room and whose pops are still to come
};

inline bool ParaDefStack::push() {
    const bool fits = depth_ + 1 < kLevels;
    if (fits) {
        ++depth_;
    } else {
        ++overflowed_;
    }
    const PARADEF& below = records_[static_cast<std::size_t>(depth_ - 1)];
    PARADEF& fresh = records_[static_cast<std::size_t>(depth_)];
    // Set field by field in place: a record built and moved in costs more
    // than the pushes of a whole section's output.  A field added to the
    // record must be set here as well.
    static_assert(sizeof(PARADEF) == 240, "every field of PARADEF is set below");
    fresh.headingPending = 0;
    fresh.reserved1 = 0;
    fresh.headingIndent = 0;
    fresh.headingFill = 0x20;
    fresh.numberText.reset();
    fresh.numberGap = 0;
    fresh.titleText.reset();
    fresh.titleGap = 0;
    fresh.titleBlankLines = 0;
    fresh.runInText.reset();
    fresh.runInCells.reset();
    fresh.runInGap = 0;
    fresh.blankBeforeHeading = 0;
    fresh.blankAfterHeading = 0;
    fresh.underlineToEnd = 0;
    fresh.underlineLines = 1;
    fresh.blankBeforeText = 0;
    fresh.firstIndent = 0;
    fresh.laterIndent = 0;
    fresh.firstFill = 0x20;
    fresh.laterFill = 0x20;
    fresh.numberAttr = 0x70;
    fresh.titleAttr = 0x70;
    fresh.headingAttr = 0x70;
    fresh.firstLineCode = below.firstLineCode;
    fresh.laterLineCode = below.laterLineCode;
    fresh.leftMargin = below.leftMargin;
    fresh.rightMargin = below.rightMargin;
    fresh.laterRightMargin = below.laterRightMargin;
    fresh.reserved2 = below.reserved2;
    return fits;
}

inline bool ParaDefStack::pop() {
    if (overflowed_ > 0) {
        --overflowed_;
        return true;
    }
    if (depth_ == 0) return false;
    // The run-in cells of a list term are a pooled line: the popped record
    // gives them back now rather than whenever the level is next pushed
    // (the program's formatter lives until exit).
    records_[static_cast<std::size_t>(depth_)].runInCells.reset();
    --depth_;
    return true;
}
