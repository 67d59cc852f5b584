/*
 * Writes a section as an RTF document for Word by filling in the output hooks of DocExport.
 * beginDocument() settles fonts, styles and list levels, and keeps the paragraph formats that
 * later paragraph starts reuse. beginPage() opens the header group that endTitleBlock() closes; in
 * between, the title block's rows have their column gaps replaced by tabs. Body text then passes
 * through setLayoutMode(), which tracks the table cell, and the group methods, which share a
 * pending prefix, a pending blank and a count of extra braces. numberedLists decides whether Word
 * or the typed text supplies the numbers.
 */
#include "text/exports/WordExport.h"

#include <cctype>
#include <cstdio>

#include "text/lineform/DocMeta.h"
#include "text/lineform/SectionWords.h"

namespace {

// RTF measures in twips, 1440 to the inch, so 144 sets ten text columns to the inch. The table
// edges in setLayoutMode() fit this grid: 3312 is 23 columns and 10224 is 71.
constexpr int kTwipsPerColumn = 144;

std::string num(int v) { return std::to_string(v); }

// Compares four letters without regard to case, so "SECTION" and "Sect." both pass. The cast keeps
// bytes above 0x7F from reaching tolower as negative values, which it does not accept.
bool startsWithSect(const std::string& s, std::size_t pos) {
    static constexpr char kSect[] = "sect";
    if (pos + 4 > s.size()) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(s[pos + i])) != kSect[i]) return false;
    return true;
}

std::size_t wordEnd(const std::string& s, std::size_t pos) {
    while (pos < s.size() && s[pos] != ' ') ++pos;
    return pos;
}

std::size_t skipBlanks(const std::string& s, std::size_t pos) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    return pos;
}

}  // namespace

WordExport::WordExport(const SectionExportOptions* options) : DocExport(0) {
    defaultLayout_.reset();
    defaultLayout_.setLayoutType(HeaderLayout::LayoutKVT);
    if (options) {
        // The copy must come before headerLayout() is asked for the title item, because that call
        // reads options_. The tab stop is the item's width with both end columns counted: columns
        // 10 to 40 give 31.
        options_ = *options;
        numberedLists = options->numberedLists;
        firstHeaderRow = options->firstHeaderRow;
        const HeaderItem& title = headerLayout().item(HeaderLayout::ItemS);
        settings.setNumberTabStop(static_cast<int>(title.lastColumn) - static_cast<int>(title.firstColumn) + 1);
    } else {
        options_.mirrorMargins = 0;
    }
}

const HeaderLayout& WordExport::headerLayout() const {
    return options_.headerLayout ? *options_.headerLayout : defaultLayout_;
}

// ---- document frame ----

