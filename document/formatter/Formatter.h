#pragma once
// The 72-column line formatter.  Element outputs describe each paragraph in
// a PARADEF, set text attributes on the TEXTATR stack and hand their text
// runs here; the formatter word-wraps them, lays the paragraph heading out
// in the hanging area, keeps stacked lines with the running line and hands
// every finished line to the output callback as a stretch of the 123-cell
// output line, whose text begins at cell 51.
//
// All of its state lives in this object: one formatter serves one
// conversion at a time (formatter() is the program's).  reset() puts
// everything back to the start of a document.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "common/Cell.h"
#include "document/formatter/ExtraLines.h"
#include "document/formatter/FormatterState.h"
#include "document/formatter/HeaderBuffer.h"
#include "document/formatter/LineBuffer.h"
#include "document/formatter/PARADEF.h"
#include "document/formatter/ParaDefStack.h"
#include "document/formatter/TEXTATR.h"
#include "document/output/LogSink.h"
#include "document/output/OutputCallback.h"

class Formatter {
public:
    static constexpr int kOutputCells = 123;
    static constexpr int kTextOrigin = 51;   // output-line cell of running-line cell 0
    static constexpr int kLineCells = 72;    // fixed width of the copy into the output line

    using OutputLine = std::array<Cell, kOutputCells>;

    Formatter();
    Formatter(const Formatter&) = delete;
    Formatter& operator=(const Formatter&) = delete;

    // The state before every document: 72 columns, paragraph mode, empty
    // blank lines and buffers, both stacks at their base.
    void reset();

    // Diagnostics go here (none: dropped).
    void setLog(LogSink* log) { log_ = log; }

    FormatterState& state() { return *state_; }
    LineBuffer& line() { return *line_; }
    HeaderBuffer& header() { return header_; }
    const OutputLine& outputLine() const { return out_; }

    // Paragraph definitions and text attributes.
    PARADEF& paraDef() { return paraDefs_.current(); }
    int paraDefDepth() const { return paraDefs_.depth(); }
    // Inline: every paragraph pushes and pops one.
    [[gnu::always_inline]] void pushParaDef() {
        if (!paraDefs_.push()) [[unlikely]]
            paraDefOverflow();
    }
    [[gnu::always_inline]] void popParaDef() {
        if (!paraDefs_.pop()) [[unlikely]]
            paraDefUnderflow();
    }
    std::uint8_t textAttr() const { return textAttrs_.current(); }
    int textAttrDepth() const { return textAttrs_.depth(); }
    void pushTextAttr(std::uint8_t bits);
    void popTextAttr();

    // Entry point of every text run; starts a paragraph when one is due.
    // The stacked lines only count towards "is there anything to output".
    [[gnu::always_inline]] void beginTextRun(std::string_view text, std::uint8_t attr, const ExtraLines* stacked, int stackedCount,
                      OutputCallback& cb) {
        if (state_->newParagraph == -1 && state_->pendingBlankLines < 0) {
            wrapTextRun(text, attr, cb);  // the common case: a run within a running paragraph
        } else {
            beginRun(text, attr, stacked, stackedCount, cb);
        }
    }
    // A paragraph start (blank lines, heading) without text.
    void flushParagraph(OutputCallback& cb);
    // Builds the current PARADEF's heading into the header buffer when one is pending.
    void startParagraph(OutputCallback& cb) {
        if (paraDef().headingPending) startHeading(cb);
    }
    // Lays pending heading cells out into the running line, line by line.
    void emitHeaderLines(OutputCallback& cb) {
        if (header_.line.used == 0) {
            state_->tabColumn = 0;
            return;
        }
        layOutHeading(cb);
    }
    // Word-wraps one run into the running line, flushing full lines.
    void wrapTextRun(std::string_view text, std::uint8_t attr, OutputCallback& cb);
    // The rules at the seam between the running line and the next run
    // (called only with a running line that is not empty); 1 when the
    // line-break mark at p was kept for the caller to settle.
    int joinRun(std::uint8_t c, int& p, int last);
    // Fits run cells into a line buffer and merges stacked lines; 1 when
    // the run is used up.
    int placeRun(const ExtraLines* stacked, int stackedCount, int merge, const Cell* run, int& p, int last,
                 LineBuffer& target, int room, bool cut);
    // Hands the lines above, the running line and the lines below to the
    // callback and empties the running line.
    void flushLines(OutputCallback& cb, int endFlag) {
        if (line_->used != 0) flushUsedLine(cb, endFlag);
    }
    // Flushes and emits spacing lines, interleaved with pending heading lines.
    void emitBlankLines(int count, OutputCallback& cb);
    // Reloads the margins from the current PARADEF; empties the line when asked.
    void resetLine(bool empty);
    // Appends text cells to the header buffer.
    void buildHeaderBuffer(std::string_view text, std::uint8_t attr);

