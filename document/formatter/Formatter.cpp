#include "document/formatter/Formatter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/FormatText.h"
#include "document/output/OutputWriters.h"

namespace {

constexpr std::uint8_t kBlank = cellchar::kBlank;
constexpr std::uint8_t kFiller = cellchar::kFiller;
constexpr std::uint8_t kLineBreak = cellchar::kLineBreak;
constexpr std::uint8_t kPadAttr = cellattr::kBlank;
constexpr std::uint8_t kTextAttr = cellattr::kText;
constexpr std::uint8_t kHeadingMark = cellattr::kHeadingMark;
constexpr std::uint8_t kUnderline = cellattr::kUnderline;

// Characters that stay with the word before them.
[[gnu::always_inline]] inline bool isNoLineStart(std::uint8_t c) {
    switch (c) {
    case 0x20: case 0xFA: case ',': case '.': case ':': case ';': case '\'': case ')':
    case 0xF8: case '%': case 0xFC: case 0xFD:
        return true;
    default:
        return false;
    }
}

// After these a run joins without a blank.
[[gnu::always_inline]] inline bool isJoin(std::uint8_t c) { return c == 0x20 || c == 0xFA || c == '\''; }

// Whether a run starting with `next` after a line ending in `last` (with
// `used` cells) is set apart by a blank.  The seam rule keeps the fixed 72
// columns, also on a private line.
[[gnu::always_inline]] inline bool seamTakesBlank(std::uint8_t last, std::uint8_t next, int used) {
    return !(isJoin(last) || isNoLineStart(next) || used >= Formatter::kLineCells);
}

// Where the text of a new line starts in a run read through ch(i), from p
// to last: a line-break mark stands for a blank, a line starts without
// one, and a filler there goes too.
template <class Ch>
[[gnu::always_inline]] inline int lineTextStart(Ch ch, int p, int last) {
    while (p <= last && (isBreakBlank(ch(p)) || ch(p) == kLineBreak)) ++p;
    if (p <= last && ch(p) == kFiller) ++p;
    return p;
}

// First-line and later-line indent values: -1 centres, 99 or more is no indent.
void indentMode(int value, int& mode, int& indent) {
    if (value == -1) {
        mode = 1;
    } else if (value >= 99) {
        mode = 2;
    } else {
        mode = 0;
        indent = value;
    }
}

// The cells of a run, packed only once they are needed (until then its
// characters are read from the text), in the formatter's vector while no
// other run has it, so that a run allocates nothing once the vector has
// grown.  The vector only grows: its cells past the run are left as they
// are.  A run formatted while another has the vector gets one of its own.
class PackedRun {
public:
    PackedRun(std::vector<Cell>& home, bool& lent, std::string_view text, std::uint8_t attr)
        : home_(home), lent_(lent), text_(text), attr_(attr) {}
    ~PackedRun() {
        if (owner_) lent_ = false;
    }
    PackedRun(const PackedRun&) = delete;
    PackedRun& operator=(const PackedRun&) = delete;

    bool packed() const { return cells_ != nullptr; }
    std::uint8_t ch(int i) const {
        return cells_ ? cells_[i].ch : static_cast<std::uint8_t>(text_[static_cast<std::size_t>(i)]);
    }
    Cell* cells() {
        if (!cells_) pack();
        return cells_;
    }
    // Cells of the caller's from now on.
    void use(Cell* cells) { cells_ = cells; }

private:
    void pack() {
        owner_ = !lent_;
        std::vector<Cell>& cells = owner_ ? home_ : own_;
        lent_ = true;
        if (cells.size() < text_.size()) cells.resize(std::max(text_.size(), 2 * cells.size()));
        packCells(cells.data(), text_, attr_, static_cast<int>(text_.size()));
        cells_ = cells.data();
    }

    std::vector<Cell>& home_;
    bool& lent_;
    std::string_view text_;
    std::uint8_t attr_;
    bool owner_ = false;
    std::vector<Cell> own_;
    Cell* cells_ = nullptr;
};

}  // namespace

