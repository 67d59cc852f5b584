/*
 * Reads the header block at the top of a section text, cuts it into fields by a layout of item
 * rectangles, and writes the fields back under another layout. loadSectionHeader picks a reader by
 * format; for legacy text the lines become rows, the rectangles are fitted to those rows, and
 * extractFields collects the pieces into hdrData_. storeKVT1Header goes the other way, using the
 * line counts the last read left in analysis_. layoutType and setLayoutItems come before a load,
 * and a load before a store. Extraction reads the cell map, so the map has to follow when
 * rectangles move.
 */
#include "text/sectionheader/HDRUtils.h"

#include <algorithm>
#include <cstring>

#include "common/Cell.h"
#include "common/FileHelpers.h"
#include "common/HeaderResultCodes.h"
#include "document/parser/SGMLParser.h"
#include "text/sectionheader/HeaderCellRuns.h"
#include "text/sectionheader/HeaderRowScan.h"

namespace {

constexpr std::string_view kEnglishProductTitle = "Velmoran Regional Master Construction Specification";
constexpr std::string_view kFrenchProductTitle = "Devis directeur de la construction en Velmor";

constexpr std::size_t kDetectBytes = 120;
constexpr std::size_t kHeaderLineWindow = 99;  // a header line's line feed must come this soon
constexpr std::size_t kStoreLineWindow = 163;  // format byte, 160 characters, CR, LF
constexpr int kProductTitleBreak = 18;         // the product title breaks after two words

// Blank columns wanted between an item and its left neighbour, by type class.
constexpr std::array<int, 6> kGap1 = {0, 1, 1, 1, 1, 0};
constexpr std::array<int, 6> kGap2 = {0, 1, 1, 1, 0, 0};

// Indentation of level lines 1-10, by type class.
constexpr std::array<int, 10> kIndent1 = {22, 27, 32, 37, 42, 47, 52, 57, 62, 67};
constexpr std::array<int, 10> kIndent2 = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50};

constexpr int P = HeaderLayout::ItemP;
constexpr int S = HeaderLayout::ItemS;
constexpr int SNum = HeaderLayout::ItemSNum;
constexpr int Pg = HeaderLayout::ItemPg;
constexpr int Dt = HeaderLayout::ItemDt;
constexpr int P2 = HeaderLayout::ItemP2;

// The items that begin after an item; the first is the one whose gap counts.
std::vector<int> rightNeighbours(int type, int item) {
    if (type >= 2) {
        if (item == P) return {S};
        if (item == Dt) return {SNum};
        if (item == P2) return {Pg};
        return {};
    }
    if (item == P) return {S};
    if (item == S) return {SNum, Pg, Dt};
    return {};
}

int boundaryGap(int type, int item) {
    if (item < 1 || item > 6) return 0;
    return (type >= 2 ? kGap2 : kGap1)[static_cast<std::size_t>(item - 1)];
}

// Rectangle columns are single bytes, so a computed -1 has to become 0 here; a bare cast would
// turn it into 255, a right edge beyond the row.
std::uint8_t toColumn(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string_view trimBoth(std::string_view s) {
    s = trimRight(s);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Index of the line feed of the line at pos when it lies within the line's
// first window bytes. The format byte is never the line end: level 10 is
// written as the byte 0x0A.
std::size_t findLineFeed(std::string_view text, std::size_t pos, std::size_t window) {
    // The window counts the format byte: with 99, the bytes pos + 1 to pos + 98 are searched. The
    // result npos can mean that the text ended or that the line is too long, and callers stop at
    // either.
    if (pos + 1 >= text.size() || window < 2) return std::string_view::npos;
    const std::size_t n = std::min(window - 1, text.size() - pos - 1);
    const void* lf = std::memchr(text.data() + pos + 1, '\n', n);
    return lf == nullptr ? std::string_view::npos
                         : static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
}

// A rule line's text: underscores only.
bool isRuleText(std::string_view trimmed) {
    return !trimmed.empty() && trimmed.find_first_not_of('_') == std::string_view::npos;
}

void copyToRow(std::array<char, HDRUtils::kRowChars + 1>& row, std::string_view text) {
    row.fill('\0');
    const std::size_t n = std::min<std::size_t>(text.size(), HDRUtils::kRowChars);
    std::memcpy(row.data(), text.data(), n);
}

}  // namespace

// ---------------------------------------------------------------------------
// Item rectangles and the item-cell map

int HDRUtils::itemCount() const {
    if (layoutType == 0) return 0;
    return HeaderLayout::defaultItemCount(static_cast<std::uint8_t>(std::min(layoutType, 2)));
}

// Draws each item's rectangle with its own letter, 'A' for item 1, 'B' for item 2, clipped to the
// buffer. It must run again after rectangles change and before tidyItems or extractFields, which
// look at the letters.
void HDRUtils::markCellMap() {
    for (Row& row : cellMap_) {
        std::memset(row.data(), ' ', kRowChars);
        row[kRowChars] = '\0';
    }
    const int count = itemCount();
    for (int i = 1; i <= count; ++i) {
        const HeaderItem& r = rects_[static_cast<std::size_t>(i - 1)];
        const char letter = static_cast<char>(64 + i);
        const int lastRow = std::min<int>(r.lastRow, kRows);
        const int lastCol = std::min<int>(r.lastColumn, kRowChars);
        for (int row = std::max<int>(r.firstRow, 1); row <= lastRow; ++row) {
            for (int col = std::max<int>(r.firstColumn, 1); col <= lastCol; ++col) {
                char& cell = cellMap_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
                if (cell == ' ') cell = letter;  // the first item keeps overlapping cells
            }
        }
    }
}

void HDRUtils::clearRows() {
    for (Row& row : textRows_) row.fill('\0');
    for (Row& row : attrRows_) row.fill('\0');
    attrFlags_.fill(false);
    attrFormats_.fill(0);
}

// Returns to the state before a load but keeps layoutType, from which setLayoutItems(nullptr)
// rebuilds the default rectangles. hdrData_ has to be emptied here because extractFields appends
// to the fields it finds. A layout set earlier is lost and must be set again.
void HDRUtils::resetHeaderInfo() {
    loaded_ = false;
    format_ = FormatUnknown;
    headerWidth_ = 0;
    clearRows();
    analysis_ = {};
    attrLinesInBlock_ = 0;
    rowCount_ = 0;
    hdrData_.clear();
    setLayoutItems(nullptr);
}

// A null layout selects the defaults of the layout type. layoutType has to be set beforehand,
// since it decides how many items are filled; the slots beyond that count stay empty.
void HDRUtils::setLayoutItems(const HeaderLayout* layout) {
    rects_.fill(HeaderItem{});
    const int count = itemCount();
    const auto type = static_cast<std::uint8_t>(std::min(layoutType, 2));
    for (int k = 1; k <= count; ++k)
        rects_[static_cast<std::size_t>(k - 1)] = layout ? layout->item(k) : HeaderLayout::defaultItem(type, k);
    markCellMap();
}

const HeaderItem& HDRUtils::itemRect(int item) const {
    static const HeaderItem none{};
    if (item < 1 || item > HeaderLayout::kSlots) return none;
    return rects_[static_cast<std::size_t>(item - 1)];
}

std::string_view HDRUtils::cellMapRow(int row) const {
    if (row < 1 || row > kRows) return {};
    return {cellMap_[static_cast<std::size_t>(row - 1)].data(), kRowChars};
}

// ---------------------------------------------------------------------------
// Rows

int HDRUtils::rowLength(int row) const {
    if (row < 1 || row > kRows) return 0;
    return static_cast<int>(strnlen(textRows_[static_cast<std::size_t>(row - 1)].data(), kRowChars));
}

// Columns past the end of the row give 0, which is not a blank. Code that asks for ' ' must
// therefore check the row length itself when short rows are to count as blank, as blankInAll does
// in refitBoundaries.
std::uint8_t HDRUtils::rowChar(int row, int column) const {
    if (column < 1 || column > rowLength(row)) return 0;
    return static_cast<std::uint8_t>(textRows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)]);
}