    void endParagraph(OutputCallback& cb);
    void separateParagraph(OutputCallback& cb);

    // Formats `body` into a private line of up to 640 cells on a fresh
    // state (line width 640, or the private line's length when it is
    // longer; no paragraph mode), then puts the formatter
    // back as it was (the header buffer's cell count included; its cells
    // are shared).  Lines flushed meanwhile go to cb.
    template <class Body>
    void renderApart(LineBuffer& privateLine, OutputCallback& cb, Body&& body) {
        FormatterState privateState;  // all zero until set by beginApart
        const Apart apart = beginApart(privateLine, privateState, cb);
        body();
        endApart(apart, cb);
    }

private:
    // beginTextRun, startParagraph, emitHeaderLines and flushLines with something to do.
    void beginRun(std::string_view text, std::uint8_t attr, const ExtraLines* stacked, int stackedCount,
                  OutputCallback& cb);
    void startHeading(OutputCallback& cb);
    // wrapTextRun's common case: the run fits whole; false when it does not apply.
    bool placeWholeRun(std::string_view text, std::uint8_t attr);
    // The room the current line's text may take: line width less indent
    // and margins, less a heading's lead set further in (not bounded).
    int wantedRoom() const;
    void flushUsedLine(OutputCallback& cb, int endFlag);
    void layOutHeading(OutputCallback& cb);
    // What a private rendering puts back.
    struct Apart {
        FormatterState* state;
        LineBuffer* line;
        int headerUsed;
    };
    Apart beginApart(LineBuffer& privateLine, FormatterState& privateState, OutputCallback& cb);
    void endApart(const Apart& apart, OutputCallback& cb);

    [[gnu::noinline]] void paraDefOverflow();
    [[gnu::noinline]] void paraDefUnderflow();
    void log(std::string_view line);
    void logMessage(std::string_view message);
    int boundRoom(int room, const LineBuffer& target, const char* where) {
        return room >= 1 && room <= target.capacity() ? room : boundRoomOutside(room, target, where);
    }
    int boundColumn(int column, const char* where) {
        return column >= 0 && column < kOutputCells ? column : boundColumnOutside(column, where);
    }
    int boundRoomOutside(int room, const LineBuffer& target, const char* where);
    int boundColumnOutside(int column, const char* where);
    void appendHeaderBlanks(int count, std::uint8_t attr);
    void stripFillers(LineBuffer& line);
    void shrinkLine(LineBuffer& line, int used);
    void emitStackedLine(OutputCallback& cb, const ExtraLines& extra, int index, int start, int endFlag);
    void mergeStacked(const ExtraLines& source, int width, int merge, ExtraLines& target, int column);

    FormatterState mainState_;
    LineBuffer mainLine_{LineBuffer::kRunningCells};
    std::vector<Cell> runCells_;  // lent to the run being formatted
    bool runCellsLent_ = false;
    FormatterState* state_ = &mainState_;
    LineBuffer* line_ = &mainLine_;
    HeaderBuffer header_;
    ParaDefStack paraDefs_;
    TEXTATR textAttrs_;
    OutputLine out_{};
    LogSink* log_ = nullptr;
};

// The program's formatter; its diagnostics go to the conversion log of the
// output writers.
Formatter& formatter();
