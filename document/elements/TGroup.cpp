/*
 * Lays out one table group and sends it to the formatted or the flat output. The constructor
 * collects column and span records beside their elements and hands the parts the shared natural
 * widths. On output, outputGroup saves the column records, lets computeColumnWidths settle widths,
 * gap and indents, and fills byPosition_ from them. It then goes through the rows: an entry is
 * rendered or taken as direct text, wrapped into its column on the row lines, and the finished
 * lines go to the callback. The order matters, since extents are worked out from the widths and
 * gap just computed.
 */
#include "document/elements/TGroup.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/FormatText.h"
#include "document/elements/CalsAttributes.h"
#include "document/elements/ColSpec.h"
#include "document/elements/SpanSpec.h"
#include "document/elements/TEntry.h"
#include "document/elements/TPart.h"
#include "document/elements/TRow.h"
#include "document/elements/Text.h"
#include "document/formatter/Formatter.h"
#include "document/formatter/LineBuffer.h"
#include "document/formatter/RenderApart.h"
#include "document/formatter/TableRowLines.h"
#include "document/lexer/ByteScan.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/OutputCallback.h"
#include "document/output/OutputWriters.h"
#include "document/output/PlainOptions.h"
#include "document/parser/SGMLParser.h"

namespace {

// The column alignment that gives way to the group's in computeColumnWidths.
constexpr int kNoAlignment = 5;
constexpr int kMinWidth = 8;       // columns are first reduced down to this width
constexpr int kLastMinWidth = 5;
constexpr int kNoWidth = 9999;
constexpr char kDetailMark[] = "\xCD\xCD\xCD";

// Bounds the retries in outputGroup, which make the line four times longer at each step.
constexpr int kMaxEntryCells = 1 << 22;  // an entry's text rendered on one line, at most

void logLine(const std::string& line) { outputWriters().logLine(line); }

// A formatted log line, formatted only when the log goes somewhere: the
// notes on column widths come with every table output.
template <class... Args>
void logFormatted(const char* fmt, Args... args) {
    if (outputWriters().logging()) logLine(formatText(fmt, args...));
}

// Drops the lines of a rendering apart, as plainOptions does, and notes
// whether one of them was broken by wrapping: the text did not fit the line.
class WrapWatch : public PlainOptions {
public:
    // An end flag of 0 is taken as a line broken by wrapping. The flag is not cleared here, so a
    // caller that renders again has to reset `wrapped` first.
    int formattedLine(int, std::span<const Cell>, int, int, int endFlag) override {
        if (endFlag == 0) wrapped = true;
        return 1;
    }
    bool wrapped = false;
};

// The length of a row line without its trailing blanks: a line is mostly
// blank past its last column, so the blanks are passed eight at a time.
std::size_t withoutTrailingBlanks(std::string_view chars) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    std::size_t n = chars.size();
    while (n >= 8) {
        std::uint64_t word;
        std::memcpy(&word, chars.data() + n - 8, 8);
        // With "ABCDEF" and four blanks, n is 10 and the word holds "CDEF" and the blanks. The
        // four blanks leave 32 zero bits at the top and 'F' one more; 33 / 8 is 4, so the result
        // is 6. On a big-endian machine the byte loop below does the work.
        if (const std::uint64_t other = word ^ kBlanks) {
            // The last byte that is not a blank is the highest one set.
            if constexpr (std::endian::native == std::endian::little) return n - std::countl_zero(other) / 8;
            break;
        }
        n -= 8;
    }
    while (n > 0 && chars[n - 1] == ' ') --n;
    return n;
}

// The last break blank in chars[lo..hi] (lo at least 1), -1 when none;
// chars[0..max(hi, 15)] may be read.  Sixteen characters a step from the
// end: a word is seldom longer, so the first step mostly finds one.
int lastBreakBlank(const char* chars, int lo, int hi) {
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(static_cast<char>(cellchar::kBlank));
    const __m128i hard = _mm_set1_epi8(static_cast<char>(cellchar::kHardBlank));
    while (hi >= lo) {
        const int w = std::max(hi - 15, 0);
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + w));
        // One bit per character, bit 0 for chars[w]. Near the start of the text w is held at 0, so
        // the step also reads characters past hi; the masks below take those out again, as well as
        // those before lo.
        auto m = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, hard))));
        // Only the bits of lo..hi count.
        m &= (2u << (hi - w)) - 1u;
        m &= ~0u << std::max(lo - w, 0);
        // The highest bit left is the last blank: with w = 5 and bit 9 on top, countl_zero gives
        // 22 and the result is 5 + 31 - 22 = 14.
        if (m != 0) return w + 31 - std::countl_zero(m);
        if (w == 0) break;
        hi = w - 1;
    }
    return -1;
#else
    for (int j = hi; j >= lo; --j)
        if (isBreakBlank(static_cast<std::uint8_t>(chars[j]))) return j;
    return -1;
#endif
}

// Where a line of `room` characters taken from chars[p..last] ends, cut at
// the last blank that fits or, without one, at the room (as wrapCells
// does on cells).
int wrapEnd(const char* chars, int p, int last, int room) {
    // For "alpha beta gamma" and a room of 8, e is 7 and chars[8] is inside "beta", so the cut
    // falls on the blank at 5. With a room of 5 the blank at 5 directly follows e, and "alpha"
    // fills the line exactly. A word longer than the room is cut at e.
    if (last - p + 1 <= room) return last;
    const int e = p + room - 1;  // the text goes on past e
    if (isBreakBlank(static_cast<std::uint8_t>(chars[e + 1]))) return e;
    int j = -1;
    // The wide search may read the first sixteen characters, so it is used just when the text has
    // that many. Both searches start after p, which leaves at least one character on the line.
    if (last >= 15) {
        j = lastBreakBlank(chars, p + 1, e);
    } else {
        for (int i = e; i > p && j < 0; --i)
            if (isBreakBlank(static_cast<std::uint8_t>(chars[i]))) j = i;
    }
    return j >= 0 ? j : e;
}