std::string_view HDRUtils::textRow(int row) const {
    if (row < 1 || row > kRows) return {};
    return {textRows_[static_cast<std::size_t>(row - 1)].data(), static_cast<std::size_t>(rowLength(row))};
}

std::string_view HDRUtils::attributeRow(int row) const {
    if (row < 1 || row > kRows) return {};
    const char* p = attrRows_[static_cast<std::size_t>(row - 1)].data();
    return {p, strnlen(p, kRowChars)};
}

bool HDRUtils::rowHasAttribute(int row) const {
    return row >= 1 && row <= kRows && attrFlags_[static_cast<std::size_t>(row - 1)];
}

std::uint8_t HDRUtils::attributeFormat(int row) const {
    return (row >= 1 && row <= kRows) ? attrFormats_[static_cast<std::size_t>(row - 1)] : 0;
}

void HDRUtils::setTextRow(int row, std::string_view text) {
    if (row < 1 || row > kRows) return;
    copyToRow(textRows_[static_cast<std::size_t>(row - 1)], text);
}

// ---------------------------------------------------------------------------
// Format detection

int HDRUtils::chkSectionFormat(std::string_view text, int& format) {
    // The format goes both to format_ and to the caller's variable. The return value is 0 in all
    // cases, an unknown format included.
    format_ = FormatUnknown;
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    auto decide = [&](int f) {
        format_ = f;
        format = f;
        return 0;
    };
    if (n >= 3 && b[0] == 0x00 && b[1] == 0x03 && (b[2] == ' ' || b[2] == '!')) return decide(FormatLegacy);

    std::string head(text.substr(0, std::min(n, kDetectBytes)));
    // Cutting at the first NUL leaves nothing of a text that begins with a zero format byte, so
    // such a text cannot match the structured marker.
    head.resize(strnlen(head.c_str(), head.size()));
    for (char& c : head)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (head.find("<!doctype") != std::string::npos) {
        const std::size_t gt = head.find('>');
        if (gt != std::string::npos) {
            // The declaration and the white space after it are removed, so that a marker inside
            // the declaration itself does not count.
            std::size_t start = gt + 1;
            while (start < head.size() && std::strchr(" \t\r\n\f\v", head[start]) != nullptr) ++start;
            head.erase(0, start);
        }
    }
    if (head.find("sect id=") != std::string::npos) return decide(FormatStructured);

    if (n >= 5 && equalsNoCase(text.substr(0, 5), "{\\rtf")) return decide(FormatRTF);
    if (n >= 4 && b[0] == 0xD0 && b[1] == 0xCF && b[2] == 0x11 && b[3] == 0xE0) return decide(FormatCompound);
    if (n >= 4 && b[0] == 0xFF && b[1] == 'W' && b[2] == 'P' && b[3] == 'C') return decide(FormatWordPerfect);
    // A zero byte opens a plain line, so this text lacks the control line tested first. b[2] is
    // the second character of that line; readHeaderBlock uses a similar test to recognise an
    // identification line.
    if (n >= 1 && b[0] == 0x00) {
        std::string_view first = text.substr(1);
        first = first.substr(0, strnlen(first.data(), first.size()));
        if ((n >= 3 && b[2] == '-') || first.find("Sect") == std::string_view::npos)
            return decide(FormatLegacy);
    }
    return decide(FormatUnknown);
}

int HDRUtils::checkSectionBuffer(std::string_view text, int& format) {
    if (text.size() < kMinSectionLength) {
        format_ = FormatUnknown;
        format = FormatUnknown;
        return rc::TEXT_TOO_SHORT;
    }
    return chkSectionFormat(text, format);
}

// ---------------------------------------------------------------------------
// Loading

int HDRUtils::loadSectionHeader(std::string_view fileName, std::string_view text, int format,
                                bool keepBreaks) {
    // Detection runs only when the caller does not know the format. Legacy text returns the result
    // of its analysis, 0 when no header row was found, while the other formats return 1 even where
    // no header is read from them.
    if (format == FormatUnknown)
        chkSectionFormat(text, format);
    else
        format_ = format;
    if (format == FormatLegacy) return analyseLegacyHeader(text, keepBreaks);
    if (format == FormatStructured) loadStructuredHeader(fileName, text);
    return 1;
}

// Returns 0 alike for an unreadable file, a file that is too short and a legacy text without a
// header. For structured text the parser reads the named file again, not this buffer.
int HDRUtils::readSectionHeader(const std::string& fileName) {
    std::string bytes;
    if (readFileToBuffer(fileName, bytes, kHeaderReadLimit) != rc::OK) return 0;
    if (bytes.size() < kMinSectionLength) return 0;
    return loadSectionHeader(fileName, bytes, FormatUnknown, false);
}

