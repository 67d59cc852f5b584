#pragma once
// The line formatter's running state for the line being built and the
// heading being laid out.  A private rendering works on a state of its own.

#include <cstdint>

struct FormatterState {
    int lineWidth = 0;
    int paragraphMode = 0;        // set: endParagraph starts a new paragraph and flushes
    int pendingBlankLines = 0;    // owed before the next output; -1 none
    int newParagraph = 0;         // -1 while a paragraph runs
    int startColumn = 0;          // output-line cell where the current line begins
    int fillChar = 0;             // leader of the current line; blank for none
    int leftMargin = 0;
    int rightMargin = 0;
    int laterRightMargin = 0;
    int lineCode = 0;
    int laterLineCode = 0;
    int indent = 0;
    int laterIndent = 0;
    int indentMode = 0;           // 0 indent, 1 centre, 2 no indent
    int laterIndentMode = 0;
    std::uint8_t firstFill = 0;   // fill of the current line
    std::uint8_t laterFill = 0;
    int headingResume = 0;        // header-buffer cell where the heading continues
    int underlineLines = 0;
    int underlineToEnd = 0;
    int headingLeftMargin = 0;
    int headingWidth = 0;
    int headingCentred = 0;
    int headingIndent = 0;
    int headingFill = 0;
    int tabColumn = 0;            // running-line column where body text starts; 0 none

    // The state every document starts from: 72 columns, paragraph mode,
    // nothing owed, no paragraph running, blank fills.
    static FormatterState initial() {
        FormatterState s;
        s.lineWidth = 72;
        s.paragraphMode = 1;
        s.pendingBlankLines = -1;
        s.fillChar = 0x20;
        s.firstFill = 0x20;
        s.laterFill = 0x20;
        s.headingFill = 0x20;
        return s;
    }
};
