#pragma once
// A paragraph definition: margins, indents, the heading (number, title,
// run-in heading), blank lines and underlining of one paragraph level.
// The element outputs push one, fill in what they need and pop it after
// their text.  Values below are those a push gives.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "document/formatter/LineBuffer.h"

struct PARADEF {
    int firstLineCode = 0;        // line codes handed to the output callback
    int laterLineCode = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    int laterRightMargin = 0;
    int headingPending = 0;       // the next paragraph start lays the heading out
    int reserved1 = 0;
    int headingIndent = 0;        // -1 centres the heading lines
    std::uint8_t headingFill = 0x20;
    std::optional<std::string> numberText;
    int numberGap = 0;            // blanks after the number
    std::optional<std::string> titleText;
    int titleGap = 0;             // blanks after the title
    int titleBlankLines = 0;
    std::optional<std::string> runInText;
    std::shared_ptr<const LineBuffer> runInCells;  // pre-formatted, used instead of the text
    int runInGap = 0;             // > 0 blanks after the run-in heading; < 0 minus the tab column
    int blankBeforeHeading = 0;
    int blankAfterHeading = 0;    // -1: the text continues on the heading's last line
    int underlineToEnd = 0;       // 1: a heading underline runs on to the line end
    int underlineLines = 1;       // 0 first heading line, 1 every line, 2 last line
    int reserved2 = 0;
    int blankBeforeText = 0;
    int firstIndent = 0;          // -1 centres the line; 99 or more: no indent
    int laterIndent = 0;
    std::uint8_t firstFill = 0x20;   // leader filling the unused end of the line
    std::uint8_t laterFill = 0x20;
    std::uint8_t numberAttr = 0x70;
    std::uint8_t titleAttr = 0x70;
    std::uint8_t headingAttr = 0x70;
};