void HDRUtils::loadStructuredHeader(std::string_view fileName, std::string_view text) {
    // The program's one structured-text reader: from the named file, else
    // from the text in memory.
    SGMLParser& parser = sgmlParser();
    if (!fileName.empty()) {
        parser.setInputFile(fileName);
        parser.readHeaderFromFile(0);
    } else {
        parser.setInputBuffer(text);
        parser.readHeaderFromBuffer();
    }
    const SectionHeaderFields& fields = parser.header();
    // Languages 0 and 1 put the fixed product title into P. Any other value shows both languages:
    // the French title takes that place and the English one goes to S.
    switch (language) {
    case 0:
        hdrData_.assign(P, kEnglishProductTitle);
        hdrData_.assign(S, fields.englishTitle);
        break;
    case 1:
        hdrData_.assign(P, kFrenchProductTitle);
        hdrData_.assign(S, fields.frenchTitle);
        break;
    default:
        hdrData_.assign(P, fields.frenchTitle);
        hdrData_.assign(S, fields.englishTitle);
        break;
    }
    hdrData_.assign(SNum, fields.number);
    hdrData_.assign(Pg, "Page 1");
    hdrData_.assign(Dt, fields.approvalDate);
    loaded_ = true;
}

// For rows already stored with setTextRow. Unlike the legacy path, it neither looks for the page
// and date rows nor refits columns; tidyItems only shifts free cells between items.
int HDRUtils::analyseHeaderLines(int rowCount) {
    rowCount_ = std::clamp(rowCount, 0, kRows);
    bool misfit = false;
    bool slack = false;
    checkBoundaries(misfit, slack);
    if (misfit || slack) tidyItems();
    extractFields(false);
    loaded_ = true;
    return 1;
}

int HDRUtils::analyseHeaderLines(const std::vector<std::string>& rows) {
    clearRows();
    const int n = static_cast<int>(std::min<std::size_t>(rows.size(), kRows));
    for (int r = 1; r <= n; ++r) setTextRow(r, rows[static_cast<std::size_t>(r - 1)]);
    return analyseHeaderLines(n);
}

// ---------------------------------------------------------------------------
// Legacy header analysis

int HDRUtils::analyseLegacyHeader(std::string_view text, bool keepBreaks) {
    clearRows();
    analysis_ = {};
    attrLinesInBlock_ = 0;
    rowCount_ = 0;
    headerWidth_ = std::max<int>(rects_[S - 1].lastColumn, rects_[SNum - 1].lastColumn);

    const int rows = readHeaderBlock(text);
    rowCount_ = rows;
    if (rows == 0) return 0;
    // With three rows or fewer the layout's own rows are kept. In a taller header the row limits
    // move, so the map must be redrawn.
    if (rows > 3) {
        locatePageAndDateRows();
        markCellMap();
    }
    bool misfit = false;
    bool slack = false;
    // A misfit sets slack as well, so tidyItems follows a refit. It needs the fresh map: it grows
    // items over cells without a letter, which stale letters would block, and extractFields then
    // reads what it leaves behind.
    checkBoundaries(misfit, slack);
    if (misfit && refitBoundaries()) markCellMap();
    if (slack) tidyItems();
    extractFields(keepBreaks);
    loaded_ = true;
    return 1;
}

std::string HDRUtils::displayForm(std::uint8_t fmt, std::string_view lineText) const {
    // Level 2 is byte 2 on a text line and 'B' on its attribute line. Both get the same
    // indentation, 10 columns in layout type 2, so the marks stay under their characters.
    const auto& indents = layoutType >= 2 ? kIndent2 : kIndent1;
    int indent = 0;
    if (fmt >= 1 && fmt <= 10)
        indent = indents[static_cast<std::size_t>(fmt - 1)];
    else if (fmt >= '@' + 1 && fmt <= '@' + 10)
        indent = indents[static_cast<std::size_t>(fmt - '@' - 1)];
    std::string s(static_cast<std::size_t>(indent), ' ');
    s.append(lineText.substr(0, kRowChars));
    if (s.size() > kRowChars) s.resize(kRowChars);  // clipped to a row, never written past
    for (char& c : s)
        if (static_cast<std::uint8_t>(c) == kHeaderHardSpace) c = ' ';
    s.resize(trimRight(s).size());
    return s;
}

namespace {

// A line of marks only ('_', '*', '%') under the text row before it.
bool isAttributeLine(std::uint8_t fmt, std::string_view lineText) {
    // An empty line with such a format byte counts as well. A rule line of underscores under '@'
    // also passes, so readHeaderBlock tests for a closing rule before it stores the line.
    if (fmt < '@' || fmt > 0x7F) return false;
    for (const char c : trimRight(lineText))
        if (c != '_' && c != '*' && c != '%' && c != ' ') return false;
    return true;
}

}  // namespace

void HDRUtils::storeBlockLine(std::uint8_t fmt, std::string_view lineText) {
    if (isAttributeLine(fmt, lineText)) {
        ++attrLinesInBlock_;
        // Marks before the first text row have no row to belong to and are only counted. The count
        // must include them, because storeKVT1Header steps over the old block line by line.
        if (rowCount_ >= 1) {
            const auto r = static_cast<std::size_t>(rowCount_ - 1);
            attrFlags_[r] = true;
            attrFormats_[r] = fmt;
            copyToRow(attrRows_[r], displayForm(fmt, lineText));
        }
        return;
    }
    ++rowCount_;
    copyToRow(textRows_[static_cast<std::size_t>(rowCount_ - 1)], displayForm(fmt, lineText));
}