void WordExport::beginDocument() {
    // Fonts are chosen before any line is built, since the font table, the styles and the list
    // levels below all embed the strings in settings.
    settings.chooseFonts();
    inTableSuffix = layoutFlag == 1 ? "" : "\\intbl";
    const bool lists = numberedLists != 0;
    // With Word numbering, 240 twips (12 points) of space before the paragraph stand in for the
    // blank lines that stripNumber() has swallowed.
    const std::string sb = lists ? "240" : "0";
    const std::string& B = settings.bodyFont;
    const WordExportRTFSettings& S = settings;

    // Paragraph geometry from the side-heading columns; level 1 hangs its
    // number in front of the level-2 column.
    for (int level = 1; level <= kMaxLevels; ++level) {
        // From level 2 on, t equals c and the first line gets no indent of its own. Level 1 takes
        // its left indent from the level-2 column and a negative first-line indent that brings its
        // number back to column c.
        const int c = KVTParser::indentColumn(0, level);
        const int next = KVTParser::indentColumn(0, level + 1);
        const int t = level == 1 ? KVTParser::indentColumn(0, 2) : c;
        ParagraphGeometry& g = geometry[static_cast<std::size_t>(level - 1)];
        g.firstLineIndent = -(t - c) * kTwipsPerColumn;
        g.leftIndent = (t - 22) * kTwipsPerColumn;
        g.tabPosition = (next - 22) * kTwipsPerColumn;
    }

    emitLine("{\\rtf1\\ansi \\deff11\\deflang1033");
    emitLine("{\\fonttbl");
    emitLine("{" + S.font1Selector + "\\fmodern\\fcharset0\\fprq1 " + S.font1Name + ";}");
    if (S.hasChosenFont()) emitLine("{" + B + "\\fmodern\\fcharset0\\fprq1 " + S.chosenFontName + ";}");
    emitLine("}");
    // The stylesheet group opened here stays open through all the style lines; the second closing
    // brace after PartName ends it.
    emitLine("{\\stylesheet{\\widctlpar \\f4" + S.normalSize + " \\snext0 Normal;}");
    emitLine("{\\*\\cs10 \\additive Default Paragraph Font;}");
    emitLine("{\\s17\\nowidctlpar " + B + S.normalSize + " \\sbasedon0\\snext17 FontBase;}");

    formats_[kNoteFormat] = "\\s18\\fi0\\li0\\ri0\\sb" + sb + "\\sa0\\nowidctlpar";
    emitLine("{" + formats_[kNoteFormat] + " " + B + S.unnumberedSize + " \\sbasedon17\\snext18 SpecNote;}");

    formats_[kTitleFormat] = "\\s19\\fi0\\li0\\ri0\\sb" + sb + "\\sa0\\nowidctlpar";
    if (lists)
        emitLine("{" + formats_[kTitleFormat] + " \\ls1\\ilvl1 " + B + S.articleSize +
                 " \\sbasedon17\\snext19 KVTTitle;}");
    else
        emitLine("{" + formats_[kTitleFormat] + " " + B + S.articleSize + " \\sbasedon17\\snext19 Title;}");

    emitLine("{\\s20\\nowidctlpar " + B + S.levelSize + " \\sbasedon17\\snext20 Other;}");

    for (int level = 1; level <= kMaxLevels; ++level) {
        const ParagraphGeometry& g = geometry[static_cast<std::size_t>(level - 1)];
        // Level formats are stored without their \s number, unlike the note, title and PART
        // formats: levelStart() adds the number itself and paragraphBreak() wants the bare
        // indents. Level 1 is \s21, so more than ten levels would run into \s31, the header style.
        std::string& format = formats_[static_cast<std::size_t>(kFirstLevelFormat + level - 1)];
        format = "\\fi" + num(g.firstLineIndent) + "\\li" + num(g.leftIndent) + "\\ri0\\sb" +
                 ((lists && level == 1) ? "240" : "0") + "\\sa0";
        std::string line = "{\\s" + num(level + 20) + format + "\\nowidctlpar\\tx" + num(g.tabPosition);
        if (lists && level <= 6) line += "\\ls1\\ilvl" + num(level + 1);
        line += " " + B + S.levelSize + " \\sbasedon17\\snext" + num(level + 20) + " P" + num(level) + ";}";
        emitLine(line);
    }

    emitLine("{\\s31\\nowidctlpar" + S.headerFont + S.headerSize + " \\sbasedon17\\snext31 KVTHdr;}");

    formats_[kPartFormat] = "\\s32\\fi0\\li0\\ri0\\sb" + sb + "\\sa0\\nowidctlpar";
    if (lists)
        emitLine("{" + formats_[kPartFormat] + " \\keepn\\nowidctlpar \\ls1" + B + S.partSize +
                 " \\sbasedon17\\snext32 PartName;}}");
    else
        emitLine("{" + formats_[kPartFormat] + " \\keepn\\nowidctlpar " + B + S.partSize +
                 " \\sbasedon17\\snext32 PartName;}}");

    // The empty first entry is colour 0, the automatic one, so the \brdrcf1 used in the list
    // levels below means black.
    emitLine("{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;");
    emitLine("\\red0\\green255\\blue0;");
    emitLine("\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;");
    emitLine("\\red255\\green255\\blue255;\\red0\\green0\\blue128;\\red0\\green128\\blue128;");
    emitLine("\\red0\\green128\\blue0;\\red128\\green0\\blue128;\\red128\\green0\\blue0;");
    emitLine("\\red128\\green128\\blue0;\\red128\\green128\\blue128;\\red192\\green192\\blue192;}");

    // The \ls1 references in the styles and paragraphs are written under the same numberedLists
    // test. They need the tables below, so the two conditions must stay alike.
    if (!lists) return;
    static const std::string kLevelHead =
        "{\\listlevel\\levelnfc0\\levelnfcn0\\leveljc0\\leveljcn0";
    static const std::string kCharFormat =
        "\\chbrdr\\brdrnone\\brdrcf1 \\chshdng0\\chcfpat1\\chcbpat1\\fbias0 ";
    emitLine("{\\*\\listtable{\\list\\listtemplateid-724956938");
    // In \leveltext the first byte is the length and a byte \'00 to \'08 stands for that level's
    // number; \levelnumbers gives the places of those bytes. "PART " plus one such byte makes 6,
    // with the number at place 6. The article level has length 3, with numbers at places 1 and 3.
    emitLine(kLevelHead +
             "\\levelfollow2\\levelstartat1\\levelspace0\\levelindent0{\\leveltext\\'06PART \\'00;}"
             "{\\levelnumbers\\'06;}\\b0\\i0" +
             B + S.partSize + "\\ul" + kCharFormat + "\\s32\\fi0\\li0\\keepn }");
    emitLine(kLevelHead +
             "\\levelfollow2\\levelstartat1\\levellegal\\levelspace0\\levelindent0"
             "{\\leveltext\\'03\\'00.\\'01;}{\\levelnumbers\\'01\\'03;}\\b0\\i0" +
             B + S.articleSize + "\\ul" + kCharFormat + "\\s19\\fi0\\li0 }");
    // List level j belongs to paragraph level j - 1 and its style \s(j + 19). For j = 3 that is
    // \s22 with \li1440 and \tx1440, the first line hanging back by 720; j = 2 has no indent at
    // all.
    for (int j = 2; j <= 8; ++j) {
        char style[8];
        std::snprintf(style, sizeof style, "%2.2d", j + 19);
        const int fi = j == 2 ? 0 : -720;
        const int li = j == 2 ? 0 : (j - 1) * 720;
        emitLine(kLevelHead + "\\levelfollow0\\levelstartat1\\levelspace0\\levelindent0{\\leveltext\\'02.\\'0" +
                 num(j) + ";}{\\levelnumbers\\'02;}\\b0\\i0" + B + S.levelSize + kCharFormat + "\\s" + style +
                 "\\fi" + num(fi) + "\\li" + num(li) + "\\jclisttab\\tx" + num((j - 1) * 720) + " }");
    }
    emitLine("{\\listname ;}\\listid1212768890}}");
    emitLine("{\\*\\listoverridetable{\\listoverride\\listid1212768890\\listoverridecount0\\ls1}}");
}