Formatter::Formatter() { reset(); }

void Formatter::reset() {
    mainState_ = FormatterState::initial();
    mainLine_.clear();
    state_ = &mainState_;
    line_ = &mainLine_;
    header_.clear();
    paraDefs_.reset();
    textAttrs_.reset();
    out_.fill(Cell{});
}

void Formatter::log(std::string_view line) {
    if (log_) log_->logLine(line);
}

void Formatter::logMessage(std::string_view message) {
    if (log_) log_->logMessage(message);
}

// A room of 0 or less would never place a cell; one wider than the target
// would write past it.
int Formatter::boundRoomOutside(int room, const LineBuffer& target, const char* where) {
    const int bounded = std::clamp(room, 1, target.capacity());
    if (bounded != room) {
        log(std::string("WARNING: ") + where + formatText(" - room %d outside the line, set to %d.", room, bounded));
    }
    return bounded;
}

int Formatter::boundColumnOutside(int column, const char* where) {
    const int bounded = std::clamp(column, 0, kOutputCells - 1);
    if (bounded != column) {
        log(std::string("WARNING: ") + where +
            formatText(" - start column %d outside the output line, set to %d.", column, bounded));
    }
    return bounded;
}

void Formatter::paraDefOverflow() { logMessage("PARADEF OVERFLOW!"); }

void Formatter::paraDefUnderflow() { log("PARADEF UNDERFLOW!"); }

void Formatter::pushTextAttr(std::uint8_t bits) {
    if (!textAttrs_.push(bits)) log("TEXTATR OVERFLOW!");
}

void Formatter::popTextAttr() {
    if (!textAttrs_.pop()) log("TEXTATR UNDERFLOW!");
}

void Formatter::mergeStacked(const ExtraLines& source, int width, int merge, ExtraLines& target, int column) {
    const int leftOut = mergeExtraLines(source, width, merge, target, column);
    if (leftOut > 0) {
        log(formatText("WARNING: mergeExtraLines - stacked lines beyond 32 lines or 72 columns, %d left out.", leftOut));
    }
}

// Cells that leave the line become blank again, so that nothing stale is
// ever copied out with the line.
void Formatter::shrinkLine(LineBuffer& line, int used) {
    used = std::max(used, 0);
    for (int i = used; i < line.used && i < line.capacity(); ++i) line.cells[static_cast<std::size_t>(i)] = Cell{};
    line.used = std::min(line.used, used);
}

// Trailing fillers go, except one that carries an underline past the text.
void Formatter::stripFillers(LineBuffer& line) {
    while (line.used > 0) {
        Cell& c = line.cells[static_cast<std::size_t>(line.used - 1)];
        if (c.ch != kFiller) return;
        c.attr &= kUnderline;
        if (c.attr != 0) return;
        shrinkLine(line, line.used - 1);
    }
}

void Formatter::resetLine(bool empty) {
    if (empty) line_->clearUsed();  // nothing of an unfinished line may come out later
    line_->reserved = 0;
    const PARADEF& p = paraDef();
    state_->leftMargin = p.leftMargin;
    state_->rightMargin = p.rightMargin;
    state_->laterRightMargin = p.laterRightMargin;
}