int HDRUtils::readHeaderBlock(std::string_view text) {
    int expected = 4;  // line of the first header row
    int limit = 6;     // line beyond which the search gives up
    int tallest = 0;
    for (int i = 1; i <= itemCount(); ++i) {
        const HeaderItem& r = rects_[static_cast<std::size_t>(i - 1)];
        tallest = std::max(tallest, static_cast<int>(r.lastRow) - static_cast<int>(r.firstRow) + 1);
    }
    bool started = false;
    bool ended = false;
    bool identSeen = false;
    int lastBlockLine = 0;
    rowCount_ = 0;

    std::size_t pos = 0;
    for (int n = 1; pos < text.size(); ++n) {
        // The second line is first held to the header width plus format byte, CR and LF. If the
        // block has not started yet, the normal window is tried too; once it has, a longer second
        // line ends the reading. A last line without a line feed is not read at all.
        std::size_t lf = findLineFeed(text, pos, n == 2 ? static_cast<std::size_t>(headerWidth_ + 3) : kHeaderLineWindow);
        if (lf == std::string_view::npos && n == 2 && !started) lf = findLineFeed(text, pos, kHeaderLineWindow);
        if (lf == std::string_view::npos) break;

        const auto fmt = static_cast<std::uint8_t>(text[pos]);
        std::string_view body = text.substr(pos + 1, lf - pos - 1);
        if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
        pos = lf + 1;
        const std::string_view trimmed = trimRight(body);
        const bool rule = fmt == '@' && isRuleText(trimmed);
        const bool identification =
            fmt == 0 && ((body.size() >= 2 && body[1] == '-') || body.find("Sect") == std::string_view::npos);

        bool skip = false;
        // Empty plain lines at the top are passed over. Inside the block only
        // a line with nothing at all is: a hard-space row is a row.
        if (n <= 3 && fmt == 0 && displayForm(fmt, body).empty() && (!started || trimmed.empty())) skip = true;

        if (!skip && !started) {
            if (n == 1) {
                if (fmt == 0 && !body.empty() && body[0] == 0x03) {
                    analysis_.controlLine = 1;
                    skip = true;
                } else if (identification) {
                    analysis_.identification = 1;
                    identSeen = true;
                    --expected;
                    --limit;
                    skip = true;
                } else if (rule) {
                    analysis_.topRule = 1;
                    expected -= 2;
                    limit -= 2;
                    skip = true;
                } else {
                    expected -= 3;
                    limit -= 3;
                }
            } else if (n == 2) {
                if (identification) {
                    analysis_.identification = 1;
                    identSeen = true;
                    skip = true;
                } else if (rule) {
                    analysis_.topRule = 1;
                    if (!identSeen) {
                        --expected;
                        --limit;
                    }
                    skip = true;
                } else {
                    expected -= 2;
                    limit -= 2;
                }
            } else if (n == 3) {
                if (rule) {
                    analysis_.topRule = 1;
                    skip = true;
                } else if (limit > 5) {
                    --expected;
                    --limit;
                }
            }
            if (!skip && n == expected) {
                started = true;
                analysis_.firstRowLine = n;
            }
        }

        if (!skip && started) {
            // From limit on, a rule closes the block, and so does an empty plain line once the
            // tallest item has its rows; an earlier empty line is stored as a row. A rule that
            // comes sooner is stored as marks.
            if (n >= limit && ((fmt == 0 && trimmed.empty() && rowCount_ >= tallest) || rule)) {
                if (rule) analysis_.bottomRule = 1;
                analysis_.rows = n - analysis_.firstRowLine - attrLinesInBlock_;
                ended = true;
                break;
            }
            // No header has more rows than the buffers hold: a block that runs
            // on is body text without the empty line, and stays in the text.
            if (rowCount_ == kRows && !isAttributeLine(fmt, body)) {
                analysis_.rows = n - analysis_.firstRowLine - attrLinesInBlock_;
                ended = true;
                break;
            }
            storeBlockLine(fmt, body);
        }
        if (started) lastBlockLine = n;
        // Past the limit without a first row there is no header, and the search does not run on
        // into the body text.
        if (!started && n > limit) break;
    }

    if (!started) {
        analysis_.firstRowLine = 0;
        rowCount_ = 0;
        return 0;
    }
    if (!ended) analysis_.rows = lastBlockLine - analysis_.firstRowLine + 1 - attrLinesInBlock_;
    return rowCount_;
}

void HDRUtils::locatePageAndDateRows() {
    // Moves the row limits of the items to where the page number and the date are found; columns
    // are left to refitBoundaries. The caller runs it only for more than three rows.
    const int rows = rowCount_;
    auto rect = [this](int item) -> HeaderItem& { return rects_[static_cast<std::size_t>(item - 1)]; };
    auto firstRowWith = [this](int from, int to, auto test) {
        for (int r = from; r <= to; ++r)
            if (test(textRow(r))) return r;
        return 0;
    };
    auto hasPage = [](std::string_view row) { return findPageNumber(row) > 0; };
    // An item that begins lower keeps at least that one row.
    auto beginOn = [&](int item, int row) {
        rect(item).firstRow = static_cast<std::uint8_t>(row);
        if (rect(item).lastRow < row) rect(item).lastRow = static_cast<std::uint8_t>(row);
    };

    if (layoutType >= 2) {
        // Rows 1 and 2 are left to P and S. With five rows and the page number on row 4, Pg and P2
        // take rows 4 to 5 and P and S end on row 3. Without a page number the last row alone is
        // the band.
        const int pageRow = firstRowWith(3, rows, hasPage);
        const int band = pageRow != 0 ? pageRow : rows;
        beginOn(Pg, band);
        beginOn(P2, band);
        // The third band reaches the last row.
        rect(Pg).lastRow = static_cast<std::uint8_t>(rows);
        rect(P2).lastRow = static_cast<std::uint8_t>(rows);
        rect(P).lastRow = static_cast<std::uint8_t>(band - 1);
        rect(S).lastRow = static_cast<std::uint8_t>(band - 1);
        return;
    }

    rect(P).lastRow = static_cast<std::uint8_t>(rows);
    rect(S).lastRow = static_cast<std::uint8_t>(rows);
    // The first row is left for the section number and the last for the date. With five rows, the
    // page on row 2 and the date on row 5, SNum ends on row 1 and Pg takes rows 2 to 4, unless Dt
    // already follows Pg directly in the layout.
    const int pageRow = firstRowWith(2, rows - 1, hasPage);
    int dateRow = 0;
    if (pageRow != 0) {
        beginOn(Pg, pageRow);
        rect(SNum).lastRow = static_cast<std::uint8_t>(pageRow - 1);
        dateRow = firstRowWith(pageRow + 1, rows, rowHoldsDate);
        if (dateRow != 0 && rect(Dt).firstRow != rect(Pg).lastRow + 1) {
            rect(Dt).firstRow = static_cast<std::uint8_t>(dateRow);
            rect(Pg).lastRow = static_cast<std::uint8_t>(dateRow - 1);
        }
    } else {
        rect(SNum).lastRow = 1;
        beginOn(Pg, 2);
    }
    if (dateRow == 0 && rect(Dt).firstRow != rect(Pg).lastRow + 1) {
        rect(Dt).firstRow = static_cast<std::uint8_t>(rows);
        rect(Pg).lastRow = static_cast<std::uint8_t>(rows - 1);
    }
    rect(Dt).lastRow = static_cast<std::uint8_t>(rows);
}

