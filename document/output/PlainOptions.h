#pragma once
// Takes formatted lines and drops them: for formatting into a private line
// whose flushed lines are not wanted.  Answers 'o'.

#include "document/output/OutputCallback.h"

class PlainOptions : public OutputCallback {
public:
    int queryOption(int letter) override { return letter == kOptionPlain; }
    int formattedLine(int, std::span<const Cell>, int, int, int) override { return 1; }
};

PlainOptions& plainOptions();