// Row lines kept from one table to the next, so that a table's lines are
// not allocated anew each time; a table inside an entry being laid out
// takes lines of its own.  Lines are given back at the end of the output.
class SpareRowLines {
public:
    // Takes lines out of the pool rather than sharing them, so a nested table finds the pool
    // without the lines its outer table is filling. The pool is per thread and needs no lock.
    SpareRowLines() {
        std::vector<std::unique_ptr<TableRowLines>>& spare = pool();
        if (!spare.empty()) {
            lines_ = std::move(spare.back());
            spare.pop_back();
        } else {
            lines_ = std::make_unique<TableRowLines>();
        }
    }
    ~SpareRowLines() {
        std::vector<std::unique_ptr<TableRowLines>>& spare = pool();
        if (spare.size() >= kMaxSpare) return;
        // Reset before going back, so the next table does not meet old text. With four spares
        // already in the pool the lines are freed instead.
        lines_->reset();
        spare.push_back(std::move(lines_));
    }
    SpareRowLines(const SpareRowLines&) = delete;
    SpareRowLines& operator=(const SpareRowLines&) = delete;

    TableRowLines& lines() { return *lines_; }

private:
    static constexpr std::size_t kMaxSpare = 4;
    static std::vector<std::unique_ptr<TableRowLines>>& pool() {
        thread_local std::vector<std::unique_ptr<TableRowLines>> spare;
        return spare;
    }
    std::unique_ptr<TableRowLines> lines_;
};

// n / l rounded to the nearest integer (a remainder above half rounds up).
int quotient(int n, int l) {
    // quotient(7, 4) is 2, as the remainder 3 is above 2; quotient(6, 4) is 1, as a remainder of
    // exactly half rounds down. A divisor of zero or less gives 0.
    if (l <= 0) return 0;
    int q = n / l;
    if (n % l > l / 2) ++q;
    return std::max(q, 0);
}

int sumWidths(const std::vector<int>& widths, int gap) {
    // Starts at minus one gap because there is one gap fewer than columns: widths 10, 20 and 30
    // with a gap of 2 give 64. No columns at all give -gap.
    int w = -gap;
    for (int n : widths) w += n + gap;
    return w;
}

}  // namespace

// ---------------------------------------------------------------- reading

TGroup::TGroup(int tagNumber, Tag* parent) : Tag(tagNumber, parent, false, BaseOnly{}) {
    if (!attributes_.empty()) {
        groupSpec_.emplace();
        decodeGroupSpec();
    }
    // Colspecs and spanspecs are kept twice: the record for the layout and the element for
    // writeSgmlTo. Past kMaxSpecs the record is dropped with a warning, but the element is still
    // kept, so the SGML written stays complete.
    readChildrenWith([this](int number) -> int {
        switch (number) {
        case tagnum::kColspec: {
            auto spec = std::make_unique<ColSpec>(number);
            if (colSpecCount() < kMaxSpecs) {
                columns_.push_back(spec->columnRecord());
                // A column without a number takes the colspec count, read after its record was
                // added.
                if (columns_.back().number == 0) columns_.back().number = colSpecCount();
            } else {
                logFormatted("WARNING: TGroup::TGroup - More than %d colspecs, the others are not used.",
                                   kMaxSpecs);
            }
            colSpecs_.append(std::move(spec));
            return 0;
        }
        case tagnum::kSpanspec: {
            auto spec = std::make_unique<SpanSpec>(number);
            if (spanSpecCount() < kMaxSpecs) {
                spans_.push_back(spec->spanRecord());
            } else {
                logFormatted("WARNING: TGroup::TGroup - More than %d spanspecs, the others are not used.",
                                   kMaxSpecs);
            }
            spanSpecs_.append(std::move(spec));
            return 0;
        }
        case tagnum::kThead:
        case tagnum::kTbody:
        case tagnum::kTfoot: {
            // The part is given widths_ by the group; computeColumnWidths later reads the natural
            // widths from there. The plain pointer is taken first because the move below empties
            // `part`.
            auto part = std::make_unique<TPart>(number, enclosingPara_, widths_);
            Tag* kept = part.get();
            appendChild(std::move(part));
            addChildCounts(kept);
            return 1;
        }
        default:
            logFormatted("Warning - TGroup::TGroup - Unexpected child tag %d", number);
            return 0;
        }
    });

    if (groupSpec_ && groupSpec_->columns > kMaxSpecs) {
        logFormatted("WARNING: TGroup::TGroup - COLS=%d above %d, %d columns laid out.", groupSpec_->columns,
                           kMaxSpecs, kMaxSpecs);
    }
    // Gives every counted column a record: with three colspecs and COLS=5, columns 4 and 5 are
    // added. The layout indexes columns_ by column number and relies on this.
    const int wanted = columnCount();
    for (int c = colSpecCount() + 1; c <= wanted; ++c) {
        ColumnRecord missing;
        missing.number = c;
        columns_.push_back(missing);
        logFormatted("Warning - TGroup::TGroup - Initialising missing colspec %d", c);
    }
}

TGroup::~TGroup() = default;

