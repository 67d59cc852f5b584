/*
 * Blanks every level, not only the base.
 */
#include "document/formatter/ParaDefStack.h"

void ParaDefStack::reset() {
    records_.fill(PARADEF{});
    depth_ = 0;
    // A leftover count would swallow later pops.
    overflowed_ = 0;
}
