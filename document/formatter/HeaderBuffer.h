#pragma once
// The pending paragraph heading: its cells, and how many of its lines have
// been laid out into the running line so far.

#include "document/formatter/LineBuffer.h"

struct HeaderBuffer {
    static constexpr int kCells = 568;

    int laidOut = 0;
    LineBuffer line{kCells};

    void clear() {
        laidOut = 0;
        line.clear();
    }
};