void WordExport::endDocument() {
    // Going back to mode 0 finishes a table row that is still open; the brace on the next line
    // then closes the {\rtf1 group.
    if (layoutFlag != 1) setLayoutMode(0);
    emitLine("\\sect}");
}

void WordExport::beginPage() {
    std::string margins = "\\margl1440\\margr504\\margt864\\margb864 \\widowctrl\\ftnbj\\aenddoc";
    if (options_.mirrorMargins) margins += "\\margmirror";
    emitLine(margins);
    emitLine("\\aftnnar\\notabind\\wraptrsp\\transmf\\truncatefontheight\\subfontbysize");
    emitLine("\\hyphcaps0 \\fet0\\sectd \\psz1\\linex0\\headery864\\footery864");
    // The header group is left open on purpose: the title block's rows are written into it, and
    // the last brace from endTitleBlock() closes it.
    emitLine("{\\header \\pard\\plain \\s31 \\ri0\\nowidctlpar" + settings.headerTab1 + settings.headerTab2 +
             settings.headerTab3 + " " + settings.headerFont + settings.headerSize);
}

std::string WordExport::endTitleBlock() {
    // exportSectionRtf() reads this flag to tell a finished header from a text that ended too
    // early.
    titleBlockClosed_ = true;
    return "\\pard \\sl-240\\slmult0\\nowidctlpar {" + settings.bodyFont + settings.levelSize + " \\par }}";
}

// ---- header rows ----

