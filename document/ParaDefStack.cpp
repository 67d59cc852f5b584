#include "document/ParaDefStack.h"

void ParaDefStack::reset() {
    records_.fill(PARADEF{});
    depth_ = 0;
    overflowed_ = 0;
}

bool ParaDefStack::push() {
    const bool fits = depth_ + 1 < kLevels;
    if (fits) {
        ++depth_;
    } else {
        ++overflowed_;
    }
    const PARADEF& below = records_[static_cast<std::size_t>(depth_ - 1)];
    PARADEF& fresh = records_[static_cast<std::size_t>(depth_)];
    // Copied over in place from one record at the push values: no record
    // built and moved for every push.
    static const PARADEF kPushed;
    fresh = kPushed;
    fresh.firstLineCode = below.firstLineCode;
    fresh.laterLineCode = below.laterLineCode;
    fresh.leftMargin = below.leftMargin;
    fresh.rightMargin = below.rightMargin;
    fresh.laterRightMargin = below.laterRightMargin;
    fresh.reserved2 = below.reserved2;
    return fits;
}

bool ParaDefStack::pop() {
    if (overflowed_ > 0) {
        --overflowed_;
        return true;
    }
    if (depth_ == 0) return false;
    --depth_;
    return true;
}
