/*
 * Reads a section's content into parts, notes and other children, and sends it out again as
 * formatted 72-column lines, flat records or SGML events. The constructor does the whole reading:
 * it sets the standards language, creates the two reference maps, then builds the children, which
 * are given those maps to fill, and adds up the statistics at the end. The outputs go through the
 * children in document order after their own opening; the formatted and flat ones first ask the
 * privacy filter about parts, notes and text elements. The destructor frees the elements the maps
 * hold.
 */
#include "document/elements/SectCon.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/Cell.h"
#include "common/FormatText.h"
#include "document/elements/NumberingRecord.h"
#include "document/elements/Part.h"
#include "document/elements/SpecNote.h"
#include "document/formatter/FormatHeaderNumber.h"
#include "document/formatter/Formatter.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/OutputCallback.h"
#include "document/output/OutputWriters.h"
#include "document/parser/PrivacyFilter.h"
#include "document/parser/SGMLParser.h"

namespace {

constexpr std::uint8_t kText = cellattr::kText;
constexpr std::uint8_t kRule = cellattr::kUnderline;
constexpr std::uint8_t kFiller = cellchar::kFiller;

// The opening line's characters: the ruler of the legacy text (tab stops
// every 5 columns), ended by the language mark.
constexpr std::uint8_t kMarkerCells[] = {3,  33, 33, 54, 32,  54,  59,  64,  69,  74,  79,  84,  89, 94, 99,
                                         104, 104, 104, 104, 104, 104, 33, 33, 32, 33, 32, 33, 32, 35, 33};
// The 30 cells above, 14 blanks, the language mark at index 44 and a closing zero at index 45.
constexpr int kMarkerLength = 46;

constexpr std::string_view kEnglishProduct[] = {"Velmoran Regional", "Master Construction", "Specification"};
constexpr std::string_view kFrenchProduct[] = {"Devis directeur", "de la construction", "en Velmor"};
constexpr std::string_view kEnglishProject = "Velmoran Regional Master Construction Specification";
constexpr std::string_view kFrenchProject = "Devis directeur de la construction en Velmor";

constexpr int kTitleColumn = 26;
constexpr int kTitleRoom = 28;
constexpr int kRightColumn = 56;

// Relies on the part tags being numbered in a row from kGeneral; reading derives both the part
// number and the statistics record from the offset.
bool isPart(int tag) { return tag >= tagnum::kGeneral && tag <= tagnum::kExecutio; }
bool isSpecNote(int tag) { return tag >= tagnum::kSpecNote && tag <= tagnum::kInfosht; }

// A language other than 0 takes the second code. Language 0 with number 01330 gives
// "A-KVT01330++".
std::string topLine(int language, std::string_view number) {
    std::string line = "A-";
    line += language == 0 ? "KVT" : "QEL";
    line.append(number);
    line += "++";
    return line;
}

// Writes text into cells from a column, never past the line.
int putText(std::vector<Cell>& line, int column, std::string_view text, std::uint8_t attr) {
    const int width = static_cast<int>(line.size());
    // Text that runs over is cut: eight characters from column 70 of a 72-cell line write two and
    // return 72, the column after the last one written.
    column = std::clamp(column, 0, width);
    const int n = std::min(static_cast<int>(text.size()), width - column);
    packCells(line.data() + column, text, attr, n);
    return column + n;
}

void sendLine(OutputCallback& cb, const std::vector<Cell>& line, int length) {
    cb.formattedLine(0, line, 0, std::clamp(length, 0, static_cast<int>(line.size())), 1);
}

}  // namespace

// ---------------------------------------------------------------- reading

SectCon::SectCon(int tagNumber, int rootTagNumber, int language) : Tag(tagNumber, nullptr, false, BaseOnly{}) {
    // Set before any content is read, because a standard reference is registered only when its
    // paragraph's language equals this value.
    standards_.setUserValue(language);
    referenceMaps_[0] = std::make_unique<CMapStringToReferenceID>();
    referenceMaps_[1] = std::make_unique<CMapStringToReferenceID>();
    level_ = sectionLevel(rootTagNumber);
    readContent();

    StatsKindRecord& totals = stats_[SectionStats::kTotals];
    addStats(totals, stats_[SectionStats::kPart1]);
    addStats(totals, stats_[SectionStats::kPart2]);
    addStats(totals, stats_[SectionStats::kPart3]);
    addStats(totals, stats_[SectionStats::kSpecNotes]);
    // Both methods read the totals record, so the four additions must come first. They are
    // virtual, but a call from the constructor runs this class's own version.
    stats_.standardRefTotal = standardRefTotal();
    stats_.sectionRefTotal = sectionRefTotal();
}