void Formatter::beginRun(std::string_view text, std::uint8_t attr, const ExtraLines*, int stackedCount,
                         OutputCallback& cb) {
    FormatterState& st = *state_;
    if (st.newParagraph == -1) {
        if (st.pendingBlankLines >= 0) log("******** ERROR 1 ********");
        wrapTextRun(text, attr, cb);
        return;
    }
    st.newParagraph = -1;
    resetLine(true);
    startParagraph(cb);
    const PARADEF& p = paraDef();
    // Text that goes beside a heading not yet laid out owes no blank lines of its own.
    if (header_.line.used == 0 || header_.laidOut > 0) {
        st.pendingBlankLines = std::max(st.pendingBlankLines, p.blankBeforeText);
    }
    st.lineCode = p.firstLineCode;
    st.laterLineCode = p.laterLineCode;
    st.firstFill = p.firstFill;
    st.laterFill = p.laterFill;
    st.indent = 0;
    st.laterIndent = 0;
    indentMode(p.firstIndent, st.indentMode, st.indent);
    indentMode(p.laterIndent, st.laterIndentMode, st.laterIndent);
    if (!text.empty() || stackedCount > 0) {
        emitHeaderLines(cb);
        if (st.pendingBlankLines >= 0) emitBlankLines(st.pendingBlankLines, cb);
        st.pendingBlankLines = -1;
        wrapTextRun(text, attr, cb);
    }
}

void Formatter::flushParagraph(OutputCallback& cb) { beginTextRun({}, textAttr(), nullptr, 0, cb); }

void Formatter::appendHeaderBlanks(int count, std::uint8_t attr) {
    if (count > 0) buildHeaderBuffer(std::string(static_cast<std::size_t>(count), ' '), attr);
}

void Formatter::startHeading(OutputCallback& cb) {
    PARADEF& p = paraDef();
    FormatterState& st = *state_;
    LineBuffer& h = header_.line;
    header_.laidOut = 0;
    h.used = 0;
    h.extra.clear();
    // Made longer only for the run-in heading that needed it.
    if (h.capacity() > HeaderBuffer::kCells) h.cells.resize(HeaderBuffer::kCells);

    st.pendingBlankLines = std::max(st.pendingBlankLines, p.blankBeforeHeading);
    if (st.pendingBlankLines > -1) emitBlankLines(st.pendingBlankLines, cb);
    st.pendingBlankLines = -1;

    const bool runInText = p.runInText.has_value();
    int gap = 0;
    if (p.numberText) {
        const std::uint8_t a = (runInText && p.numberAttr == p.headingAttr) ? kHeadingMark : p.numberAttr;
        buildHeaderBuffer(*p.numberText, a);
        gap = p.numberGap;
    }
    if (p.titleText) {
        const std::uint8_t ta = (runInText && p.titleAttr == p.headingAttr) ? kHeadingMark : p.titleAttr;
        appendHeaderBlanks(gap, (p.numberText && p.numberAttr == p.titleAttr) ? ta : kPadAttr);
        buildHeaderBuffer(*p.titleText, ta);
        if (p.titleBlankLines > 0) emitBlankLines(p.titleBlankLines - 1, cb);
        gap = p.titleGap;
    }
    int trailingGap = 0;
    if (runInText || p.runInCells) {
        appendHeaderBlanks(gap, (p.titleText && p.titleAttr == p.headingAttr) ? kHeadingMark : kPadAttr);
        if (p.runInCells) {
            const LineBuffer& cells = *p.runInCells;
            const int count = std::clamp(cells.used, 0, cells.capacity());
            // A run-in rendered apart on a line longer than the header's
            // (a long term) makes the header as long: none of it is cut.
            // Room stays for the gap after it.
            constexpr int kGapRoom = 16;
            if (cells.capacity() > LineBuffer::kPrivateCells && h.used + count + kGapRoom > h.capacity())
                h.cells.resize(static_cast<std::size_t>(h.used + count + kGapRoom), Cell{});
            int pos = 0;
            if (!placeRun(&cells.extra, count, 1, cells.cells.data(), pos, count - 1, h, h.capacity(), false)) {
                log("buildHeaderBuffer: Header buffer overflow!");
            }
        } else {
            buildHeaderBuffer(*p.runInText, kHeadingMark);
        }
        trailingGap = p.runInGap > 0 ? p.runInGap : 0;
    }
    st.pendingBlankLines = p.blankAfterHeading;
    if (st.pendingBlankLines == -1) appendHeaderBlanks(trailingGap, kPadAttr);

    p.runInText.reset();
    p.titleText.reset();
    p.numberText.reset();
    p.headingPending = 0;

    st.headingResume = 0;
    st.underlineLines = p.underlineLines;
    st.underlineToEnd = p.underlineToEnd;
    st.headingLeftMargin = st.leftMargin;
    st.headingWidth = st.lineWidth - st.rightMargin - st.leftMargin;
    if (p.headingIndent == -1) {
        st.headingCentred = 1;
        st.headingIndent = 0;
    } else {
        st.headingCentred = 0;
        st.headingIndent = p.headingIndent;
    }
    st.headingFill = p.headingFill;
    st.tabColumn = p.runInGap < 0 ? -p.runInGap : 0;
}