int HDRUtils::firstRightNeighbour(int item) const {
    const std::vector<int> rn = rightNeighbours(layoutType, item);
    return rn.empty() ? 0 : rn.front();
}

// Tells whether the item's left edge is wrong for this row: text runs across the edge, the item
// starts with a blank although it holds text, or the gap to the left neighbour is too narrow. A
// row that ends before the item does not fail.
bool HDRUtils::failsLeft(int item, int row) const {
    const int nb = HeaderLayout::leftNeighbour(static_cast<std::uint8_t>(std::min(layoutType, 2)), item);
    if (nb == 0) return false;
    const HeaderItem& r = rects_[static_cast<std::size_t>(item - 1)];
    const int fc = r.firstColumn;
    const int len = rowLength(row);
    if (fc <= 2 || fc > len) return false;
    const int end = std::min<int>(r.lastColumn, len);
    bool allBlank = true;
    for (int c = fc; c <= end; ++c)
        if (rowChar(row, c) != ' ') allBlank = false;
    if (r.alignment != HeaderItem::kAlignRight && !allBlank && rowChar(row, fc) == ' ') return true;
    if (rowChar(row, fc - 1) != ' ') return true;
    const int nbLast = rects_[static_cast<std::size_t>(nb - 1)].lastColumn;
    // With gap 1, first column 40 and a neighbour ending on 39, 40 - 39 = 1 is below 2, so column
    // 38 must be blank too. A neighbour ending on 38 meets the gap, and column 38 is not looked
    // at.
    return fc - nbLast < boundaryGap(layoutType, item) + 1 && rowChar(row, fc - 2) != ' ';
}

// The mirror of failsLeft, using the right neighbour's gap. Where an item has several right
// neighbours, the first stands for all. A row that ends within the item does not fail.
bool HDRUtils::failsRight(int item, int row) const {
    const int rn = firstRightNeighbour(item);
    if (rn == 0) return false;
    const HeaderItem& r = rects_[static_cast<std::size_t>(item - 1)];
    const int len = rowLength(row);
    const int end = std::min<int>(r.lastColumn, len);
    if (end < 1 || end >= len) return false;
    bool allBlank = true;
    for (int c = std::max<int>(r.firstColumn, 1); c <= end; ++c)
        if (rowChar(row, c) != ' ') allBlank = false;
    if (r.alignment == HeaderItem::kAlignRight && !allBlank && rowChar(row, end) == ' ') return true;
    if (rowChar(row, end + 1) != ' ') return true;
    const int rnFirst = rects_[static_cast<std::size_t>(rn - 1)].firstColumn;
    return rnFirst - end < boundaryGap(layoutType, rn) + 1 && rowChar(row, end + 2) != ' ';
}

// A misfit is an edge that a row's text does not respect; slack is two blanks side by side near an
// edge, so cells could change owner. A misfit ends the search and reports both, while after slack
// only misfits are still looked for.
void HDRUtils::checkBoundaries(bool& misfit, bool& slack) const {
    misfit = false;
    slack = false;
    auto twoBlanks = [this](int row, int from) {
        for (int c = from; c < from + 4; ++c)
            if (rowChar(row, c) == ' ' && rowChar(row, c + 1) == ' ') return true;
        return false;
    };
    for (int i = 1; i <= itemCount(); ++i) {
        const HeaderItem& r = rects_[static_cast<std::size_t>(i - 1)];
        const int lastRow = std::min<int>(r.lastRow, rowCount_);
        for (int row = std::max<int>(r.firstRow, 1); row <= lastRow; ++row) {
            if (failsLeft(i, row) || failsRight(i, row)) {
                misfit = true;
                slack = true;
                return;
            }
            if (slack) continue;
            const int len = rowLength(row);
            const int end = std::min<int>(r.lastColumn, len);
            if (r.firstColumn > 2 && twoBlanks(row, r.firstColumn - 2))
                slack = true;
            else if (end > 2 && end <= len - 2 && twoBlanks(row, end - 2))
                slack = true;
        }
    }
}

// The order is fixed before anything moves. Left to right lets tidyItems free the tail of one item
// before the next one grows into it; items with the same first column keep the order of their
// numbers.
std::vector<int> HDRUtils::itemsByColumn() const {
    std::vector<int> order;
    for (int i = 1; i <= itemCount(); ++i) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return rects_[static_cast<std::size_t>(a - 1)].firstColumn < rects_[static_cast<std::size_t>(b - 1)].firstColumn;
    });
    return order;
}