SectCon::~SectCon() {
    // The maps hold the collected elements without owning them; the
    // paragraphs' lists only point at them.
    const auto release = [](CMapStringToElement* map) {
        if (!map) return;
        for (auto pos = map->begin(); pos != map->end(); ++pos) delete pos->second;
        // The loop leaves the map full of dangling pointers, so it is emptied before its own
        // destructor runs.
        map->removeAll();
    };
    release(&standards_);
    for (auto& map : referenceMaps_) release(map.get());
}

void SectCon::readContent() {
    SGMLParser& parser = sgmlParser();
    const NumberingRecord numbering;  // kind 0, depth -1, no numbers
    const Para::ReferenceMaps maps = {referenceMaps_[0].get(), referenceMaps_[1].get(), referenceMaps_[2].get()};

    if (!parser.enterElement()) {
        parser.leaveElement();
        return;
    }
    int start = 0;
    int number = 0;
    while (parser.nextTag(start, number)) {
        // Text met before this tag becomes a child ahead of the element that follows, which keeps
        // document order.
        addTextChild();
        if (!start) {
            parser.clearText();
            break;
        }
        if (number == tagnum::kAprvldt) {
            // The date is kept aside and does not become a child, so writeSgmlSectionTo has to
            // write its element itself.
            readApprovalDate();
        } else if (isPart(number)) {
            auto part = std::make_unique<Part>(number, nullptr, numbering, number - tagnum::kGeneral + 1, &standards_,
                                               maps);
            // Counted before the move, after which part no longer points at the element.
            addChildStats(stats_[SectionStats::kPart1 + number - tagnum::kGeneral], *part);
            appendChild(std::move(part));
        } else if (isSpecNote(number)) {
            auto note = std::make_unique<SpecNote>(number, nullptr, numbering, 0, &standards_, maps);
            addChildStats(stats_[SectionStats::kSpecNotes], *note);
            appendChild(std::move(note));
        } else {
            appendChild(std::make_unique<Tag>(number, nullptr, false));
        }
        parser.clearText();
    }
    parser.leaveElement();
}

void SectCon::readApprovalDate() {
    Tag element(tagnum::kAprvldt, nullptr, false);
    std::unique_ptr<Text> date = findText(element, 0, 0, true);
    date->trim(true, false, true);
    // An element whose date comes out empty leaves approvalDate_ as it was, which is null unless
    // an earlier one set it.
    if (!date->empty()) approvalDate_ = std::move(date);
}

int SectCon::standardRefTotal() const {
    int total = 0;
    for (const ElementCounts& g : stats_[SectionStats::kTotals].groups) total += g.standardRefCount;
    return total;
}

int SectCon::sectionRefTotal() const {
    int total = 0;
    for (const ElementCounts& g : stats_[SectionStats::kTotals].groups) total += g.sectionRefCount;
    return total;
}

CMapStringToReferenceID* SectCon::referenceMap(int index) const {
    return index >= 0 && index < 3 ? referenceMaps_[static_cast<std::size_t>(index)].get() : nullptr;
}

bool SectCon::leftOut(const Tag& element) { return PrivacyFilter::leftOut(element); }

// ---------------------------------------------------------------- formatted output

void SectCon::outputSectionTo(int language, std::string_view number, std::string_view title,
                              std::string_view revision, int dateMode, int numberMode, OutputCallback& cb) {
    Formatter& f = formatter();
    // Closes a paragraph left open by earlier output before the zero margins below take over;
    // those stay in force until popParaDef at the end.
    f.endParagraph(cb);
    f.pushParaDef();
    {
        PARADEF& p = f.paraDef();
        p.firstLineCode = 0;
        p.laterLineCode = 0;
        p.leftMargin = 0;
        p.rightMargin = 0;
        p.laterRightMargin = 0;
    }
    markerLine(language, number, cb);
    pageHeader(language, number, title, revision, dateMode, numberMode, cb);

    int firstElement = 1;
    if (children_) {
        for (const auto& node : *children_) {
            auto* tag = asTag(node.get());
            if (!tag) continue;  // text between the elements is layout only
            const int n = tag->tagNumber();
            if (isPart(n) || isSpecNote(n)) {
                // An element left out does not use up firstElement, so the first one shown still
                // gets 1.
                if (leftOut(*tag)) continue;
                if (auto* para = dynamic_cast<Para*>(tag)) para->outputTo(firstElement, language, cb);
                firstElement = 0;
            } else if (n == tagnum::kText && tag->children()) {
                if (leftOut(*tag)) continue;
                tag->outputTo(language, cb);
            }
        }
    }
    f.endParagraph(cb);
    f.endParagraph(cb);
    f.popParaDef();
}

