/*
 * Turns the emit hooks' calls into page lines: a title block, then table cells filled with escaped
 * text and nested formatting tags. Content goes through emitLine, while page structure goes
 * through emitMarkup, which sets the pending suppression aside. The table state in layoutMode
 * decides which closing and opening tags a layout request writes, so requests must arrive in page
 * order. The title block stays open until the first hook that needs the body closes it, and
 * titleBlockOpen_ makes that happen once per document.
 */
#include "text/exports/HTMLExport.h"

#include <array>
#include <initializer_list>

namespace {

constexpr std::string_view kTdClose = "    </td>";
// Fills the right column when a label has no paragraph beside it, so that the row still has two
// cells.
constexpr std::string_view kTdEmpty = "    <td></td>";
constexpr std::string_view kTrClose = "  </tr>";
constexpr std::string_view kTrOpen = "  <tr>";
constexpr std::string_view kLeft = "    <td width=170 valign=top>";
constexpr std::string_view kLeftEmpty = "    <td width=170 valign=top></td>";
constexpr std::string_view kRight = "    <td>";
constexpr std::string_view kFull = "    <td valign=top>";
constexpr std::string_view kTableClose = "</table>";

constexpr std::string_view kRemovedOpen = "<strike><font color=\"#800080\">";
constexpr std::string_view kRemovedClose = "</font></strike>";
constexpr std::string_view kAddedOpen = "<font color=\"#006600\"><strong><em>";
constexpr std::string_view kAddedClose = "</em></strong></font>";

// Bits of an attribute byte; both may be set, giving 3.
constexpr int kBold = 1;
constexpr int kUnderline = 2;

constexpr int kStateAdded = 4;
constexpr int kStateRemoved = 5;

using Table = std::array<std::string_view, 256>;

// Entries left empty mean that the byte has no replacement, and mapChar then passes it through
// unchanged. The views point at string literals, so they stay valid as long as the table does.
Table buildTable() {
    Table t{};
    static constexpr std::array<std::string_view, 0x1E> k80 = {
        "&Ccedil;", "&uuml;",  "&eacute;", "&acirc;",  "&auml;",  "&agrave;", "&aring;", "&ccedil;",
        "&ecirc;",  "&euml;",  "&egrave;", "&iuml;",   "&icirc;", "&igrave;", "&Auml;",  "&Aring;",
        "&Eacute;", "&aelig;", "&AElig;",  "&ocirc;",  "&ouml;",  "&ograve;", "&ucirc;", "&ugrave;",
        "&yuml;",   "&Ouml;",  "&Uuml;",   "&cent;",   "&pound;", "&yen;"};
    for (std::size_t i = 0; i < k80.size(); ++i) t[0x80 + i] = k80[i];
    t[0xA0] = "&aacute;";
    t[0xA1] = "&iacute;";
    t[0xA2] = "&oacute;";
    t[0xA3] = "&uacute;";
    static constexpr std::array<std::string_view, 7> subs = {"<sub>6</sub>", "<sub>5</sub>", "<sub>4</sub>",
                                                             "<sub>3</sub>", "<sub>2</sub>", "<sub>1</sub>",
                                                             "<sub>0</sub>"};
    // Runs downwards, from 6 at A4 to 0 at AA. The entry for A9 is replaced after this loop, so
    // that assignment has to stay below it.
    for (std::size_t i = 0; i < subs.size(); ++i) t[0xA4 + i] = subs[i];
    // A9 is the French oe ligature, as the tables pair it with Windows 9C;
    // as a subscript 1 a "main-d'oeuvre" read "main-d'1uvre".
    t[0xA9] = "&oelig;";
    t[0xAB] = "&frac12;";
    t[0xAC] = "&frac14;";
    t[0xAD] = "<sub>9</sub>";
    // Legacy entities that browsers decode without the semicolon.
    t[0xAE] = "&laquo";
    t[0xAF] = "&raquo";
    t[0xB0] = "&nbsp;";
    t[0xFF] = "&nbsp;";
    t[0xE0] = "<sup>0</sup>";
    t[0xE1] = "<sup>1</sup>";
    t[0xE2] = "<sup>-</sup>";
    static constexpr std::array<std::string_view, 6> sups = {"<sup>4</sup>", "<sup>5</sup>", "<sup>6</sup>",
                                                             "<sup>7</sup>", "<sup>8</sup>", "<sup>9</sup>"};
    for (std::size_t i = 0; i < sups.size(); ++i) t[0xE4 + i] = sups[i];
    t[0xF1] = "&plusmn;";
    t[0xF6] = "&divide";
    t[0xF8] = "&deg;";
    t[0xFA] = "&middot;";
    t[0xFC] = "<sup>3</sup>";
    t[0xFD] = "<sup>2</sup>";
    t['"'] = "&quot;";
    t['&'] = "&amp;";
    t['<'] = "&lt;";
    t['>'] = "&gt;";
    t['['] = "<FONT COLOR=RED>[</FONT>";
    t[']'] = "<FONT COLOR=RED>]</FONT>";
    return t;
}

const Table& entityTable() {
    // Built on first use and shared by all exporters.
    static const Table table = buildTable();
    return table;
}

}  // namespace