void Formatter::buildHeaderBuffer(std::string_view text, std::uint8_t attr) {
    if (text.empty()) return;
    PackedRun run(runCells_, runCellsLent_, text, attr);
    LineBuffer& h = header_.line;
    int p = 0;
    const int d = h.used;
    int limit = h.capacity() - 1;
    const int whole = fitCells(run.cells(), p, static_cast<int>(text.size()) - 1, h.cells.data(), d, limit, false);
    h.used += limit - d + 1;
    if (!whole) {
        log("buildHeaderBuffer: Header buffer overflow!");
        const std::string_view shown = text.substr(0, text.find('\0'));
        log("        data from: " + std::string(shown) + "<end>");
    }
}

void Formatter::layOutHeading(OutputCallback& cb) {
    FormatterState& st = *state_;
    LineBuffer& h = header_.line;
    int pos = st.headingResume;
    const int last = h.used - 1;
    for (;;) {
        LineBuffer& line = *line_;
        const int cap = line.capacity();
        ++header_.laidOut;
        const int room = boundRoom(st.tabColumn ? st.tabColumn : st.headingWidth - st.headingIndent, line,
                                   "emitHeaderLines");
        int limit = room - 1;
        bool done = fitCells(h.cells.data(), pos, last, line.cells.data(), 0, limit, true) == 1;
        const int written = limit + 1;
        line.used = std::min(line.used + written, cap);
        if (!done) {
            while (pos <= last && h.cells[static_cast<std::size_t>(pos)].ch == kBlank) ++pos;
            done = pos > last;
        }

        const bool underline = st.underlineLines == 1 || (st.underlineLines == 0 && header_.laidOut == 1) ||
                               (st.underlineLines == 2 && done);
        if (underline) {
            bool on = false;
            for (int i = 0; i < written; ++i) {
                Cell& c = line.cells[static_cast<std::size_t>(i)];
                if (c.attr == kHeadingMark) {
                    c.attr = kUnderline;
                    on = true;
                } else if (on && st.underlineToEnd == 1) {
                    c.attr = kUnderline;
                }
            }
            if (on && st.underlineToEnd == 1) {
                while (line.used < room) line.cells[static_cast<std::size_t>(line.used++)] = Cell{kFiller, kUnderline};
            }
        }

        mergeStacked(h.extra, written, 1, line.extra, 0);

        if (st.headingCentred) {
            const int r = st.tabColumn ? st.tabColumn : st.headingWidth;
            st.startColumn = kTextOrigin - (r - line.used) / 2 - st.headingLeftMargin;
        } else {
            st.startColumn = kTextOrigin - st.headingIndent - st.headingLeftMargin;
        }

        if (!st.tabColumn && !st.headingCentred) {
            st.fillChar = st.headingFill;  // a leader to the line end, drawn by flushLines
        } else {
            st.fillChar = kBlank;
            if (st.headingFill != kBlank) {
                const int g = (st.headingCentred ? kTextOrigin - st.headingLeftMargin - st.startColumn
                                                 : st.tabColumn - st.headingIndent) -
                              line.used;
                if (g > 0) {
                    // The cell right after the heading keeps its blank, and the
                    // used count grows by g: the fill ends inside it, so no fill
                    // cell is left past the used part for a later line to show.
                    const Cell fill{static_cast<std::uint8_t>(st.headingFill), kPadAttr};
                    for (int i = 1; i < g && line.used + i < cap; ++i) {
                        line.cells[static_cast<std::size_t>(line.used + i)] = fill;
                    }
                    if (line.used + g > cap) {
                        log(formatText("WARNING: emitHeaderLines - heading fill of %d cells cut at the line end.", g));
                    }
                    line.used = std::min(line.used + g, cap);
                }
            }
        }

        if (done) break;
        if (!st.tabColumn) {
            flushLines(cb, 0);
            continue;
        }
        // The rest of the heading goes beside the following body lines.
        st.headingResume = pos;
        return;
    }
    h.used = 0;
    h.extra.clear();
    header_.laidOut = 0;
    st.headingResume = 0;
    if (st.pendingBlankLines == -1) st.indentMode = 0;
}

