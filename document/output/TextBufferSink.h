#pragma once
// Turns formatted lines into the legacy line form in the output buffer:
// how a structured section becomes editable section text.  Answers 'r'.

#include "document/output/OutputCallback.h"
#include "document/output/OutputWriters.h"

class TextBufferSink : public OutputCallback {
public:
    explicit TextBufferSink(OutputWriters& writers) : writers_(writers) {}

    int queryOption(int letter) override { return letter == kOptionTextBuffer; }
    // Without an output buffer the line is dropped.
    int formattedLine(int lineCode, std::span<const Cell> line, int start, int length, int endFlag) override;
    bool formattedText(int lineCode, int blanks, std::span<const Cell> text, int endFlag) override;
    bool formattedChars(int lineCode, int blanks, std::string_view text, std::uint8_t attr, int endFlag) override;

private:
    OutputWriters& writers_;
};

TextBufferSink& textBufferSink();