HTMLExport::HTMLExport(MyMetaList* list) : DocExportMetaEmission(list && list->layout == 1 ? 1 : 0) {
    language = 0;
    reset(layoutFlag);
    setMetaList(list, true);
    buildTables();
    numberedParagraphMode = 1;
    // Every continuation line of a paragraph restarts its indentation.
    paragraphGroupingMode = 0;
}

std::string_view HTMLExport::entityFor(std::uint8_t c) { return entityTable()[c]; }

void HTMLExport::emitMarkup(std::string_view line) {
    const std::int32_t pending = suppressNextLine;
    suppressNextLine = 0;
    emitLine(std::string(line));
    suppressNextLine = pending;
}

// ---- page frame ----

void HTMLExport::beginDocument() {
    emitMarkup("<HTML><HEAD>");
    emitMarkup("<TITLE>\n</TITLE></HEAD><BODY><PRE style=\"font-family: Courier New; font-size: 8pt\">");
    titleBlockOpen_ = true;
}

void HTMLExport::closeTitleBlock() {
    // Cleared before any layout work, so that a later request does not close the block a second
    // time.
    titleBlockOpen_ = false;
    emitMarkup("</font></PRE>");
    // Body text needs an open cell from the start: the flush layout gets one full cell, the other
    // a right cell with an empty left one.
    applyLayoutRequest(layoutFlag == 1 ? FlushBody : ParagraphRow);
}

std::string HTMLExport::endTitleBlock() {
    if (titleBlockOpen_) closeTitleBlock();
    return {};
}

void HTMLExport::endDocument() {
    // Also covers a document with no body: with the title block still open, this first closes it
    // and opens a cell, then closes that cell, row and table.
    setLayoutMode(EndOfBody);
    emitMarkup("</BODY></HTML>");
}

// ---- table states ----

// A section without title rows still gets its title block closed before
// the body starts (here, and where an element or paragraph begins).
void HTMLExport::setLayoutMode(int request) {
    if (titleBlockOpen_) closeTitleBlock();
    applyLayoutRequest(request);
}