// The room the text of the current line may take, before bounding.
[[gnu::always_inline]] inline int Formatter::wantedRoom() const {
    const FormatterState& st = *state_;
    int wanted = st.tabColumn ? st.lineWidth - st.rightMargin - st.leftMargin
                              : st.lineWidth - st.indent - st.rightMargin - st.leftMargin;
    if (!st.tabColumn && st.indentMode != 1 && line_->used > 0) {
        // A line begun by a heading set further in than the text's
        // indent (a definition list's term at 2, its text from 0) has
        // that much less room: the text still ends within the line.
        const int lead = kTextOrigin - st.leftMargin - st.startColumn;
        if (lead > st.indent) wanted = std::min(wanted, st.lineWidth - lead - st.rightMargin - st.leftMargin);
    }
    return wanted;
}

// The loop below for the run that fits whole on the line it starts on,
// with no tab column, centring, line-break mark or filler at the seam:
// most runs of short texts.  False, with nothing changed, for any other run.
bool Formatter::placeWholeRun(std::string_view text, std::uint8_t attr) {
    FormatterState& st = *state_;
    LineBuffer& line = *line_;
    const int cap = line.capacity();
    // A run longer than the room left is the loop's at once.
    if (static_cast<int>(text.size()) > cap - line.used || st.tabColumn != 0 || st.indentMode == 1) return false;
    const int last = static_cast<int>(text.size()) - 1;
    const auto ch = [&](int i) { return static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]); };
    const int wanted = wantedRoom();
    int p = 0;
    int used = line.used;
    bool seamBlank = false;
    if (used == 0) {
        p = lineTextStart(ch, p, last);
        if (p > last) return false;
    } else {
        const std::uint8_t c = ch(0);
        const std::uint8_t lastCh = line.cells[static_cast<std::size_t>(used - 1)].ch;
        if (c == kLineBreak || c == kFiller || lastCh == kFiller) return false;
        seamBlank = seamTakesBlank(lastCh, c, used) && used < cap;
        used += seamBlank ? 1 : 0;
    }
    if (wanted < 1 || wanted > cap) return false;  // the loop bounds it and says so
    const int n = last - p + 1;
    if (n > std::min(wanted, cap) - used) return false;
    if (line.used == 0) {
        st.startColumn = kTextOrigin - st.indent - st.leftMargin;
        st.fillChar = st.firstFill;
    }
    if (seamBlank) line.cells[static_cast<std::size_t>(line.used++)] = Cell{kBlank, kTextAttr};
    packCellsInline(line.cells.data() + line.used, text.data() + p, attr, n);
    line.used += n;
    return true;
}