void TGroup::decodeGroupSpec() {
    if (!groupSpec_) groupSpec_.emplace();
    GroupSpec& s = *groupSpec_;
    // Starts from the defaults, so decoding a second time leaves nothing behind from the first.
    s = GroupSpec{};
    std::string attrName;
    std::string value;
    for (int i = 1; i <= attributeCount(); ++i) {
        getAttribute(i, attributes_, attrName, value);
        // COLS has to match whole, as colsep begins with the same four letters; the same goes for
        // CHAR and charoff.
        if (cals::nameIs(attrName, "COLS")) {
            s.columns = cals::integer(value);
            s.flags |= GroupSpec::kCols;
        } else if (cals::nameStarts(attrName, "TGROU")) {
            s.style = cals::integer(value);
            s.flags |= GroupSpec::kStyle;
            logLine("WARNING: TGroup::decodeGroupSpec - Decoded new attribute 'tgroupstyle'");
        } else if (cals::nameStarts(attrName, "COLSE")) {
            s.columnSeparator = cals::integer(value);
            s.flags |= GroupSpec::kColSep;
        } else if (cals::nameStarts(attrName, "ROWSE")) {
            s.rowSeparator = cals::integer(value);
            s.flags |= GroupSpec::kRowSep;
        } else if (cals::nameStarts(attrName, "ALIGN")) {
            s.alignment = cals::alignment(value, s.alignment);
            s.flags |= GroupSpec::kAlign;
        } else if (cals::nameStarts(attrName, "CHARO")) {
            s.characterOffset = cals::integer(value);
            s.flags |= GroupSpec::kCharOff;
            logLine("WARNING: TGroup::decodeGroupSpec - Decoded new attribute 'charoff'");
        } else if (cals::nameIs(attrName, "CHAR")) {
            s.alignmentCharacter = cals::integer(value);
            s.flags |= GroupSpec::kChar;
            logLine("WARNING: TGroup::decodeGroupSpec - Decoded new attribute 'char'");
        } else {
            logFormatted("SEVR: TGroup::decodeGroupSpec - Unknown attribute '%s'!", attrName.c_str());
        }
    }
}

int TGroup::columnCount() const {
    // The larger of the two counts wins: four colspecs with COLS=2 make 4 columns, three with
    // COLS=5 make 5. The result is at least 1, which computeColumnWidths needs when it divides by
    // it.
    const int specs = std::max(colSpecCount(), 1);
    const int cols = groupSpec_ ? groupSpec_->columns : 1;
    return std::min(std::max(specs, cols), static_cast<int>(kMaxSpecs));
}

// ---------------------------------------------------------------- widths