void WordExport::emitTextLine(std::string& output, std::string text, const std::string& marks, int hasAttribute) {
    // mapChar() turns the tab mark into \tab only while this flag is set; at other times the same
    // byte prints as a blank.
    mapHeaderTabs_ = true;
    DocExport::emitTextLine(output, std::move(text), marks, hasAttribute);
    mapHeaderTabs_ = false;
}

// Puts one tab mark in front of an item, or at the right edge for item 0, in place of the blanks
// before it. Blanks are eaten only back to the left neighbour's first column. With the item at
// column 60, the neighbour at 30 and text up to column 40, p is 59 and the limit 29; the 19 blanks
// from index 40 go and the mark lands at 40.
void WordExport::placeTab(std::string& row, int item, int shift) const {
    const HeaderLayout& layout = headerLayout();
    int p;
    int neighbour;
    if (item == 0) {
        p = layout.columnCount;
        neighbour = HeaderLayout::ItemSNum;
    } else {
        p = layout.item(item).firstColumn - 1 - shift;
        neighbour = HeaderLayout::leftNeighbour(layout.layoutType, item);
    }
    const int length = static_cast<int>(row.size());
    if (p > length) p = length;
    if (p < 0) p = 0;
    int limit = neighbour != 0 ? layout.item(neighbour).firstColumn - 1 : 0;
    if (limit < 0) limit = 0;
    // With no room between neighbour and item, the mark is added and nothing is removed.
    if (limit >= p) {
        row.insert(static_cast<std::size_t>(p), 1, kTabMark);
        return;
    }
    int q = p;
    while (q > limit && row[static_cast<std::size_t>(q - 1)] == ' ') --q;
    row.erase(static_cast<std::size_t>(q), static_cast<std::size_t>(p - q));
    row.insert(static_cast<std::size_t>(q), 1, kTabMark);
}

// The section number's "Sect" word: when the row is full to the number
// item's last column, the word moves left so that the number fits.
void WordExport::findSectionWord(const std::string& row) {
    const HeaderItem& number = headerLayout().item(HeaderLayout::ItemSNum);
    if (number.firstColumn == 0) return;
    const std::size_t first = number.firstColumn - 1u;
    if (first >= row.size()) return;
    std::size_t start = first;
    // The number item's first column may fall inside a word or in a gap: in a word the search
    // backs up to its start, in a gap it goes on to the next word.
    if (row[first] != ' ') {
        while (start > 0 && row[start - 1] != ' ') --start;
    } else {
        start = skipBlanks(row, first);
    }
    if (start >= row.size()) return;
    // Another word may stand before "Sect"; it is passed over only when at least five columns of
    // the item remain after its first character.
    if (!startsWithSect(row, start) && static_cast<int>(number.lastColumn) - static_cast<int>(start + 1) >= 5) {
        start = skipBlanks(row, wordEnd(row, start));
        if (start >= row.size()) return;
    }
    if (!startsWithSect(row, start)) return;
    sectPosition_ = static_cast<std::int32_t>(start + 1);
    const std::size_t end = wordEnd(row, start);
    // Only a single blank after the word means a tight row. The shift is what the item's last
    // column, less the trailing blanks, exceeds 71 by: last column 74 with one trailing blank
    // gives 2. Zero or less moves nothing.
    if (end < row.size() && (end + 1 >= row.size() || row[end + 1] != ' ')) {
        int trailing = 0;
        for (std::size_t i = row.size(); i > 0 && row[i - 1] == ' '; --i) ++trailing;
        shift_ = number.lastColumn - trailing - 71;
    }
}