void Formatter::wrapTextRun(std::string_view text, std::uint8_t attr, OutputCallback& cb) {
    if (text.empty() || placeWholeRun(text, attr)) return;
    PackedRun run(runCells_, runCellsLent_, text, attr);
    std::vector<Cell> joined;  // a word carried over from the line, with the run
    int p = 0;
    int last = static_cast<int>(text.size()) - 1;
    for (;;) {
        FormatterState& st = *state_;
        LineBuffer& line = *line_;
        const int cap = line.capacity();
        if (line.used == 0) {
            st.startColumn = kTextOrigin - st.indent - st.leftMargin;
            st.fillChar = st.firstFill;
            p = lineTextStart([&](int i) { return run.ch(i); }, p, last);
        } else if (p <= last) {
            if (joinRun(run.ch(p), p, last) == 1) {
                if (p + 1 <= last && isNoLineStart(run.ch(p + 1))) {
                    ++p;
                } else {
                    run.cells()[p].ch = kBlank;
                }
            }
            if (st.tabColumn) {
                for (int i = line.used - 1; i >= 0 && line.cells[static_cast<std::size_t>(i)].ch == kFiller; --i) {
                    line.cells[static_cast<std::size_t>(i)].ch = kBlank;
                }
                if (line.used < st.indent) {
                    const int to = std::min(st.indent, cap);
                    if (to != st.indent) log(formatText("WARNING: wrapTextRun - indent %d beyond the line, set to %d.", st.indent, to));
                    fillCells(line.cells.data() + line.used, kBlank, kPadAttr, to - line.used);
                    line.used = to;
                }
                if (line.used == st.indent) {
                    while (p <= last && isBreakBlank(run.ch(p))) ++p;
                }
            }
        }

        const int room = boundRoom(wantedRoom(), line, "wrapTextRun");

        // A word split across runs moves to the next line whole.
        if (line.used > 0 && p <= last && last - p + 1 > room - line.used &&
            !isBreakBlank(line.cells[static_cast<std::size_t>(line.used - 1)].ch) &&
            !isBreakBlank(run.ch(p))) {
            int w = 0;
            while (p + w <= last && !isBreakBlank(run.ch(p + w))) ++w;
            if (line.used + w > room) {
                int k = line.used;
                while (k > 0 && !isBreakBlank(line.cells[static_cast<std::size_t>(k - 1)].ch)) --k;
                std::vector<Cell> both(line.cells.begin() + k, line.cells.begin() + line.used);
                both.insert(both.end(), run.cells() + p, run.cells() + last + 1);
                shrinkLine(line, k);
                joined = std::move(both);
                run.use(joined.data());
                p = 0;
                last = static_cast<int>(joined.size()) - 1;
            }
        }

        // Cut a word only on a line less than 60 % full.
        const bool cut = 2 * room < 5 * (room - line.used);
        int usedUp = 1;
        if (p <= last && last - p + 1 <= std::min(room, cap) - line.used) {
            // The rest fits whole: what fitCells would do, without the search for a break.
            Cell* const to = line.cells.data() + line.used;
            const int n = last - p + 1;
            if (run.packed()) {
                copyCellsApart(to, run.cells() + p, n);
            } else {
                packCellsInline(to, text.data() + p, attr, n);
            }
            line.used += n;
            p = last + 1;
        } else {
            usedUp = placeRun(nullptr, 0, 0, run.cells(), p, last, line, room, cut);
        }
        if (st.indentMode == 1) {
            st.startColumn = kTextOrigin - (st.lineWidth - st.rightMargin - st.leftMargin - line.used) / 2 - st.leftMargin;
        }
        if (usedUp) return;

        flushLines(cb, 0);
        st.lineCode = st.laterLineCode;
        st.indent = st.laterIndent;
        st.indentMode = st.laterIndentMode;
        st.firstFill = st.laterFill;
        st.rightMargin = st.laterRightMargin;
        emitHeaderLines(cb);
    }
}