void SectCon::markerLine(int language, std::string_view number, OutputCallback& cb) {
    std::vector<Cell> marker(kMarkerLength, Cell{cellchar::kBlank, kText});
    int i = 0;
    for (std::uint8_t c : kMarkerCells) marker[static_cast<std::size_t>(i++)].ch = c;
    i += 14;  // blanks
    marker[static_cast<std::size_t>(i++)].ch = language == 1 ? 33 : cellchar::kBlank;
    marker[static_cast<std::size_t>(i)].ch = 0;  // ends the line's text
    sendLine(cb, marker, kMarkerLength);

    // Cells after the text stay fillers with the underline attribute, so the rule runs across all
    // 72 columns.
    std::vector<Cell> top(kLineCells, Cell{kFiller, kRule});
    putText(top, 0, topLine(language, number), kRule);
    sendLine(cb, top, kLineCells);
}

void SectCon::pageHeader(int language, std::string_view number, std::string_view title,
                         std::string_view revision, int dateMode, int numberMode, OutputCallback& cb) {
    int mode = numberMode >= 0 && numberMode <= 2 ? numberMode : 3;
    int width = 8;
    const std::string shown = formatHeaderNumber(number, width, mode);
    // Each column of number width over 8 moves the right block one column left and takes one from
    // the title. A width of 11 gives s = 3, the right block at column 53 and 25 title columns from
    // column 26, so two columns stay free between them. The clamp holds s to 6, which leaves the
    // title at least 22.
    const int s = std::clamp(width, 8, 14) - 8;
    const int right = kRightColumn - s;

    std::vector<std::vector<Cell>> lines(kMaxHeaderLines, std::vector<Cell>(kLineCells, Cell{cellchar::kBlank, kText}));
    const std::string_view* product = language == 0 ? kEnglishProduct : kFrenchProduct;
    for (int l = 0; l < 3; ++l) putText(lines[static_cast<std::size_t>(l)], 0, product[l], kText);

    // The title, word-wrapped into the middle column.
    int used = 0;
    if (!title.empty()) {
        std::vector<Cell> cells(title.size());
        packCells(cells.data(), title, kText, static_cast<int>(title.size()));
        const int last = static_cast<int>(cells.size()) - 1;
        const int room = kTitleRoom - s;
        int p = 0;
        std::vector<Cell> piece(static_cast<std::size_t>(room));
        while (used < kMaxHeaderLines && p <= last) {
            // Starts at the last index of the room for each piece. After the call limit bounds the
            // cells to copy, and p marks where the next piece begins.
            int limit = room - 1;
            fitCells(cells.data(), p, last, piece.data(), 0, limit, false);
            int from = 0;
            while (from <= limit && from < 26 && piece[static_cast<std::size_t>(from)].ch == cellchar::kBlank) ++from;
            std::vector<Cell>& line = lines[static_cast<std::size_t>(used)];
            for (int k = from; k <= limit; ++k)
                line[static_cast<std::size_t>(kTitleColumn + k - from)] = piece[static_cast<std::size_t>(k)];
            ++used;
        }
        // Title text can remain here only when all kMaxHeaderLines lines are filled; the rest is
        // not shown.
        if (p <= last) outputWriters().logMessage("   NOTE: section title does not fit in header, truncated.");
    }
    const int count = std::max(used, 3);

    // Line 1: the label and the number end the line.
    const int shownLength = static_cast<int>(shown.size());
    // Wider padding moves short numbers towards the right edge: five characters after a label of
    // 10 and six after one of 9 both take 15 columns, from 56 up to 71. In mode 2 the label loses
    // three columns, as much as "Sect" is shorter than "Section".
    int labelLength = shownLength == 5 ? 10 : shownLength == 6 ? 9 : 8;
    std::string label = "Section";
    if (mode == 2) {
        labelLength -= 3;
        label = "Sect";
    }
    label.resize(static_cast<std::size_t>(labelLength), ' ');
    const int end1 = putText(lines[0], right, label + shown, kText);
    const int end2 = putText(lines[1], right, "Page  1", kText);

    // The last line carries the date and the rule.
    std::vector<Cell>& lastLine = lines[static_cast<std::size_t>(count - 1)];
    int lastEnd = kLineCells;
    if (!revision.empty()) {
        std::string date;
        // Mode 0 just cuts the revision to ten characters. Otherwise it is compared as a string,
        // which orders year-month-day dates correctly: 2007-04-01 lies above 2007-03-31 and is
        // shown as 2007-03-31. One that is not later must have exactly ten characters, or no date
        // is shown and the log says why.
        if (dateMode == 0) {
            date.assign(revision.substr(0, 10));
        } else if (revision > kLatestQuarter) {
            date.assign(kLatestQuarter);
        } else if (revision.size() == 10) {
            date.assign(revision);
        } else {
            outputWriters().logMessage("   NOTE: section date format is non-standard,");
            outputWriters().logMessage(
                formatText("         expected len %d, found len %d.", 10, static_cast<int>(revision.size())));
        }
        if (!date.empty()) lastEnd = putText(lastLine, right, date, kText);
    }

    for (int l = 0; l < count - 1; ++l) {
        const int length = l == 0 ? end1 : l == 1 ? end2 : kLineCells;
        sendLine(cb, lines[static_cast<std::size_t>(l)], length);
    }
    // The rule runs under the whole line, product and title included. With a date ending before
    // column 66, cells 66 to 71 become fillers; without one lastEnd is 72 and only the attributes
    // change.
    for (int k = 0; k < kLineCells; ++k) {
        Cell& c = lastLine[static_cast<std::size_t>(k)];
        if (k >= lastEnd) c.ch = kFiller;
        c.attr = kRule;
    }
    sendLine(cb, lastLine, kLineCells);
}