int TGroup::computeColumnWidths(int language, const std::string& numberText, int fullWidth) {
    language = language == 1 ? 1 : 0;  // natural widths are kept for two languages
    // w starts at -g and grows by width plus gap. If it is still -g after the loop, no column had
    // a width, and the equal widths further down apply.
    int g = gap_;
    int w = -g;
    // The unit of the first column decides how the widths of all columns are read.
    const bool proportional = !columns_.empty() && columns_.front().unit == ColumnRecord::kProportional;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        ColumnRecord& c = columns_[i];
        const int number = static_cast<int>(i) + 1;
        if (c.alignment == kNoAlignment && groupSpec_) c.alignment = groupSpec_->alignment;
        if (proportional) {
            // Proportional numbers count as characters.
            w += c.width + g;
            logFormatted(
                "     Note - col_cnt=%d - increment full_colwidth by: colwidth (%d) + inter_col_space (%d) = %d",
                number, c.width, g, w);
        } else if (c.width > 0) {
            // 72 points become 6 characters, while 11 points become 0 and the column then counts
            // as undeclared. The division changes the record in place, so a second run on the same
            // records would shrink them again; outputGroup restores them for that reason.
            c.width /= 12;  // points to characters
            w += c.width + g;
            logFormatted("     Note - col_cnt=%d - practical full_colwidth: colwidth (%d) + inter_col_space (%d) = %d",
                               number, c.width, g, w);
        }
    }
    if (w != -g) w = widenUndeclaredColumns(language, g);
    const int cols = columnCount();
    logFormatted("   Table number %s: cols=%d width=%d", numberText.c_str(), cols, w);
    int m = kMinWidth;
    const int declared = w;

    if (w > kLineWidth) {
        // From here a table that is too wide drops its declared widths and is fitted by stages,
        // starting from the natural widths: as they are, then reduced in proportion, then capped,
        // then shaved one character at a time. The first stage that fits ends the search.
        const int natural = std::min({colSpecCount(), maxRowEntries(), NaturalWidths::kColumns});
        std::vector<int> n(static_cast<std::size_t>(std::max(natural, 0)));
        for (std::size_t c = 0; c < n.size(); ++c) n[c] = widths_.width(language, static_cast<int>(c) + 1);

        bool fits = false;
        w = sumWidths(n, g);
        if (w <= kLineWidth) {
            logFormatted("      NOTE: set width to %d by summing actual widths.", w);
            fits = true;
        }
        // Every column loses a share in proportion to its width.
        while (!fits && g >= 1) {
            // Reductions add up: a lower m goes on from the widths the previous one left. When
            // even the lowest m fails, the gap shrinks by one and the minimum starts at 8 again.
            for (m = kMinWidth; m >= kLastMinWidth; --m) {
                // The narrowest column still above the minimum sets the scale. For widths 40 and
                // 20 it is 20, so each round takes 2 from the first and 1 from the second: 38 and
                // 19, then 36 and 18.
                int smallest = kNoWidth;
                for (int x : n)
                    if (x > m) smallest = std::min(smallest, x);
                int t = 0;
                while (w > kLineWidth && smallest - t > m) {
                    ++t;
                    // n is left alone during the rounds; r is the whole loss after t rounds, and w
                    // is what the widths would then add up to. As `smallest` is above m at the
                    // start, the first round takes place whenever w is too large, and it also
                    // counts a gap just made smaller.
                    w = -g;
                    bool reduced = false;
                    for (int x : n) {
                        const int r = t * quotient(x, smallest);
                        // A column that would fall below m gives up nothing rather than a part.
                        // The loop after the rounds applies the same test, so the widths stored
                        // agree with the w computed here.
                        const bool takes = r > 0 && x - r >= m;
                        reduced = reduced || takes;
                        w += x + g - (takes ? r : 0);
                    }
                    // Nothing could be taken this round, nor in any later one.
                    if (!reduced) break;
                }
                if (t > 0) {
                    for (int& x : n) {
                        const int r = t * quotient(x, smallest);
                        if (x - r >= m) x -= r;
                    }
                }
                if (w <= kLineWidth) {
                    if (g == 2 && m == kMinWidth)
                        logFormatted("      NOTE: set width to %d by reducing actual widths.", w);
                    else
                        logFormatted("      NOTE: set width to %d by reducing actual widths, min=%d col_space=%d.",
                                           w, m, g);
                    fits = true;
                    break;
                }
            }
            if (!fits) --g;
        }
        if (!fits) {
            // The loop above ends with a gap of 0, so the gap goes back to 1 before the columns
            // are capped at 8, 7, 6 and 5. Wide columns now lose more than their share, while
            // those under the cap keep their width.
            g = 1;
            for (m = kMinWidth; m >= kLastMinWidth; --m) {
                for (int& x : n) x = std::min(x, m);
                w = sumWidths(n, g);
                if (w <= kLineWidth) {
                    logFormatted("      NOTE: set width to %d by reducing actual widths to 5 disproportionately, "
                                       "min=%d col_space=%d.",
                                       w, m, g);
                    fits = true;
                    break;
                }
            }
        }
        if (!fits) {
            // The cap has left no column wider than 5. As h falls, a column of 5 goes to 4, 3, 2
            // and 1, while one of 3 is first touched at h = 3, so the narrow columns are spared
            // longest.
            for (int h = kLastMinWidth; h >= 2; --h) {
                for (int& x : n)
                    if (x >= h) --x;
                w = sumWidths(n, g);
                if (w <= kLineWidth) {
                    logFormatted("      NOTE: set width to %d by reducing actual widths to 2 disproportionately, "
                                       "min=%d col_space=%d.",
                                       w, h, g);
                    fits = true;
                    break;
                }
            }
        }
        if (fits) {
            // The widths are now characters, and the unit is changed to match. The caller's saved
            // records undo this after the output.
            for (std::size_t c = 0; c < n.size() && c < columns_.size(); ++c) {
                columns_[c].width = n[c];
                columns_[c].unit = ColumnRecord::kProportional;
            }
        } else {
            // The declared width is above kLineWidth, and outputGroup stops on that.
            w = declared;  // the group will not be output
        }
    }

    // Placement in the table's paragraph definition.
    PARADEF& p = formatter().paraDef();
    if (cols > 2 && p.firstIndent > 26) p.firstIndent = 26;
    const int available = kLineWidth - p.rightMargin - p.leftMargin - p.firstIndent;
    if (w == -g) {
        // e is a column with its gap. With 78 characters available, a gap of 2 and 3 columns, e is
        // 26: columns of 24 and a table of 76. The floor m + g can make many columns too wide
        // together, so the next loop narrows them until they fit the line or are one character
        // wide.
        int e = std::max(((fullWidth ? kLineWidth : available) + g) / cols, m + g);
        while (cols * e - g > kLineWidth && e - g > 1) --e;
        w = cols * e - g;
        for (ColumnRecord& c : columns_) c.width = e - g;
        logFormatted("     Note - equal widths: full_colwidth=%d colwidth=%d", w, e - g);
    } else if (available - w > 0) {
        // Half of the spare room goes to the left: 70 available and a table of 50 move both
        // indents by 10.
        p.firstIndent += (available - w) / 2;
        p.laterIndent += (available - w) / 2;
        logFormatted("     Note - centre widths: fmt_firstline=%d fmt_otherline=%d", p.firstIndent, p.laterIndent);
    }
    if (w > available) {
        // A table wider than the room moves left by the excess, though not past 0: an indent of 10
        // with 4 characters too many becomes 6.
        p.firstIndent = std::max(0, p.firstIndent - (w - available));
        p.laterIndent = p.firstIndent;
    }
    // Kept for columnExtent, which has to place the columns with the gap the widths were fitted
    // to.
    gap_ = g;
    return w;
}

// Columns without a width (COLS counts more columns than the colspecs
// declare, or a width below one character) beside columns with one would
// lie outside the table's width: each takes its natural width, within the
// room the declared columns leave (the narrowest first, the others
// sharing the rest).  When no room is left they take their natural widths
// whole and the group is fitted as one that is too wide.  The table width.
int TGroup::widenUndeclaredColumns(int language, int g) {
    int w = -g;
    std::vector<std::size_t> undeclared;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].width > 0) {
            w += columns_[i].width + g;
        } else {
            undeclared.push_back(i);
        }
    }
    if (undeclared.empty()) return w;
    const auto natural = [&](std::size_t i) {
        const int c = static_cast<int>(i) + 1;
        // At least 1, so that a column without any text still gets a place.
        return std::max(c <= NaturalWidths::kColumns ? widths_.width(language, c) : 0, 1);
    };
    // The narrowest go first so that what they do not use passes to the wider ones. The sort is
    // stable, so columns of equal width keep their order.
    std::stable_sort(undeclared.begin(), undeclared.end(),
                     [&](std::size_t a, std::size_t b) { return natural(a) < natural(b); });
    int left = kLineWidth - w - static_cast<int>(undeclared.size()) * g;
    // There is room when one character per undeclared column is left, which keeps left / k at 1 or
    // more in the loop below.
    const bool room = left >= static_cast<int>(undeclared.size());
    int k = static_cast<int>(undeclared.size());
    for (std::size_t i : undeclared) {
        // With 24 characters left and natural widths 4, 10 and 30, the shares are 8, 10 and 10:
        // the columns get 4, 10 and 10 and use the room up exactly.
        const int width = room ? std::min(natural(i), left / k) : natural(i);
        left -= width;
        --k;
        columns_[i].width = width;
        w += width + g;
        logFormatted("     Note - col_cnt=%d - no width declared: colwidth (%d) + inter_col_space (%d) = %d",
                           static_cast<int>(i) + 1, width, g, w);
    }
    return w;
}

