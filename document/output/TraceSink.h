#pragma once
// Writes the characters of formatted lines to the open trace file, one
// line each.  Answers 't'.

#include "document/output/OutputCallback.h"
#include "document/output/OutputWriters.h"

class TraceSink : public OutputCallback {
public:
    explicit TraceSink(OutputWriters& writers) : writers_(writers) {}

    int queryOption(int letter) override { return letter == kOptionTrace; }
    int formattedLine(int lineCode, std::span<const Cell> line, int start, int length, int endFlag) override;

private:
    OutputWriters& writers_;
};

TraceSink& traceSink();