// Moves the table from its present state to the requested one, writing just the tags that lie
// between. The state is read once at the start, because the new one is stored only after the lines
// are out. A new state needs a branch under each request that can follow it.
void HTMLExport::applyLayoutRequest(int request) {
    const int before = layoutMode;
    auto lines = [this](std::initializer_list<std::string_view> ls) {
        for (std::string_view l : ls) emitMarkup(l);
    };
    switch (request) {
    case CloseRow:
        if (before == LeftCell)
            lines({kTdClose, kTdEmpty, kTrClose, kTableClose});
        else if (before == RightCell || before == FullCell)
            lines({kTdClose, kTrClose, kTableClose});
        layoutMode = NoTable;
        break;
    case LabelRow:
        // Two-column rows can follow each other in one table, but a full cell belongs to a
        // one-column table, which is closed first.
        if (before == NoTable)
            lines({kTableOpen, kTrOpen, kLeft});
        else if (before == LeftCell)
            lines({kTdClose, kTdEmpty, kTrClose, kTrOpen, kLeft});
        else if (before == RightCell)
            lines({kTdClose, kTrClose, kTrOpen, kLeft});
        else if (before == FullCell)
            lines({kTdClose, kTrClose, kTableClose, kTableOpen, kTrOpen, kLeft});
        layoutMode = LeftCell;
        break;
    case ParagraphRow:
        // After a label the paragraph takes the right cell of the same row. In a right cell
        // already, nothing is written and the text runs on there, so several paragraphs under one
        // article share a cell.
        if (before == NoTable)
            lines({kTableOpen, kTrOpen, kLeftEmpty, kRight});
        else if (before == LeftCell)
            lines({kTdClose, kRight});
        else if (before == FullCell)
            lines({kTdClose, kTrClose, kTableClose, kTableOpen, kTrOpen, kLeftEmpty, kRight});
        layoutMode = RightCell;
        break;
    case TextRow:
        // Consecutive text blocks share the full cell; coming from a two-column row, the table is
        // ended and a new one begun.
        if (before == NoTable)
            lines({kTableOpen, kTrOpen, kFull});
        else if (before == LeftCell)
            lines({kTdClose, kTdEmpty, kTrClose, kTableClose, kTableOpen, kTrOpen, kFull});
        else if (before == RightCell)
            lines({kTdClose, kTrClose, kTableClose, kTableOpen, kTrOpen, kFull});
        layoutMode = FullCell;
        break;
    case FlushBody:
        // Leaves the state at NoTable although a full cell is now open. EndOfBody relies on this:
        // in the NoTable state it closes cell, row and table.
        if (before == NoTable) lines({kTableOpen, kTrOpen, kFull});
        layoutMode = NoTable;
        break;
    case EndOfBody:
        if (before == NoTable)
            lines({kTdClose, kTrClose, kTableClose});
        else if (before == LeftCell)
            lines({kTdClose, kTdEmpty, kTrClose, kTableClose});
        else if (before == RightCell || before == FullCell)
            lines({kTdClose, kTrClose, kTableClose});
        else
            lines({kTrClose, kTableClose});
        layoutMode = Closed;
        break;
    default:
        // These requests write no tags and only record the state; other unknown values are
        // ignored.
        if (request >= 5 && request <= 8) layoutMode = request;
        break;
    }
}

// ---- paragraphs and lines ----

void HTMLExport::beginParagraph(int type, int firstLine) {
    if (titleBlockOpen_) closeTitleBlock();
    // Blank elements need a visible non-breaking space and their own break.
    if (type == ElementType::Filler || type == ElementType::BlankLine) {
        emitLine("&nbsp;<br>");
        return;
    }
    if (type < ElementType::FirstLevel || type > ElementType::LastLevel) return;
    // One line of non-breaking spaces; the line end before the text adds
    // the last blank of the indentation.
    const int k = firstLine ? type - 1 : (type == 1 ? 1 : type - 1);
    // Measured from the level-1 column. A level-1 first line gives 0 and so an empty line, its
    // later lines indent to the level-2 column, and deeper levels use their own column throughout.
    // A distance of 5 yields four non-breaking spaces.
    const int m = column(k + 1) - column(1);
    std::string indent;
    for (int i = 1; i < m; ++i) indent += "&nbsp;";
    emitLine(indent);
}

std::string HTMLExport::mapChar(std::uint8_t c) {
    // Control bytes become a plain blank, so a line end inside the text cannot split a page line.
    if (c < 0x20) return " ";
    const std::string_view e = entityFor(c);
    if (!e.empty()) return std::string(e);
    charBuffer.assign(1, static_cast<char>(c));
    return charBuffer;
}