// ---------------------------------------------------------------- layout

int TGroup::columnNamed(const std::string& name, bool anyCase, int from) const {
    // Returns the first match at or after `from`. Columns are numbered from 1, so 0 is free to
    // mean that there is none.
    for (int c = std::max(from, 1); c <= colSpecCount(); ++c) {
        const std::string& n = columns_[static_cast<std::size_t>(c - 1)].name;
        if (n.empty()) continue;
        if (anyCase) {
            std::string upper = name;
            for (char& ch : upper) ch = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
            if (cals::nameIs(n, upper)) return c;
        } else if (n == name) {
            return c;
        }
    }
    return 0;
}

void TGroup::columnExtent(int column, int spanWidth, int& start, int& end) const {
    // Start and end count from 1 and both belong to the column. Widths 10 and 20 with a gap of 2
    // put column 2 at 13 to 32. A spanWidth of -1 asks for the column's own width.
    start = 1;
    for (int c = 1; c < column; ++c) start += std::max(columns_[static_cast<std::size_t>(c - 1)].width, 0) + gap_;
    const int width = spanWidth >= 0 ? spanWidth : columns_[static_cast<std::size_t>(column - 1)].width;
    end = start + width - 1;
}

// Inline for the entries of every row: most take their column by position.
[[gnu::always_inline]] inline bool TGroup::entryExtent(int position, const TEntry* entry, int& s, int& e) const {
    if (position >= 1 && position <= kMaxSpecs &&
        (!entry || !(entry->entrySpec().flags & (EntrySpec::kColName | EntrySpec::kSpanName)))) {
        // Filled by outputGroup for the current widths. An end before the start marks a column
        // that needs the full calculation below, with its checks and warnings.
        const std::array<int, 2>& known = byPosition_[static_cast<std::size_t>(position)];
        if (known[1] >= known[0]) {
            s = known[0];
            e = known[1];
            return true;
        }
    }
    return entryExtentNamed(position, entry, s, e);
}

bool TGroup::entryExtentNamed(int position, const TEntry* entry, int& s, int& e) const {
    // The position is the fallback, a column name overrides it, and a span overrides both if its
    // start column is found.
    int column = position;
    int spanWidth = -1;
    if (entry && (entry->entrySpec().flags & EntrySpec::kColName)) {
        const int named = columnNamed(entry->entrySpec().columnName, false, 1);
        if (named > 0) {
            column = named;
        } else {
            logFormatted("WARNING: TGroup::placeEntry - No column named '%s', entry %d placed by its position.",
                               entry->entrySpec().columnName.c_str(), position);
        }
    }
    if (entry && (entry->entrySpec().flags & EntrySpec::kSpanName)) {
        const SpanRecord* span = nullptr;
        // Does not stop at a match, so of several spans with the same name the last one counts.
        for (const SpanRecord& s : spans_)
            if (s.name == entry->entrySpec().spanName) span = &s;
        const int first = span ? columnNamed(span->startColumn, false, 1) : 0;
        if (first > 0) {
            column = first;
            // Searched from the start column on. An end column that is unknown, or lies before the
            // start, lets the span run to the last column.
            int last = columnNamed(span->endColumn, true, first);
            if (last == 0) last = colSpecCount();
            spanWidth = 0;
            for (int c = first; c < last; ++c) spanWidth += columns_[static_cast<std::size_t>(c - 1)].width + 1;
            spanWidth += columns_[static_cast<std::size_t>(last - 1)].width;
        }
    }
    if (column < 1 || column > colSpecCount()) {
        logFormatted("WARNING: TGroup::placeEntry - Entry %d beyond the %d columns, left out.", position,
                           colSpecCount());
        return false;
    }
    int start = 0;
    int end = 0;
    columnExtent(column, spanWidth, start, end);
    // From here on offsets count from 0: an extent of 13 to 32 becomes 12 to 31, both still
    // included.
    s = std::max(start - 1, 0);
    e = end - 1;
    if (s >= TableRowLines::kLineChars) {
        logFormatted("WARNING: TGroup::layEntryLines - Entry at offset %d has no room in the row, left out.", start);
        return false;
    }
    if (e < s) {
        // A column of no width still takes its text, one character wide.
        logFormatted("WARNING: TGroup::layEntryLines - Column of width %d at offset %d laid out 1 wide.",
                           end - start + 1, start);
        e = s;
    }
    if (e >= TableRowLines::kLineChars) {
        logFormatted("WARNING: TGroup::layEntryLines - Entry ends at offset %d, cut at %d.", end,
                           TableRowLines::kLineChars);
        // The text is wrapped to the narrower extent, so cutting the column makes the entry longer
        // and loses none of its text.
        e = TableRowLines::kLineChars - 1;
    }
    return true;
}

void TGroup::placeEntry(int position, const LineBuffer& rendered, const TEntry* entry, TableRowLines& rows) const {
    int s = 0;
    int e = 0;
    if (!entryExtent(position, entry, s, e)) return;
    rows.wrote(e + 1);
    layEntryLines(s, e, rendered, rows);
}