// Corrects each item's left edge first and its right edge second, moving the neighbour's edge
// along so that the wanted gap remains. A true result tells the caller that the map is out of
// date.
bool HDRUtils::refitBoundaries() {
    bool changed = false;
    const auto type = static_cast<std::uint8_t>(std::min(layoutType, 2));
    for (const int i : itemsByColumn()) {
        HeaderItem& r = rects_[static_cast<std::size_t>(i - 1)];
        const int firstRow = std::max<int>(r.firstRow, 1);
        const int lastRow = std::min<int>(r.lastRow, rowCount_);
        if (firstRow > lastRow) continue;
        // Column c is blank in every row of the item (short rows count as blank).
        auto blankInAll = [&](int c) {
            for (int row = firstRow; row <= lastRow; ++row) {
                const std::uint8_t ch = rowChar(row, c);
                if (c <= rowLength(row) && ch != ' ') return false;
            }
            return true;
        };
        auto failingRow = [&](bool left) {
            for (int row = firstRow; row <= lastRow; ++row)
                if (left ? failsLeft(i, row) : failsRight(i, row)) return row;
            return 0;
        };

        const int nb = HeaderLayout::leftNeighbour(type, i);
        if (nb != 0 && r.firstColumn >= 4 && r.alignment != HeaderItem::kAlignRight && failingRow(true) != 0) {
            const HeaderItem& nr = rects_[static_cast<std::size_t>(nb - 1)];
            int c0 = 0;
            for (int c = r.firstColumn; c <= std::min<int>(r.lastColumn, kRowChars) && c0 == 0; ++c)
                if (!blankInAll(c)) c0 = c;
            int found = 0;
            if (c0 != 0) {
                // Looks leftwards for a start with two blank columns before it, then for one with
                // a single blank column. If text in column 40 really begins in 37, and 35 and 36
                // are blank in all rows, found is 37 and with gap 1 the neighbour ends on 35.
                for (int c = c0; c >= std::max<int>(3, nr.firstColumn) && found == 0; --c)
                    if (blankInAll(c - 1) && blankInAll(c - 2)) found = c;
                for (int c = c0; c >= std::max<int>(2, nr.firstColumn) && found == 0; --c)
                    if (blankInAll(c - 1)) found = c;
            }
            if (found != 0) {
                r.firstColumn = toColumn(found);
                // The neighbour never grows into another item that begins after
                // it (S#, Pg and Dt share S): that would undo an earlier refit.
                int nbLast = found - boundaryGap(type, i) - 1;
                for (const int k : rightNeighbours(type, nb))
                    if (k != i)
                        nbLast = std::min(nbLast, rects_[static_cast<std::size_t>(k - 1)].firstColumn - boundaryGap(type, k) - 1);
                rects_[static_cast<std::size_t>(nb - 1)].lastColumn = toColumn(nbLast);
                changed = true;
            }
        }

        const std::vector<int> right = rightNeighbours(type, i);
        if (right.empty()) continue;
        const int row0 = failingRow(false);
        if (row0 == 0) continue;
        const int rn = right.front();
        const int rnGap = boundaryGap(type, rn);
        // From here on, found is the new first column of the right neighbours. The search runs
        // leftwards first, which shortens the item.
        const int start = std::min<int>(r.lastColumn + 1, kRowChars + 1);
        int found = 0;
        for (int c = start; c >= std::max<int>(3, r.firstColumn) && found == 0; --c)
            if (blankInAll(c - 1) && blankInAll(c - 2)) found = c;
        if (found == 0 && rnGap == 1)
            for (int c = start; c >= std::max<int>(2, r.firstColumn) && found == 0; --c)
                if (blankInAll(c - 1)) found = c;
        if (found == 0) {
            // No usable break lies inside the item, so it has to grow. A blank column at 45 puts
            // the neighbour on 47 and, with gap 1, ends the item on 45. The search stays short of
            // the failing row's end and of the neighbour's last column.
            const int bound = std::min<int>(rects_[static_cast<std::size_t>(rn - 1)].lastColumn, rowLength(row0) - 1);
            for (int c = r.lastColumn; c <= bound; ++c) {
                if (blankInAll(c)) {
                    if (c + 2 < bound) found = c + 2;
                    break;
                }
            }
        }
        if (found != 0) {
            for (const int k : right) rects_[static_cast<std::size_t>(k - 1)].firstColumn = toColumn(found);
            r.lastColumn = toColumn(found - rnGap - 1);
            changed = true;
        }
    }
    return changed;
}

// Hands unused cells to the items that can use them. Only first columns and map letters change;
// lastColumn stays, so from here on the map, not the rectangle, tells which cells an item owns.
void HDRUtils::tidyItems() {
    for (const int i : itemsByColumn()) {
        HeaderItem& r = rects_[static_cast<std::size_t>(i - 1)];
        const char letter = static_cast<char>(64 + i);
        const int firstRow = std::max<int>(r.firstRow, 1);
        const int lastRow = std::min<int>(r.lastRow, kRows);
        if (firstRow > lastRow) continue;
        auto cell = [this](int row, int col) -> char& {
            return cellMap_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
        };
        // Grow left over cells no item holds.
        while (r.firstColumn > 1 && r.firstColumn <= kRowChars + 1) {
            const int c = r.firstColumn - 1;
            bool free = true;
            for (int row = firstRow; row <= lastRow; ++row)
                if (cell(row, c) != ' ') free = false;
            if (!free) break;
            for (int row = firstRow; row <= lastRow; ++row) cell(row, c) = letter;
            --r.firstColumn;
        }
        // Give up the blank tail of each row to the next item.
        const int lastCol = std::min<int>(r.lastColumn, kRowChars);
        for (int row = firstRow; row <= lastRow; ++row) {
            const int e = std::min<int>(r.lastColumn, rowLength(row));
            // For an item on columns 1 to 40 whose text ends on 30 in a row that is blank at 40,
            // cells 31 to 40 lose their letter. An item further right, handled later, can then
            // grow over them if its other rows allow it.
            if (e < r.firstColumn || rowChar(row, e) != ' ') continue;
            int lastText = r.firstColumn - 1;
            for (int c = r.firstColumn; c <= e; ++c)
                if (rowChar(row, c) != ' ') lastText = c;
            for (int c = std::max(lastText + 1, 1); c <= lastCol; ++c)
                if (cell(row, c) == letter) cell(row, c) = ' ';
        }
    }
}

void HDRUtils::extractFields(bool keepBreaks) {
    // Pieces are appended to the fields, so hdrData_ must be empty when this starts. For each row
    // and item the first unbroken run of the item's letter is taken, and a row without that letter
    // adds nothing, not even a separator.
    const int count = std::min(itemCount(), HdrData::kItems);
    std::array<bool, HdrData::kItems> seen{};
    for (int row = 1; row <= rowCount_; ++row) {
        const std::string_view map = cellMapRow(row);
        const std::string_view text = textRow(row);
        for (int i = 1; i <= count; ++i) {
            const char letter = static_cast<char>(64 + i);
            const std::size_t a = map.find(letter);
            if (a == std::string_view::npos) continue;
            std::size_t b = a;
            while (b + 1 < map.size() && map[b + 1] == letter) ++b;
            std::string_view piece;
            // The map is as wide as the buffer, so the run is cut to the row's text; an item
            // wholly past its end gives an empty piece.
            if (a < text.size()) piece = trimBoth(text.substr(a, std::min(b, text.size() - 1) - a + 1));
            bool& first = seen[static_cast<std::size_t>(i - 1)];
            const std::string& field = hdrData_.text(i);
            if (!first) {
                first = true;
            } else if (keepBreaks) {
                // With breaks kept, an empty piece still gets its separator, so the field's lines
                // stay in step with the rows; otherwise a blank goes only between non-empty text.
                hdrData_.append(i, std::string_view("\x0E", 1));
            } else if (!field.empty() && !piece.empty()) {
                hdrData_.append(i, " ");
            }
            hdrData_.append(i, piece);
        }
    }
    if (!keepBreaks) return;
    for (int i = 1; i <= HdrData::kItems; ++i) {
        std::string_view t = hdrData_.text(i);
        while (!t.empty() && t.back() == HdrData::kLineBreak) t.remove_suffix(1);
        // The view points into the field that is being replaced, hence the copy.
        hdrData_.assign(i, std::string(t));
    }
}