void WordExport::composeHeaderLine(std::string& row, int hasAttribute) {
    // A tab byte in the text itself prints as a blank, as other control bytes.
    for (char& c : row)
        if (c == kTabMark) c = ' ';
    ++headerRow_;
    // The row is blanked rather than emptied, so its length and columns still hold for the tabs.
    if (headerRow_ == 1 && !firstHeaderRow) row.assign(row.size(), ' ');

    const HeaderLayout& layout = headerLayout();
    if (settings.tabbedHeadings && layout.layoutType <= HeaderLayout::LayoutKVT) {
        // Row 2 sets sectPosition_ and shift_, and rows 3 and 4 reuse them, so the rows must
        // arrive in order.
        if (headerRow_ == 2) findSectionWord(row);
        const bool moved = shift_ > 0 && sectPosition_ > 0;
        if (headerRow_ >= 2 && headerRow_ <= 4 && moved &&
            row.size() >= layout.item(HeaderLayout::ItemSNum).firstColumn) {
            // Removing the n characters in front of the word moves it and all after it left.
            // Position 61 with a shift of 3 removes indexes 57 to 59.
            const std::size_t at = static_cast<std::size_t>(sectPosition_ - 1);
            const std::size_t n = static_cast<std::size_t>(shift_);
            // The word's column comes from row 2; a shorter row has nothing there.
            if (at >= n && at <= row.size()) row.erase(at - n, n);
        }
        const int shift = moved ? shift_ : 0;
        // A tab mark changes the row's length from its place onward, so the right edge is handled
        // before the items to its left. Items moved by the shift are looked up that much further
        // left.
        switch (headerRow_) {
        case 1:
            placeTab(row, 0, 0);
            placeTab(row, HeaderLayout::ItemSNum, 0);
            placeTab(row, HeaderLayout::ItemS, 0);
            break;
        case 2:
            placeTab(row, HeaderLayout::ItemSNum, shift);
            placeTab(row, HeaderLayout::ItemS, 0);
            break;
        case 3:
            placeTab(row, HeaderLayout::ItemPg, shift);
            placeTab(row, HeaderLayout::ItemS, 0);
            break;
        case 4:
            placeTab(row, 0, 0);
            placeTab(row, HeaderLayout::ItemDt, shift);
            placeTab(row, HeaderLayout::ItemS, 0);
            break;
        default:
            break;
        }
    }

    if (hasAttribute) {
        if (row.size() >= 72) row.erase(71, 1);
    } else if ((row.size() == 72 && row.back() == ' ') || row.size() == 73) {
        while (!row.empty() && row.back() == ' ') row.pop_back();
    }
}

void WordExport::appendTab(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    s += "\\tab ";
}

void WordExport::pageNumber(int page, std::string& out) {
    // What the line holds so far is written out first, because out is then replaced by the page
    // field. The number in \fldrslt is the stored result shown until Word works out PAGE itself.
    emitLine(out);
    out = "{\\field {\\*\\fldinst {" + settings.headerFont + " PAGE }}{\\fldrslt {" + settings.headerFont +
          "\\lang1024 " + num(page) + "}}}";
}

// ---- table and paragraphs ----

void WordExport::setLayoutMode(int mode) {
    const std::string P = "\\pard\\plain\\nowidctlpar" + inTableSuffix;
    static const std::string kRow = "\\trowd \\trleft0\\cellx3312\\cellx10224";
    const int c = layoutMode;
    if (c == 0 && mode == 1) {
        emitLine(kRow);
    } else if (c == 0 && mode == 2) {
        emitLine(kRow);
        emitLine(P);
        emitLine("{\\cell}");
    } else if (c == 1 && mode == 2) {
        emitLine(P);
        emitLine("{\\cell}");
    } else if (c == 1 && (mode == 1 || mode == 0)) {
        emitLine(P);
        emitLine("{\\cell}");
        emitLine(P);
        emitLine("{\\cell}");
        emitLine(P);
        emitLine("{\\row}");
    } else if (c == 2 && (mode == 1 || mode == 0)) {
        emitLine(P);
        emitLine("{\\cell}");
        emitLine(P);
        emitLine("{\\row}");
    }
    layoutMode = mode;
}

// The level must lie between 1 and kMaxLevels, as it indexes both formats_ and geometry. List
// levels 0 and 1 belong to PART and article, hence level + 1.
std::string WordExport::levelStart(int level) const {
    std::string s = "\\pard\\plain\\s" + num(level + 20);
    if (numberedLists) s += "\\ls1\\ilvl" + num(level + 1);
    s += formats_[static_cast<std::size_t>(kFirstLevelFormat + level - 1)] + "\\nowidctlpar" + inTableSuffix +
         "\\tx" + num(geometry[static_cast<std::size_t>(level - 1)].tabPosition);
    return s;
}

std::string WordExport::noteStart() const { return "\\pard\\plain" + formats_[kNoteFormat] + inTableSuffix; }