void TGroup::placeEntryText(int position, std::string_view text, const TEntry* entry, TableRowLines& rows) const {
    int s = 0;
    int e = 0;
    if (!entryExtent(position, entry, s, e)) return;
    rows.wrote(e + 1);
    // As layEntryLines on the text's cells, without making them.
    const char* chars = text.data();
    int last = static_cast<int>(text.size()) - 1;
    while (last >= 0 && static_cast<std::uint8_t>(chars[last]) == cellchar::kFiller) --last;
    int row = 0;
    int pos = 0;
    // The body runs at least once, so an entry with nothing to show still takes one line of the
    // row. Blanks at the start of a line are skipped, which also removes the blank the previous
    // line was cut at.
    do {
        std::string* line = rows.line(row);
        while (pos <= last && isBreakBlank(static_cast<std::uint8_t>(chars[pos]))) ++pos;
        if (pos <= last) {
            const int end = wrapEnd(chars, pos, last, e - s + 1);
            bytescan::copyExact(line->data() + s, chars + pos, static_cast<std::size_t>(end - pos + 1));
            rows.wroteLine(row, s + end - pos + 1);
            // Moves past what was copied. Reaching `last` ends the loop; otherwise the next line
            // starts one character after the cut.
            pos = end == last ? last + 1 : std::max(end + 1, pos);
        }
        ++row;
    } while (pos <= last);
}

void TGroup::layEntryLines(int s, int e, const LineBuffer& rendered, TableRowLines& rows) const {
    const Cell* cells = rendered.cells.data();
    // `used` is held to the capacity, so the cells read below stay inside the buffer.
    int last = std::min(rendered.used, rendered.capacity()) - 1;
    while (last >= 0 && cells[last].ch == cellchar::kFiller) --last;

    const ExtraLines& extra = rendered.extra;
    const int stacked = std::clamp(extra.count, 0, ExtraLines::kMaxLines);
    const int above = std::clamp(extra.above, 0, stacked);
    auto stackedChars = [&](int index) {
        const auto& chars = extra.lines[static_cast<std::size_t>(index)];
        return std::string_view(reinterpret_cast<const char*>(chars.data()), ExtraLines::kLineChars);
    };

    // The row grows as long as the entry needs: nothing of it is left out.
    int row = 0;
    // The stacked lines are taken from the highest index down, the first `above` of them before
    // the text. With 5 lines and above = 2 the order is 4, 3, the text, then 2, 1, 0.
    for (int i = stacked - 1; i >= stacked - above; --i) rows.write(row++, s, e, stackedChars(i));

    int pos = 0;
    do {
        std::string* line = rows.line(row);
        while (pos <= last && isBreakBlank(cells[pos].ch)) ++pos;
        if (pos <= last) {
            // An offset from s, not a count: the last cell that may be written. After wrapCells it
            // is read as the last one used, hence the + 1 below.
            int limit = e - s;
            wrapCells(cells, pos, last, line->data() + s, limit, true);
            rows.wroteLine(row, s + limit + 1);
        }
        ++row;
    } while (pos <= last);

    for (int i = stacked - above - 1; i >= 0; --i) rows.write(row++, s, e, stackedChars(i));
}

// ---------------------------------------------------------------- output

void TGroup::outputTo(int language, OutputCallback& cb) {
    Formatter& f = formatter();
    // Read before the push, from the surrounding text's definition, so the table starts from the
    // indent of that text.
    const int indent = std::max(f.paraDef().laterIndent - 1, 0);
    f.endParagraph(cb);
    // computeColumnWidths changes the indents of the current definition. The push keeps that away
    // from the text after the table, and the pop comes after the last endParagraph so that the
    // table is ended under its own definition.
    f.pushParaDef();
    PARADEF& p = f.paraDef();
    p.blankBeforeText = 1;
    p.firstIndent = indent;
    p.laterIndent = indent;
    f.separateParagraph(cb);
    outputTo(language, std::string(), 0, cb);
    f.endParagraph(cb);
    f.popParaDef();
}

void TGroup::flatOutputTo(int language, OutputCallback* first, OutputCallback* second) {
    flatOutputTo(language, std::string(), 0, first, second);
}

void TGroup::outputTo(int language, const std::string& numberText, int fullWidth, OutputCallback& cb) {
    // Pushes no paragraph definition of its own, so the indents changed for the table stay in the
    // current one until the caller pops it.
    outputGroup(language, numberText, fullWidth, &cb, nullptr, nullptr);
}

void TGroup::flatOutputTo(int language, const std::string& numberText, int fullWidth, OutputCallback* first,
                          OutputCallback* second) {
    // With cb null, outputGroup writes its records to first or second without checking again, so
    // one of them must be there.
    if (!first && !second) return;
    outputGroup(language, numberText, fullWidth, nullptr, first, second);
}