// ---------------------------------------------------------------------------
// Results

const std::string& HDRUtils::getHeaderField(int item, int& capacity) const {
    capacity = HdrData::capacity(item);
    return hdrData_.text(item);
}

std::string HDRUtils::getSectionNumberText() const {
    if (!loaded_) return {};
    std::string_view s = hdrData_.text(SNum);
    if (s.size() >= 7 && equalsNoCase(s.substr(0, 7), "section"))
        s.remove_prefix(7);
    else if (s.size() >= 4 && equalsNoCase(s.substr(0, 4), "sect"))
        s.remove_prefix(4);
    auto skipBlanks = [&s] {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    };
    auto beginsNumber = [&s] {
        const char c = s[0];
        const bool lead = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'G') || c == 'Z';
        return lead && s[1] >= '0' && s[1] <= '9';
    };
    skipBlanks();
    // Drops whole words until one starts like a number: "No. 01330" loses "No." and gives "01330".
    // The five-character minimum also keeps s[1] in range; a shorter remainder is returned as it
    // is, number or not.
    while (s.size() >= 5 && !beginsNumber()) {
        while (!s.empty() && s.front() != ' ') s.remove_prefix(1);
        skipBlanks();
    }
    return std::string(s);
}

// ---------------------------------------------------------------------------
// File-name list

const std::string& HDRUtils::setFileSpec(std::string_view list) {
    fileList_.assign(list.substr(0, kFileListChars));
    return fileList_;
}

std::string HDRUtils::nextFileName(std::size_t& cursor) const {
    const std::string& s = fileList_;
    // Start with cursor 0 and call until it is kNoCursor. The last name comes back together with
    // kNoCursor, so use the name before testing the cursor. For "a.txt" "b.txt" the cursor goes
    // from 0 to 9 and then to kNoCursor; a list that does not open with a quote is one single
    // name.
    if (cursor == kNoCursor || cursor > s.size()) {
        cursor = kNoCursor;
        return {};
    }
    if (cursor == 0) {
        if (s.empty() || s[0] != '"') {
            cursor = kNoCursor;
            return s;
        }
        cursor = 1;
    }
    const std::size_t close = s.find('"', cursor);
    if (close == std::string::npos) {
        std::string name = s.substr(cursor);
        cursor = kNoCursor;
        return name;
    }
    std::string name = s.substr(cursor, close - cursor);
    const std::size_t open = s.find('"', close + 1);
    cursor = open == std::string::npos ? kNoCursor : open + 1;
    return name;
}

// ---------------------------------------------------------------------------
// Laying the header out and rebuilding the block

void HDRUtils::placeItem(int item, int rows, int columns, std::string& overflow) {
    // Writes one field into the text rows within its rectangle. The rows must already be filled
    // with blanks, because right alignment looks for the last non-blank. In layout type 2, what
    // does not fit into P is handed over in overflow and put in front of P2, so P has to be placed
    // first.
    const bool type2 = layoutType >= 2;
    if (item < 1 || item > HdrData::kItems) return;
    if (item == P2 && !type2) return;  // a type-1 layout carries P2 with P

    auto joined = [](const std::string& a, const std::string& b) {
        std::string t = a;
        if (!a.empty() && !b.empty()) t += a.find(HdrData::kLineBreak) != std::string::npos ? HdrData::kLineBreak : ' ';
        t += b;
        return t;
    };
    std::string text;
    if (item == P)
        text = type2 ? hdrData_.text(P) : joined(hdrData_.text(P), hdrData_.text(P2));
    else if (item == P2)
        text = joined(overflow, hdrData_.text(P2));
    else
        text = hdrData_.text(item);

    std::vector<Cell> run(text.size());
    packCells(run.data(), text, kHeaderRunAttr, static_cast<int>(text.size()));
    const int len = static_cast<int>(run.size());
    const int last = len - 1;

    const HeaderItem& r = rects_[static_cast<std::size_t>(item - 1)];
    const int fc = r.firstColumn;
    const int lc = std::min<int>(r.lastColumn, columns);
    const int w = lc - fc + 1;
    const int h = static_cast<int>(r.lastRow) - static_cast<int>(r.firstRow) + 1;
    const int lastRow = std::min<int>(r.lastRow, rows);
    int pos = 0;
    auto keepOverflow = [&] {
        if (item != P || !type2) return;
        overflow.clear();
        if (pos <= last) cellsToString(overflow, run.data() + pos, len - pos);
    };
    if (fc < 1 || r.firstRow < 1 || w <= 0 || h <= 0) {
        keepOverflow();
        return;
    }

    // An answer of 1 lets the field's own line breaks decide the rows; otherwise the text is
    // wrapped. S in layout type 2 is wrapped in any case, with its breaks turned into blanks
    // first.
    bool breakMode = checkFieldWidths(run.data(), len, h, w) == 1;
    if (item == S && type2) {
        breakMode = false;
        replaceCellChar(run.data(), kHeaderLineBreak, ' ', len);
    }
    int rowLimit = lc;
    if (item == P && !type2 && w >= 19) {
        // Recognises the product title or a beginning of it, with line breaks read as blanks. Only
        // the first row is then held to column 18; rowLimit goes back to the full width after that
        // row.
        bool title = len <= static_cast<int>(kEnglishProductTitle.size());
        for (int k = 0; k < len && title; ++k) {
            const char c = run[static_cast<std::size_t>(k)].ch == kHeaderLineBreak ? ' ' : static_cast<char>(run[static_cast<std::size_t>(k)].ch);
            title = c == kEnglishProductTitle[static_cast<std::size_t>(k)];
        }
        if (title) rowLimit = kProductTitleBreak;
    }

    for (int row = r.firstRow; row <= lastRow; ++row) {
        char* dest = textRows_[static_cast<std::size_t>(row - 1)].data() + fc - 1;
        bool used = false;
        bool done = false;
        if (breakMode) {
            int end = -1;
            const int more = extractNextField(end, pos, last, dest, run.data(), w);
            used = end >= 0;
            breakMode = more == 1;
            if (item == P && type2) {
                if (more == 1) replaceCellChar(run.data() + pos, kHeaderLineBreak, ' ', len - pos);
                breakMode = false;
            }
            done = pos > last;
        } else {
            int limit = rowLimit - fc;
            done = wrapCells(run.data(), pos, last, dest, limit, false) == 1;
            used = limit >= 0;
        }
        if (used && r.alignment == HeaderItem::kAlignRight) {
            // Right-align what the row holds within the item.
            int lastText = -1;
            for (int k = 0; k < w; ++k)
                if (dest[k] != ' ') lastText = k;
            // For a width of 10 and text in cells 0 to 5 the shift is 9 - 5 = 4. The six
            // characters move to cells 4 to 9, and memmove is needed because the two ranges
            // overlap.
            const int shift = (w - 1) - lastText;
            if (lastText >= 0 && shift > 0) {
                std::memmove(dest + shift, dest, static_cast<std::size_t>(lastText + 1));
                std::memset(dest, ' ', static_cast<std::size_t>(shift));
            }
        }
        if (done) break;
        rowLimit = lc;
        while (pos <= last && run[static_cast<std::size_t>(pos)].ch == ' ') ++pos;
    }
    keepOverflow();
}