int Formatter::joinRun(std::uint8_t c, int& p, int last) {
    LineBuffer& line = *line_;
    if (line.used == 0) return 0;
    int r = 0;
    if (c == kLineBreak) {
        r = 1;
        if (isJoin(line.cells[static_cast<std::size_t>(line.used - 1)].ch) && p < last) {
            ++p;
            r = 0;
        }
    } else if (c == kFiller) {
        stripFillers(line);
        if (p < last) ++p;
        return 0;
    }
    const std::uint8_t lastCh = line.cells[static_cast<std::size_t>(line.used - 1)].ch;
    if (lastCh == kFiller) {
        stripFillers(line);
        return r;
    }
    if (r == 1 || !seamTakesBlank(lastCh, c, line.used)) return r;
    if (line.used < line.capacity()) line.cells[static_cast<std::size_t>(line.used++)] = Cell{kBlank, kTextAttr};
    return 0;
}

int Formatter::placeRun(const ExtraLines* stacked, int stackedCount, int merge, const Cell* run, int& p, int last,
                        LineBuffer& target, int room, bool cut) {
    int placed = 0;
    int result = 1;
    const int cap = target.capacity();
    if (p <= last) {
        int limit = std::min(room, cap) - 1;
        result = fitCells(run, p, last, target.cells.data(), target.used, limit, cut);
        placed = limit - target.used + 1;
    }
    if (stacked) {
        mergeStacked(*stacked, stackedCount, merge, target.extra, target.used);
        if (stackedCount > placed) {
            // Room the stacked lines need beside cells that did not fit stays blank.
            const int to = std::min(target.used + stackedCount, cap);
            fillCells(target.cells.data() + target.used + placed, kBlank, kPadAttr, to - target.used - placed);
            placed = to - target.used;
        }
    }
    target.used = std::min(target.used + placed, cap);
    return result;
}

void Formatter::emitStackedLine(OutputCallback& cb, const ExtraLines& extra, int index, int start, int endFlag) {
    const auto& chars = extra.lines[static_cast<std::size_t>(index)];
    int n = ExtraLines::kLineChars;
    while (n > 0 && isBreakBlank(chars[static_cast<std::size_t>(n - 1)])) --n;
    for (int i = 0; i < n; ++i) out_[static_cast<std::size_t>(kTextOrigin + i)] = Cell{chars[static_cast<std::size_t>(i)], kTextAttr};
    cb.formattedLine(state_->lineCode, out_, start, std::max(n + kTextOrigin - start, 0), endFlag);
}