void TGroup::outputGroup(int language, const std::string& numberText, int fullWidth, OutputCallback* cb,
                         OutputCallback* first, OutputCallback* second) {
    if (!children_) return;
    // The computation works on the column table in place; every output
    // starts again from the columns as read.
    struct Restore {
        std::vector<ColumnRecord>& columns;
        std::vector<ColumnRecord> saved;
        ~Restore() { columns = std::move(saved); }
    } restore{columns_, columns_};
    // Set anew for each output, since fitting a wide table may have left a smaller gap behind.
    gap_ = 2;
    const int width = computeColumnWidths(language, numberText, fullWidth);
    if (width > kLineWidth) {
        logLine("TGroup::outputTo - Computed table width greater than line width, aborting.");
        return;
    }

    // Filled after the widths are final and before the first entry is placed. Columns that would
    // need a cut or a warning keep {0, -1} and go through entryExtentNamed.
    byPosition_.fill({0, -1});
    for (int c = 1; c <= std::min(colSpecCount(), static_cast<int>(kMaxSpecs)); ++c) {
        int start = 0;
        int end = 0;
        columnExtent(c, -1, start, end);
        const int s = std::max(start - 1, 0);
        const int e = end - 1;
        if (s < TableRowLines::kLineChars && e >= s && e < TableRowLines::kLineChars)
            byPosition_[static_cast<std::size_t>(c)] = {s, e};
    }

    bool hasHead = false;
    for (const auto& node : *children_)
        if (const auto* part = asTablePart(node.get())) hasHead = hasHead || part->partKind() == TPart::kHead;

    Formatter& f = formatter();
    bool ruled = false;
    SpareRowLines spare;
    TableRowLines& rows = spare.lines();
    std::vector<Cell> cells;  // one row line at a time, its storage kept
    LineBuffer line(LineBuffer::kPrivateCells);  // every entry's rendering in turn
    // The private line's room for the one-text entries: it stays while
    // only such entries are laid out, and is asked again after a rendering.
    int room = -1;
    // Ending the paragraph again changes nothing while only one-text
    // entries (and row lines, which go to the callback) came after it.
    bool ended = false;
    for (const auto& node : *children_) {
        const auto* part = asTablePart(node.get());
        if (!part || part->partKind() == TPart::kFoot || !part->children()) continue;
        const bool head = part->partKind() == TPart::kHead;
        // Found before the rows are output, since the closing rule has to be recognised while the
        // last row is being written, and other nodes may follow that row.
        std::size_t lastRow = 0;
        for (std::size_t i = 0; i < part->children()->size(); ++i)
            if (asTableRow(part->children()->at(i))) lastRow = i;

        int rowNumber = 0;
        for (std::size_t i = 0; i < part->children()->size(); ++i) {
            CObject* rowNode = part->children()->at(i);
            const auto* row = asTableRow(rowNode);
            if (!row) {
                if (asTag(rowNode)) logLine("TGroup::outputTo - Unexpected tag: not a Row.");
                continue;  // character data between rows is layout only
            }
            ++rowNumber;
            rows.clear();
            int position = 0;
            if (row->children()) {
                for (const auto& entryNode : *row->children()) {
                    auto* element = asTag(entryNode.get());
                    if (!element) continue;
                    // Character data takes no position, but a tag that is not an entry does, so
                    // the entries after it keep their columns.
                    ++position;
                    const auto* entry = asTableEntry(element);
                    if (!entry) logLine("TGroup::outputTo - Unexpected tag: not an Entry.");
                    if (cb && !ended) {
                        f.endParagraph(*cb);
                        ended = true;
                    }
                    std::unique_ptr<LineBuffer> longer;
                    std::string_view direct;
                    if (entry && room < 0) room = directTextRoom();
                    if (entry && entry->renderedDirectly(language, direct, room)) {
                        // One short text: its cells are what the formatter would leave.
                        if (cb) {
                            placeEntryText(position, direct, entry, rows);
                            continue;
                        }
                        // The flat output reads its characters from a line buffer, so the direct
                        // text is put into the shared one as cells.
                        line.clearUsed();
                        line.used = static_cast<int>(direct.size());
                        packCellsInline(line.cells.data(), direct.data(), f.textAttr(), line.used);
                    } else {
                        WrapWatch watch;
                        room = -1;
                        ended = false;
                        renderApart(*element, line, language, watch);
                        // An entry longer than the private line would lose the
                        // lines it wrapped into: it is rendered again on a line
                        // long enough for it.
                        for (int cells = 4 * LineBuffer::kPrivateCells; watch.wrapped && cells <= kMaxEntryCells;
                             cells *= 4) {
                            // Every retry starts on an empty line four times as long, with the
                            // watch cleared. It ends when nothing wrapped, or when the next length
                            // would pass kMaxEntryCells; the last rendering is then used as it is.
                            longer = std::make_unique<LineBuffer>(cells);
                            watch.wrapped = false;
                            renderApart(*element, *longer, language, watch);
                        }
                    }
                    const LineBuffer& rendered = longer ? *longer : line;
                    if (cb) {
                        placeEntry(position, rendered, entry, rows);
                    } else {
                        // Without a head part, the first row of a part counts as its head:
                        // rowNumber starts again with each part.
                        const bool headRecord = head || (!hasHead && rowNumber == 1);
                        const FlatKindRecord kind{FlatKindRecord::kTableEntry, headRecord ? 0 : 1, rowNumber, position};
                        (first ? first : second)->flatRecord(&kind, renderedChars(rendered), 1);
                    }
                }
            }
            if (!cb) continue;

            const PARADEF& p = f.paraDef();
            const int lastLine = rows.count() - 1;
            for (int l = 0; l <= lastLine; ++l) {
                // The first rule goes under the last line of the first head row or, without a
                // head, under the first line of the first body row. `ruled` then stops it from
                // coming again. The closing rule marks the last line of the last row of a body
                // part and does not depend on `ruled`.
                const bool firstRule = ((head && l == lastLine) || (!head && l == 0)) && !ruled;
                const bool closingRule = !head && i == lastRow && l == lastLine;
                const bool rule = firstRule || closingRule;
                const std::size_t margin = static_cast<std::size_t>(std::max(p.leftMargin, 0));
                const std::size_t indent = static_cast<std::size_t>(std::max(p.firstIndent, 0));
                const std::string& chars = rows.at(l);
                int n = 0;
                if (rule) {
                    // A ruled line keeps its trailing blanks up to the table width, so the
                    // underline runs across the whole table and not just under the text.
                    n = std::clamp(width, 0, TableRowLines::kLineChars);
                    ruled = true;
                } else {
                    // Past the last character written to it the line is blank.
                    const std::size_t written = static_cast<std::size_t>(rows.lineEnd(l));
                    n = static_cast<int>(withoutTrailingBlanks(std::string_view(chars).substr(0, written)));
                }
                const std::uint8_t attr = rule ? cellattr::kUnderline : cellattr::kText;
                const std::size_t lead = margin + indent;
                const bool blankLead = indent == 0 || p.firstFill == cellchar::kBlank;
                // The line is offered in three forms, from the cheapest to the fullest: plain
                // characters, then cells without the lead, then the complete line. A callback that
                // accepts one ends the work for this line, which keeps it from being output twice.
                if (blankLead && cb->formattedChars(0, static_cast<int>(lead),
                                                    std::string_view(chars.data(), static_cast<std::size_t>(n)), attr, 1))
                    continue;
                const std::size_t length = lead + static_cast<std::size_t>(n);
                // Grows and is not shrunk, so old cells can lie past `length`; what is passed on
                // is bounded by the lengths.
                if (cells.size() < length) cells.resize(length);
                Cell* const to = cells.data() + lead;
                packCellsInline(to, chars.data(), attr, n);
                // Blank lead cells need not be built for a callback that
                // takes the text after them.
                if (blankLead &&
                    cb->formattedText(0, static_cast<int>(lead), std::span<const Cell>(to, static_cast<std::size_t>(n)), 1))
                    continue;
                // With a margin of 2 and an indent of 5, cells 0 and 1 are blank, cells 2 to 6
                // take the fill character and the text starts at cell 7.
                std::fill(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(margin), Cell{cellchar::kBlank, cellattr::kText});
                std::fill(cells.begin() + static_cast<std::ptrdiff_t>(margin), cells.begin() + static_cast<std::ptrdiff_t>(lead),
                          Cell{p.firstFill, cellattr::kText});
                cb->formattedLine(0, std::span<const Cell>(cells.data(), length), 0, static_cast<int>(length), 1);
            }
        }
    }
}