// Appends the tags that lead from one attribute set to the other and returns the new set. From 3
// to 1, for example, it closes bold, closes underline and opens bold again.
int HTMLExport::switchAttributes(std::string& out, int oldAttributes, int newAttributes, int flush) {
    if (oldAttributes == newAttributes) return newAttributes;
    // Bold always sits inside underline, so that the tags nest: bold is
    // closed before underline changes and opened again after it.
    const bool underlineChanges = ((oldAttributes ^ newAttributes) & kUnderline) != 0;
    bool opened = false;
    bool boldClosed = false;
    if ((oldAttributes & kBold) && (!(newAttributes & kBold) || underlineChanges)) {
        out += "</B>";
        boldClosed = true;
    }
    if ((oldAttributes & kUnderline) && !(newAttributes & kUnderline)) out += "</U>";
    if ((newAttributes & kUnderline) && !(oldAttributes & kUnderline)) {
        out += "<U>";
        opened = true;
    }
    if ((newAttributes & kBold) && (!(oldAttributes & kBold) || boldClosed)) {
        out += "<B>";
        opened = true;
    }
    // Only an opening tag forces the line out; closing tags alone stay in out for the caller, even
    // with flush set.
    if (opened && flush) {
        emitLine(out);
        out.clear();
    }
    return newAttributes;
}

void HTMLExport::openHighlight(std::string& out, int type) {
    if (type == ElementType::Unnumbered)
        out += "<FONT COLOR=BLUE>";
    else if (type == ElementType::FillIn)
        out += "<FONT COLOR=RED>";
}

// Must accept the same types as openHighlight, or font tags lose their balance. Returns 1 when a
// tag was written.
int HTMLExport::closeHighlight(std::string& out, int type) {
    if (type != ElementType::Unnumbered && type != ElementType::FillIn) return 0;
    out += "</FONT>";
    return 1;
}

// Only remembers the attributes; no tag is written here.
void HTMLExport::openGroup(std::string& /*out*/, std::uint8_t group, int /*type*/) { pushGroup(group); }

// Drops the innermost group and returns to the attributes of the popped value, or to plain text
// when there is none. With kNoGroup passed in, the pop and the suppression still happen, but no
// tags are written.
std::uint8_t HTMLExport::closeGroups(std::string& out, std::uint8_t group) {
    const std::uint8_t popped = popGroup();
    suppressNextLine = 1;
    if (group != kNoGroup) switchAttributes(out, group, popped == kNoGroup ? 0 : popped, 0);
    return popped;
}

// With 0 as the target only closing tags can result.
void HTMLExport::resetFormatting(std::string& out, int attributes) { switchAttributes(out, attributes, 0, 0); }

void HTMLExport::lineBreak(std::string& /*out*/) { suppressNextLine = 1; }

void HTMLExport::partLabel(std::string& /*out*/) { suppressNextLine = 1; }

// Pads the number to four characters: a length of 2 adds two spaces, and 4 or more adds none.
void HTMLExport::tabAfterNumber(std::string& out, int numberLength) {
    for (int i = numberLength; i < 4; ++i) out += "&nbsp;";
}

void HTMLExport::endLine(std::string& out) { out += "<br>"; }

void HTMLExport::endParagraph(std::string& out) { out += "<br>"; }

void HTMLExport::pageNumber(int page, std::string& out) { out += std::to_string(page); }

// ---- comparison marks ----

void HTMLExport::beginElement() {
    // Comes before the mark is opened, so that the mark starts inside the body cell and not in the
    // preformatted block. It happens even when there is no current element.
    if (titleBlockOpen_) closeTitleBlock();
    if (!current_) return;
    if (current_->matchState == kStateRemoved)
        emitMarkup(kRemovedOpen);
    else if (current_->matchState == kStateAdded)
        emitMarkup(kAddedOpen);
}

// Reads matchState again, so the element and its state must not change between beginElement and
// this call, or the marks would not pair up.
void HTMLExport::endElement() {
    if (!current_) return;
    if (current_->matchState == kStateRemoved)
        emitMarkup(kRemovedClose);
    else if (current_->matchState == kStateAdded)
        emitMarkup(kAddedClose);
}