// ---------------------------------------------------------------- flat output

void SectCon::flatOutputSectionTo(int language, std::string_view number, std::string_view title,
                                  std::string_view revision, OutputCallback* first, OutputCallback* second) {
    // One callback gets the header and the separating records, the first if there is one; nested
    // elements are handed both.
    OutputCallback* cb = first ? first : second;
    if (!cb) return;
    if (first) {
        FlatKindRecord top{FlatKindRecord::kSectionTop};
        first->flatRecord(&top, topLine(language, number), 1);
    }
    flatHeader(language, number, title, revision, *cb);
    if (children_) {
        for (const auto& node : *children_) {
            if (const auto* text = asText(node.get())) {
                text->flatOutputTo(*cb);
            } else if (auto* tag = asTag(node.get())) {
                const int n = tag->tagNumber();
                if ((isPart(n) || isSpecNote(n) || n == tagnum::kText) && leftOut(*tag)) continue;
                tag->flatOutputTo(language, first, second);
                if (n == tagnum::kText) cb->flatRecord(nullptr, std::nullopt, 1);
            }
        }
    }
    cb->flatRecord(nullptr, std::nullopt, 1);
}

void SectCon::flatHeader(int language, std::string_view number, std::string_view title,
                         std::string_view revision, OutputCallback& cb) {
    const auto record = [&](int kind, std::string_view text) {
        FlatKindRecord k{kind};
        cb.flatRecord(&k, text, 1);
    };
    record(FlatKindRecord::kHeaderProject, language == 0 ? kEnglishProject : kFrenchProject);
    record(FlatKindRecord::kHeaderTitle, title);
    record(FlatKindRecord::kHeaderNumber, "Section   " + std::string(number));
    record(FlatKindRecord::kHeaderPage, "Page  1");
    // A revision up to kLatestQuarter goes out whole whatever its length; a later one is replaced
    // by that quarter, as the page header does for a nonzero dateMode.
    if (!revision.empty()) record(FlatKindRecord::kHeaderDate, revision > kLatestQuarter ? kLatestQuarter : revision);
}

// ---------------------------------------------------------------- SGML

void SectCon::writeSgmlSectionTo(std::string_view, std::string_view, std::string_view, OutputCallback& cb) {
    cb.sgmlEvent(OutputCallback::kStartTag, tagnum::kSectcon, std::nullopt, std::nullopt);
    // The element goes out even when no date was read, and is then empty.
    cb.sgmlEvent(OutputCallback::kStartTag, tagnum::kAprvldt, std::nullopt, std::nullopt);
    if (approvalDate_) cb.sgmlEvent(OutputCallback::kText, 0, approvalDate_->view(), std::nullopt);
    cb.sgmlEvent(OutputCallback::kEndTag, tagnum::kAprvldt, std::nullopt, std::nullopt);
    // Every child in document order, so that nothing read is lost.
    writeSgmlBody(cb, true, nullptr);
    cb.sgmlEvent(OutputCallback::kEndTag, tagnum::kSectcon, std::nullopt, std::nullopt);
}