// A PART heading has no branch here; partLabel() writes its style into the line instead.
void WordExport::beginParagraph(int type, int /*firstLine*/) {
    if (type >= ElementType::FirstLevel && type <= ElementType::LastLevel) {
        emitLine(levelStart(type));
    } else if (type == ElementType::Unnumbered) {
        emitLine(noteStart());
    } else if (type == ElementType::Article) {
        emitLine("\\pard\\plain" + formats_[kTitleFormat] + inTableSuffix);
    } else if (type == ElementType::BlankLine) {
        emitLine("\\pard\\plain" + settings.bodyFont + settings.levelSize + "\\widctlpar");
    } else if (type == 0 || type == ElementType::Filler) {
        const std::string plain = "\\pard\\plain\\s17\\widctlpar" + inTableSuffix;
        if (layoutMode == 0 || layoutMode == 1) {
            emitLine(plain);
        } else if (layoutMode == 2) {
            // In the paragraph cell a blank line takes the paragraph's format
            // (text beside a heading without a paragraph type stays plain, in
            // the cell).
            if (currentType >= ElementType::FirstLevel && currentType <= ElementType::LastLevel)
                emitLine(levelStart(currentType));
            else if (currentType == ElementType::Unnumbered)
                emitLine(noteStart());
            else
                emitLine(plain);
        }
    }
}

void WordExport::emptyParagraph() {
    const int t = currentType;
    if (t == ElementType::Article || t == ElementType::PartHeading || t == ElementType::Unnumbered ||
        layoutMode == 2) {
        // Using endParagraph() and closeGroups() even for an empty paragraph uses up a waiting
        // prefix and closes any braces left by paragraphBreak().
        std::string s;
        openGroup(s, kNoGroup, t);
        endParagraph(s);
        closeGroups(s, kNoGroup);
        emitLine(s);
    } else if (layoutMode == 0 || layoutMode == 1) {
        emitLine("{\\par}");
    }
}

void WordExport::blankLine() { emitLine("\\par"); }

// ---- characters and groups ----

std::string WordExport::mapChar(std::uint8_t c) {
    // This test has to precede the one for control bytes, which would turn the mark into a blank.
    if (c == static_cast<std::uint8_t>(kTabMark) && mapHeaderTabs_) return "\\tab ";
    if (c <= 0x20) return " ";
    if (c == kHardSpace || c == kPadSpace) return "\\~";
    if (c == '\\' || c == '{' || c == '}') return std::string{'\\', static_cast<char>(c)};
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    // Bytes from 0x80 up are converted to ANSI and written as two hex digits, so a converted value
    // of 0xE9 becomes \'e9.
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\'%02x", static_cast<unsigned>(toAnsi(c)));
    return buf;
}

// Switches stay inside the line being built: RTF does not care where lines
// break, and a line written early would land before the group that the
// caller has opened for it.
int WordExport::switchAttributes(std::string& out, int oldAttributes, int newAttributes, int /*flush*/) {
    if (oldAttributes == newAttributes) return oldAttributes;
    constexpr int kBold = 1;
    constexpr int kUnderline = 2;
    if ((oldAttributes & kUnderline) && !(newAttributes & kUnderline)) out += "\\ul0 ";
    if ((oldAttributes & kBold) && !(newAttributes & kBold)) out += "\\b0 ";
    if (!(oldAttributes & kUnderline) && (newAttributes & kUnderline)) out += "\\ul ";
    if (!(oldAttributes & kBold) && (newAttributes & kBold)) out += "\\b ";
    return newAttributes;
}

void WordExport::openGroup(std::string& out, std::uint8_t group, int type) {
    // Group 254 gets no opening brace here, yet closeGroups() writes a closing one for any group,
    // so a caller passing 254 must already have a brace open.
    if (group != 254) out += "{";
    if (type == ElementType::PartHeading)
        out += settings.bodyFont + settings.partSize + " ";
    else if (type == ElementType::Unnumbered)
        out += settings.bodyFont + settings.unnumberedSize + " ";
    else if (type >= ElementType::FirstLevel && type <= ElementType::LastLevel)
        out += settings.bodyFont + settings.levelSize + " ";
}