// ---------------------------------------------------------------- SGML and trace

void TGroup::writeSgmlTo(OutputCallback& cb, bool) {
    cals::writeStartTag(*this, cb);
    // The specs are held in lists of their own, so they are written here, ahead of the body.
    for (const auto& spec : colSpecs_)
        if (auto* tag = asTag(spec.get())) tag->writeSgmlTo(cb, false);
    for (const auto& spec : spanSpecs_)
        if (auto* tag = asTag(spec.get())) tag->writeSgmlTo(cb, false);
    writeSgmlBody(cb, true, nullptr);
    cb.sgmlEvent(OutputCallback::kEndTag, tagNumber_, std::nullopt, std::nullopt);
}

void TGroup::writeTraceDetails(OutputCallback& cb, int depth) {
    PARADEF& p = formatter().paraDef();
    const int laterIndent = p.laterIndent;
    // Sets where continued trace lines start: depth 3 gives 33, and the clamp keeps the indent
    // between 27 and 67. The old indent is put back at the end.
    p.laterIndent = 2 * std::clamp(depth, 0, 20) + 27;
    for (const SpanRecord& s : spans_) {
        std::string line = std::string(kDetailMark) + formatText("SPANSPEC name:'%s'", s.name.c_str());
        // Either flag prints both names, so a missing one shows as empty quotes.
        if (s.flags & (SpanRecord::kNameSt | SpanRecord::kNameEnd))
            line += formatText("  from:'%s' to:'%s'", s.startColumn.c_str(), s.endColumn.c_str());
        if (s.flags & SpanRecord::kAlign) line += formatText("  align:%s", cals::alignmentName(s.alignment));
        if (s.flags & SpanRecord::kCharOff) line += formatText("  charoff:%d", s.characterOffset);
        if (s.flags & SpanRecord::kChar) line += formatText("  charval:%d", s.alignmentCharacter);
        if (s.flags & SpanRecord::kColSep) line += formatText("  colsep:%d", s.columnSeparator);
        if (s.flags & SpanRecord::kRowSep) line += formatText("  rowsep:%d", s.rowSeparator);
        traceLine(cb, line);
    }
    // Shows the columns as read, including those added for COLS, since outputGroup puts the
    // records back after its calculations.
    for (const ColumnRecord& c : columns_) {
        std::string line = std::string(kDetailMark) + formatText("COLSPEC number:%d", c.number);
        if (c.flags & ColumnRecord::kColName) line += formatText("  name:'%s'", c.name.c_str());
        if (c.flags & ColumnRecord::kAlign) line += formatText("  align:%s", cals::alignmentName(c.alignment));
        if (c.flags & ColumnRecord::kCharOff) line += formatText("  charoff:%d", c.characterOffset);
        if (c.flags & ColumnRecord::kChar) line += formatText("  charval:%d", c.alignmentCharacter);
        if (c.flags & ColumnRecord::kColWidth)
            line += formatText("  colwid:%2d%s", c.width, c.unit == ColumnRecord::kPoints ? "PT" : "");
        if (c.flags & ColumnRecord::kColSep) line += formatText("  colsep:%d", c.columnSeparator);
        if (c.flags & ColumnRecord::kRowSep) line += formatText("  rowsep:%d", c.rowSeparator);
        traceLine(cb, line);
    }
    // At least one width is shown, even for a group without entries.
    const int shown = std::clamp(maxRowEntries(), 1, NaturalWidths::kColumns);
    for (int language = 0; language < 2; ++language) {
        std::string line = std::string(kDetailMark) +
                           (language == 0 ? formatText("COLS ENG #:%2.2d, wid: %d", maxRowEntries(), naturalWidth(0, 1))
                                          : formatText("COLS FRN       wid: %d", naturalWidth(1, 1)));
        for (int c = 2; c <= shown; ++c) line += formatText(", %d", naturalWidth(language, c));
        traceLine(cb, line);
    }
    p.laterIndent = laterIndent;
}