void Formatter::flushUsedLine(OutputCallback& cb, int endFlag) {
    FormatterState& st = *state_;
    LineBuffer& line = *line_;
    const int start = boundColumn(st.startColumn, "flushLines");
    ExtraLines& extra = line.extra;
    extra.count = std::clamp(extra.count, 0, ExtraLines::kMaxLines);
    extra.above = std::clamp(extra.above, 0, extra.count);
    const bool leader = st.fillChar != kBlank && st.fillChar != 0;

    if (extra.count == 0 && !leader && line.capacity() >= kLineCells) {
        // The common line: blanks up to the text origin, then the line's
        // cells.  Offered as such first, without building the output line.
        int t = kTextOrigin + std::min(line.used, kLineCells) - 1;
        const int low = std::max(start, kTextOrigin);
        while (t >= low && isBreakBlank(line.cells[static_cast<std::size_t>(t - kTextOrigin)].ch)) --t;
        if (t < kTextOrigin && t >= start) t = start - 1;  // blank from the start
        const int length = std::max(t - start + 1, 0);
        const int blanks = std::clamp(kTextOrigin - start, 0, length);
        const std::span<const Cell> text(line.cells.data() + std::max(start - kTextOrigin, 0),
                                         static_cast<std::size_t>(length - blanks));
        if (cb.formattedText(st.lineCode, blanks, text, endFlag)) {
            line.clearUsed();
            return;
        }
    }

    out_.fill(Cell{});
    for (int i = extra.count - 1; i >= extra.below(); --i) emitStackedLine(cb, extra, i, start, endFlag);

    if (line.capacity() >= kLineCells) {
        std::memcpy(static_cast<void*>(out_.data() + kTextOrigin), line.cells.data(), kLineCells * sizeof(Cell));  // fixed size: inline
    } else {
        copyCells(out_.data() + kTextOrigin, line.cells.data(), line.capacity());
    }
    int length = 0;
    if (leader) {
        const Cell fill{static_cast<std::uint8_t>(st.fillChar), kTextAttr};
        for (int i = std::max(st.leftMargin + st.startColumn, 0); i <= kTextOrigin - 2; ++i) out_[static_cast<std::size_t>(i)] = fill;
        int e = st.startColumn + st.lineWidth - st.rightMargin - 1;
        if (e > kOutputCells - 1) {
            log(formatText("WARNING: flushLines - leader end %d beyond the output line, set to %d.", e, kOutputCells - 1));
            e = kOutputCells - 1;
        }
        int t = e;
        while (t >= start && isBreakBlank(out_[static_cast<std::size_t>(t)].ch)) --t;
        // One blank stays after the text.
        for (int i = std::max(t + 2, 0); i <= e; ++i) out_[static_cast<std::size_t>(i)] = fill;
        length = e - start + 1;
    } else {
        // Past the used cells the running and private lines are blank.
        int t = line.capacity() >= kLineCells ? kTextOrigin + std::min(line.used, kLineCells) - 1 : kOutputCells - 1;
        while (t >= start && isBreakBlank(out_[static_cast<std::size_t>(t)].ch)) --t;
        length = t - start + 1;
    }
    cb.formattedLine(st.lineCode, out_, start, std::max(length, 0), endFlag);

    for (int i = extra.below() - 1; i >= 0; --i) {
        if (leader) fillCells(out_.data(), kBlank, kTextAttr, kTextOrigin);
        emitStackedLine(cb, extra, i, start, endFlag);
    }

    line.clearUsed();
}

void Formatter::emitBlankLines(int count, OutputCallback& cb) {
    const FormatterState& st = *state_;
    const int k = (st.tabColumn != 0 && st.tabColumn == line_->used) ? 2 : 1;
    flushLines(cb, 1);
    for (int i = 0; i < count - k + 1; ++i) {
        emitHeaderLines(cb);
        if (line_->used == 0) {
            cb.formattedLine(0, out_, 0, 0, 1);
        } else {
            flushLines(cb, 1);
        }
    }
    emitHeaderLines(cb);
}

void Formatter::endParagraph(OutputCallback& cb) {
    startParagraph(cb);
    FormatterState& st = *state_;
    if (st.paragraphMode) st.newParagraph = 0;
    st.pendingBlankLines = -1;
    if (st.paragraphMode) flushLines(cb, 1);
}

void Formatter::separateParagraph(OutputCallback& cb) {
    startParagraph(cb);
    FormatterState& st = *state_;
    st.newParagraph = 0;
    st.pendingBlankLines = std::max(st.pendingBlankLines, 1);
    emitHeaderLines(cb);
    emitBlankLines(st.pendingBlankLines, cb);
    st.pendingBlankLines = -1;
}

Formatter::Apart Formatter::beginApart(LineBuffer& privateLine, FormatterState& privateState, OutputCallback& cb) {
    const Apart apart{state_, line_, header_.line.used};
    state_ = &privateState;
    line_ = &privateLine;
    header_.line.used = 0;
    privateLine.clearUsed();

    endParagraph(cb);
    pushParaDef();
    paraDef().leftMargin = 0;
    privateState.lineWidth = privateLine.capacity();  // 640, or longer for a table entry
    privateState.paragraphMode = 0;
    return apart;
}

void Formatter::endApart(const Apart& apart, OutputCallback& cb) {
    endParagraph(cb);
    popParaDef();

    state_ = apart.state;
    line_ = apart.line;
    header_.line.used = apart.headerUsed;
}

Formatter& formatter() {
    static Formatter* const instance = [] {
        static Formatter f;
        f.setLog(&outputWriters());
        return &f;
    }();
    return *instance;
}