int HDRUtils::setHdrDataIntoLayout(int items, int rows, int columns) {
    if (!loaded_) return rc::HEADER_NOT_LOADED;
    rows = std::clamp(rows, 0, kRows);
    columns = std::clamp(columns, 0, kRowChars);
    for (int r = 0; r < rows; ++r) {
        Row& row = textRows_[static_cast<std::size_t>(r)];
        row.fill('\0');
        std::memset(row.data(), ' ', static_cast<std::size_t>(columns));
    }
    std::string overflow;
    const int count = std::clamp(items, 0, HdrData::kItems);
    for (int i = 1; i <= count; ++i) placeItem(i, rows, columns, overflow);
    for (int r = 0; r < rows; ++r) {
        Row& row = textRows_[static_cast<std::size_t>(r)];
        // Hard spaces keep an empty row, or a row's leading blanks, from being trimmed away.
        if (trimRight(std::string_view(row.data(), static_cast<std::size_t>(columns))).empty()) {
            // A lone hard space is also what readHeaderBlock needs to see: as a raw line it is not
            // empty, so it is stored as a row and does not close the block.
            row.fill('\0');
            row[0] = static_cast<char>(kHeaderHardSpace);
        } else if (row[0] == ' ') {
            row[0] = static_cast<char>(kHeaderHardSpace);
        }
    }
    return 0;
}

// Writes oldText to newText with its header block replaced by the loaded fields under the new
// layout. oldText must be the text the header was read from, because the block is found by the
// line numbers in analysis_. It must not point into newText, which is cleared first. On a failure
// newText stays empty.
int HDRUtils::storeKVT1Header(std::string* newText, std::string_view oldText, const HeaderLayout& layout) {
    if (newText == nullptr) return rc::HEADER_NO_OUTPUT;
    newText->clear();
    // Only a legacy header block read from this text can be replaced.
    if (!loaded_ || analysis_.firstRowLine <= 0) return rc::HEADER_NOT_LOADED;

    layoutType = layout.layoutType >= 2 ? 2 : 1;
    setLayoutItems(&layout);
    const int placed = setHdrDataIntoLayout(layout.itemCount, layout.rowCount, layout.columnCount);
    if (placed != 0) return placed;

    std::string out;
    out.reserve(oldText.size() + (kRows * 2 + 2) * (kRowChars + 3));
    std::size_t pos = 0;

    const int before = analysis_.firstRowLine - (analysis_.topRule ? 1 : 0) - 1;
    for (int k = 0; k < before; ++k) {
        const std::size_t lf = findLineFeed(oldText, pos, kStoreLineWindow);
        if (lf == std::string_view::npos) return rc::HEADER_TEXT_BEFORE_BLOCK;
        out.append(oldText.substr(pos, lf + 1 - pos));
        pos = lf + 1;
    }

    // The old block: its rules, its text rows and their attribute lines.
    const int blockLines = analysis_.topRule + analysis_.rows + attrLinesInBlock_ + analysis_.bottomRule;
    char topFormat = '@';
    char bottomFormat = '@';
    // The old lines are stepped over, not copied: a top rule, 4 rows, one attribute line and a
    // bottom rule make 7.
    for (int k = 0; k < blockLines; ++k) {
        const std::size_t lf = findLineFeed(oldText, pos, kStoreLineWindow);
        if (lf == std::string_view::npos) return rc::HEADER_BLOCK_DAMAGED;
        const char fmt = oldText[pos];
        if (k == 0 && analysis_.topRule) topFormat = fmt;
        if (k == blockLines - 1 && analysis_.bottomRule) bottomFormat = fmt;
        pos = lf + 1;
    }

    const auto ruleLength = static_cast<std::size_t>(std::min<int>(layout.columnCount, kRowChars));
    if (analysis_.topRule) {
        out += topFormat;
        out.append(ruleLength, '_');
        out += "\r\n";
    }
    const int rows = std::min<int>(layout.rowCount, kRows);
    for (int r = 1; r <= rows; ++r) {
        // The rows hold their indentation as real blanks, so they are written as plain lines; a
        // level format byte would indent them a second time.
        out += '\0';
        out.append(trimRight(textRow(r)));
        out += "\r\n";
        if (!rowHasAttribute(r)) continue;
        // The mark row was kept indented, as the row's text now is.
        std::uint8_t fmt = attributeFormat(r);
        // 'A' to 'J' would add the level indentation to marks that already contain it, so '@'
        // takes their place. Marks stay with their row number.
        if (fmt > '@' && fmt <= '@' + 10) fmt = '@';
        out += static_cast<char>(fmt);
        out.append(trimRight(attributeRow(r)));
        out += "\r\n";
    }
    if (analysis_.bottomRule) {
        out += bottomFormat;
        out.append(ruleLength, '_');
        out += "\r\n";
    }
    // An empty line that closed the old block was not counted in it, so it is still here and
    // closes the new block as well.
    out.append(oldText.substr(pos));
    *newText = std::move(out);
    return 0;
}