std::uint8_t WordExport::closeGroups(std::string& out, std::uint8_t group) {
    out += "}";
    // The extra braces match those opened by paragraphBreak(); resetting the count keeps them from
    // being closed twice.
    out.append(static_cast<std::size_t>(extraGroups_), '}');
    extraGroups_ = 0;
    return group;
}

void WordExport::afterNumber(std::string& out) {
    // The flag comes from tabAfterNumber() and cancels one blank only, since with Word numbering
    // there is no typed number to set apart.
    if (pendingSpace_)
        pendingSpace_ = 0;
    else
        out += " ";
}

void WordExport::resetFormatting(std::string& out, int /*attributes*/) { out += "\\plain"; }

void WordExport::lineBreak(std::string& out) { out += settings.bodyFont + settings.articleSize + "\\line"; }

void WordExport::tabAfterNumber(std::string& out, int /*numberLength*/) {
    if (numberedLists)
        pendingSpace_ = 1;
    else
        out += "\\tab";
}

void WordExport::endParagraph(std::string& out) {
    out += pendingPrefix_ + "\\par";
    pendingPrefix_.clear();
}

// Ends the paragraph and starts another inside a new brace, counted for closeGroups(). The prefix
// is set after endParagraph(), which clears it, and so reaches the next \par. Two breaks in one
// group leave two extra braces, and closeGroups() writes three.
void WordExport::paragraphBreak(std::string& out) {
    if (numberedLists) return;
    endParagraph(out);
    out += "\n{";
    ++extraGroups_;
    if (currentType == ElementType::Unnumbered)
        out += formats_[kNoteFormat];
    else if (currentType >= ElementType::FirstLevel && currentType <= ElementType::LastLevel)
        out += formats_[static_cast<std::size_t>(kFirstLevelFormat + currentType - 1)];
    pendingPrefix_ = settings.bodyFont + settings.levelSize + " ";
}

void WordExport::partLabel(std::string& out) {
    const std::string& B = settings.bodyFont;
    if (numberedLists) {
        // \listtext holds a plain rendering of the number for readers without list support; Word
        // uses its own numbering instead. It goes to the front of the line, ahead of the text
        // already collected.
        out.insert(0, "{\\listtext\\pard\\plain\\s32 \\intbl" + B + "\\ul \\hich\\af2\\dbch\\af0\\loch" + B +
                          " PART 1\\tab}");
        out += formats_[kPartFormat] + "\\ls1" + B + settings.partSize + "\\keepn";
    } else {
        out += "\\s32\\keepn";
    }
}

void WordExport::articleLabel(std::string& out) {
    if (numberedLists) out += "\\ls1\\ilvl1";
    out += settings.bodyFont + settings.articleSize;
    if (settings.tabbedHeadings) out += settings.articleTab;
    // This blank ends the last control word, so that the title's first letters are not read as
    // part of it.
    out += " ";
}

// With Word numbering the typed numbers go; the blank line after a
// numbered element is then Word's spacing rather than a paragraph.
int WordExport::stripNumber(std::string& text) {
    if (!numberedLists) return 0;
    const int kind = currentContext_ ? currentContext_->kindIndex : 0;
    switch (kind) {
    case ElementKind::Article: {
        const std::size_t start = skipBlanks(text, 0);
        // Only the number goes; blanks on either side stay, so "1.2 GENERAL" becomes " GENERAL".
        text.erase(start, wordEnd(text, start) - start);
        break;
    }
    case ElementKind::PartHeading: {
        const std::string key = language != 0 ? "PARTIE" : "PART";
        const std::size_t at = text.find(key);
        // Everything up to the end of the word after the key is removed: "PART 1 GENERAL" becomes
        // " GENERAL". Without the key the text stays whole.
        if (at != std::string::npos) text.erase(0, wordEnd(text, skipBlanks(text, at + key.size())));
        break;
    }
    case ElementKind::Paragraph: {
        std::string word;
        text.erase(0, firstWordAndGap(word, text));
        break;
    }
    case ElementKind::Note:
        break;
    default:
        return 1;
    }
    // Notes lose no text but still reach this line, so the blank line after them is swallowed too;
    // other kinds have returned above and keep theirs.
    ++blankLinesToSwallow;
    return 1;
}
