#pragma once
// The caller's choices for one conversion: which privacy is output (0
// everything), and counters of what the element outputs left out.

#include <array>

struct ParseOptions {
    static constexpr int kCounters = 30;

    int privacy = 0;
    std::array<int, kCounters> skipped{};
};
