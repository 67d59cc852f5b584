/*
 * Builds a section's element list from what a DocImprt reader delivers. importDocument opens the
 * reader, makes the page header the title block, then takes one body paragraph at a time and tests
 * it as PART heading, article, numbered paragraph or note, and last as running text. The current
 * text travels in line_, which must be set before addDocMeta starts an element or appendLine
 * continues one. Flags carried from paragraph to paragraph decide the blank lines between elements
 * and whether text joins the element before it.
 */
#include "text/imports/WordImportMeta.h"

#include <vector>

#include "platform/MessageSink.h"
#include "text/exports/DocExport.h"
#include "text/imports/ForeignContent.h"
#include "text/lineform/CodePageText.h"
#include "text/lineform/WordWrap.h"
#include "text/sectionheader/HDRUtils.h"

namespace {
constexpr const char* kPlaceholderRows[] = {
    "A-KVT12345++",
    "Velmoran Regional         This is the                   Section   12345",
    "Master Construction       Section                       Page  1",
    "Specification             Title                         1998-12-31",
};
const std::string kRule(72, '_');
// Nine underscores, one for each character of "SPEC NOTE" or "REDACTEUR", so the mark runs under
// the leading words alone.
const std::string kNoteMarks = "_________";

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The number a row labels with "Section" or "Sect": a digit, or a letter
// A-G or Z before a digit, after the word and its blanks; to the row's end.
std::string labelledSectionNumber(const std::vector<std::string>& rows) {
    for (const auto& row : rows) {
        // Searching for "ect" and then checking the letter before it accepts both "Section" and
        // "section". A hit that fails a later test only moves the search on, so a row may name the
        // word several times.
        for (std::size_t at = row.find("ect"); at != std::string::npos; at = row.find("ect", at + 1)) {
            if (at == 0 || (row[at - 1] != 'S' && row[at - 1] != 's')) continue;
            std::size_t p = at + 3;
            if (row.compare(p, 3, "ion") == 0) p += 3;
            if (p >= row.size() || row[p] != ' ') continue;
            while (p < row.size() && row[p] == ' ') ++p;
            // At least two characters must follow the blanks, since the test below reads both.
            if (p + 1 >= row.size()) continue;
            const char c0 = row[p], c1 = row[p + 1];
            const bool lead = (c0 >= '0' && c0 <= '9') || (c0 >= 'A' && c0 <= 'G') || c0 == 'Z';
            if (!lead || c1 < '0' || c1 > '9') continue;
            // "Section   12345" yields "12345". Whatever else follows the number in the row is
            // kept with it, only blanks at the end are cut.
            std::string number = row.substr(p);
            while (!number.empty() && number.back() == ' ') number.pop_back();
            return number;
        }
    }
    return {};
}

bool isMarkerRow(std::string_view row) { return row.size() >= 2 && row[1] == '-'; }

bool hasSect(std::string_view row) { return row.find("Sect") != std::string_view::npos; }

// A PART heading: "PART " or "PARTIE ", blanks, then 1..3; the digit or 0.
int partDigit(std::string_view t) {
    std::size_t p;
    if (startsWith(t, "PART ")) p = 5;
    else if (startsWith(t, "PARTIE ")) p = 7;
    else return 0;
    while (p < t.size() && t[p] == ' ') ++p;
    // "PART 2" gives 2, while "PART 4" and "PART" with nothing after its blanks give 0, which
    // callers take as no heading.
    return p < t.size() && t[p] >= '1' && t[p] <= '3' ? t[p] - '0' : 0;
}
}  // namespace

WordImportMeta::WordImportMeta(std::string sourcePath, std::unique_ptr<DocImprt> imprt, int layout)
    : DocExportMeta(layout), sourcePath_(std::move(sourcePath)), imprt_(std::move(imprt)) {
    // A null reader is replaced here, so the import methods use imprt_ without testing it.
    if (!imprt_) imprt_ = std::make_unique<DocImprt>();
}

WordImportMeta::~WordImportMeta() {
    if (imprt_) imprt_->DocClose();
}

// Through the one conversion to the section's code page; what 437 cannot
// hold becomes a question mark and is kept to be named to the user.
std::string WordImportMeta::ansiToOemText(std::string_view ansi) {
    // Each input byte gives exactly one output byte, so lengths and columns measured on the ANSI
    // text still hold for the OEM text.
    std::string out;
    out.reserve(ansi.size());
    for (char ch : ansi) {
        const auto c = static_cast<std::uint8_t>(ch);
        if (c == 0) {
            out.push_back(' ');  // never the end of the paragraph's text
            continue;
        }
        const char32_t u = CodePageText::fromWindows1252(c);
        const int o = CodePageText::toOem(u);
        if (o < 0) CodePageText::addUnique(unstorable_, u);
        out.push_back(static_cast<char>(o < 0 ? CodePageText::kSubstitute : o));
    }
    return out;
}

void WordImportMeta::setPlainLine(std::string text) {
    line_.setText(0, std::move(text), 0);
    line_.clearAttribute();
}

std::string WordImportMeta::wrapSource(const KVTLine& line) { return line.indentedTextPeek(); }

int WordImportMeta::readConvertedParagraph(std::string& text, int& level) {
    // One byte more than the largest paragraph, for the terminator.
    std::vector<char> buffer(kParagraphSize + 1, '\0');
    int length = 0;
    // A negative result is the end of the body. An empty paragraph is not: it returns 1 with empty
    // text, and the caller turns it into a blank line.
    if (imprt_->DocBody(kParagraphSize, buffer.data(), length, level) < 0) return 0;
    text = ansiToOemText(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
    return 1;
}

void WordImportMeta::flushBlanks(int n) {
    // The blank lines are made through line_ too, so its text and attribute are put back
    // afterwards. Callers rely on this and flush blanks after they have set the line they are
    // about to add.
    KVTLine saved = line_;
    setPlainLine({});
    for (int i = 0; i < n; ++i) addDocMeta(ElementType::BlankLine, DocMeta::WholeLine, true);
    line_ = saved;
}

void WordImportMeta::importHeader() {
    std::vector<std::string> rows;
    std::vector<char> buffer(kParagraphSize + 1, '\0');
    for (;;) {
        int full = 0;
        int n = imprt_->DocHdr(kParagraphSize, buffer.data(), full);
        // Only a negative count ends the header. A count of zero is an empty row, which is skipped
        // and takes none of the ten places.
        if (n < 0) break;
        if (n == 0) continue;
        if (static_cast<int>(rows.size()) >= kMaxHeaderRows) continue;  // read on, keep ten
        std::string row = ansiToOemText(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        if (row.size() > kHeaderRowWidth) row.resize(kHeaderRowWidth);
        rows.push_back(std::move(row));
    }
    if (rows.empty()) rows.assign(std::begin(kPlaceholderRows), std::end(kPlaceholderRows));
    // The first row is dropped when it is a marker such as "A-KVT12345++" or does not name the
    // section; a title line is built again below. A header of one such row leaves the list empty.
    if (isMarkerRow(rows[0]) || !hasSect(rows[0])) rows.erase(rows.begin());

    sectionNumber_.clear();
    if (!rows.empty()) {
        HDRUtils header;
        // The layout settings have to be in place before the rows are analysed. Rows are numbered
        // from 1 when read back.
        header.layoutType = 1;
        header.setLayoutItems(nullptr);
        header.analyseHeaderLines(rows);
        // the analysis may have re-fitted the rows
        for (std::size_t r = 0; r < rows.size(); ++r)
            rows[r] = std::string(header.textRow(static_cast<int>(r) + 1));
        sectionNumber_ = header.getSectionNumberText();
        // Rows from RTF have their tabs as two blanks, so the columns the
        // analysis goes by may not hold; a number the rows label wins.
        std::string labelled = labelledSectionNumber(rows);
        if (!labelled.empty()) sectionNumber_ = labelled;
    }
    // True when the title line must be built from the section number; the loop below then adds
    // every row. Otherwise rows[0] is itself the title line and the loop starts at 1. With no rows
    // left the number is empty and the title reads "A-KVT++".
    bool marker = rows.empty() || (hasSect(rows[0]) && !isMarkerRow(rows[0]));
    setPlainLine(marker ? "A-KVT" + sectionNumber_ + "++" : rows[0]);
    line_.setAttribute('@', kRule, 0);
    addDocMeta(ElementType::TitleBlock, DocMeta::WholeLine, true);
    for (std::size_t r = marker ? 0 : 1; r < rows.size(); ++r) {
        // The trimmed copy serves only to find a row ending in "Page", which becomes "Page  1".
        // Other rows are added as they were, so their blanks keep the columns.
        std::string text = KVTLine::trimBlanks(rows[r]);
        if (text.size() >= 4 && text.compare(text.size() - 4, 4, "Page") == 0) text += "  1";
        else text = rows[r];
        setPlainLine(std::move(text));
        if (r + 1 == rows.size()) line_.setAttribute('@', kRule, 0);
        appendLine(DocMeta::WholeLine, true);
    }
}

void WordImportMeta::splitArticle() {
    flushBlanks(3);
    StringList wrapped;
    // The article is wrapped before the loop because setPlainLine overwrites line_, the source of
    // the text.
    wrapTextToList(wrapped, wrapSource(line_), 19, 19);
    const int mode = layout() == 1 ? DocMeta::WholeLine : DocMeta::SideHeading;
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        setPlainLine(wrapped[i]);
        // The underline belongs to the last wrapped line. An article of one line takes this branch
        // as well, so the blank attribute goes only to the first of several lines.
        if (i + 1 == wrapped.size()) line_.setAttribute('@', std::string(19, '_'), 0);
        else if (i == 0) line_.setAttribute('@', std::string(19, ' '), 0);
        if (i == 0) addDocMeta(ElementType::Article, mode, true);
        else appendLine(mode, true);
    }
}

void WordImportMeta::addParagraph(int level, bool afterArticle, bool& notePending) {
    std::string text = line_.text();
    // The text is already OEM here, where 0x90 is the accented E. The literal is split because a
    // hex escape would otherwise take the following "DAC" as more digits.
    const bool note = startsWith(text, "SPEC NOTE") || startsWith(text, "REDACTEUR") ||
                      startsWith(text, "R\x90" "DACTEUR");
    // The level picks the column, the attribute letter and, for a numbered paragraph, the element
    // type itself, so it is held within 1 to kMaxLevel first.
    if (level <= 0 || level > KVTLine::kMaxLevel) level = level <= 0 ? 1 : KVTLine::kMaxLevel;

    int blanks;
    // A note directly under its article gets no blank line, any other note gets one. A level 1
    // paragraph gets one unless it follows the article; deeper levels get one only after a note.
    if (note) blanks = afterArticle && !notePending ? 0 : 1;
    else if (level == 1 && !afterArticle) blanks = 1;
    else blanks = notePending ? 1 : 0;
    flushBlanks(blanks);
    // Set after the blanks are chosen, because that choice needs the state left by the previous
    // paragraph.
    notePending = note;

    // ".1 Text": the text starts in the sixth column
    if (!text.empty() && text[0] == '.') {
        std::size_t numberEnd = text.find(' ');
        if (numberEnd == std::string::npos) numberEnd = text.size();
        std::size_t textStart = text.find_first_not_of(' ', numberEnd);
        // For ".1 Text" numberEnd is 2 and textStart is 3, so two blanks go in and the text starts
        // at index 5. A dot standing alone is left as it is, and so is text already at index 5 or
        // beyond.
        if (numberEnd >= 2 && textStart != std::string::npos && textStart < 5) {
            text.insert(numberEnd, 5 - textStart, ' ');
            setPlainLine(text);
        }
    }

    const int c = column(level);
    StringList wrapped;
    if (note) wrapTextToList(wrapped, text, 51, 51);
    else wrapTextToList(wrapped, text, 73 - c, level == 1 ? 68 - c : 73 - c);
    const bool flush = layout() == 1;
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        // Each wrapped line is set afresh with its attribute cleared, so the note mark, whose
        // letter is 'A' for level 1, stays on the first line.
        line_.setText(static_cast<std::uint8_t>(level), wrapped[i], static_cast<std::uint8_t>(c));
        line_.clearAttribute();
        if (i == 0 && note)
            line_.setAttribute(static_cast<std::uint8_t>('@' + level), kNoteMarks, static_cast<std::uint8_t>(c));
        if (i == 0)
            addDocMeta(note ? ElementType::Unnumbered : level, flush ? DocMeta::WholeLine : DocMeta::Numbered, true);
        else
            appendLine(flush ? DocMeta::WholeLine : DocMeta::BodyPart, true);
    }
}

int WordImportMeta::importDocument() {
    if (!metaList_) newMetaList(layout());
    unstorable_.clear();
    converted_ = imprt_->DocInit(sourcePath_) != 0;
    if (!converted_) {
        // A refusal has said why already.
        if (!imprt_->refused()) {
            std::string message =
                "KVT file '" + CodePageText::shownPath(sourcePath_) + "' cannot be converted.\r\n";
            MessageSink::current().show(message, programTitle(), MessageIcon::Warning);
        }
    } else {
        // The reader's list replaces ours, so this must come before importHeader, whose
        // conversions add to it.
        unstorable_ = imprt_->results.unstorable;
        importHeader();
        // Articles ahead of any PART heading are tested against part 1. Each heading sets
        // lastArticle back to 0, so the numbering is followed anew within its part.
        int lastPart = 1, lastArticle = 0;
        bool notePending = false, afterArticle = false, textOpen = false, first = true;
        const bool flush = layout() == 1;
        std::string t;
        int level = 0;
        while (readConvertedParagraph(t, level)) {
            // The article and paragraph tests below examine line_, not t.
            setPlainLine(t);
            if (int digit = partDigit(t)) {
                lastPart = digit;
                flushBlanks(2);
                line_.setAttribute('@', std::string(t.size(), '_'), 0);
                addDocMeta(ElementType::PartHeading, DocMeta::WholeLine, true);
                textOpen = false;
                lastArticle = 0;
            } else if (flush ? line_.isArticleNumber(-1, nullptr)
                             : line_.isArticleNumber(lastPart, &lastArticle)) {
                splitArticle();
                afterArticle = true;
                textOpen = false;
                notePending = false;
            } else if (flush ? line_.isParagraphOrNoteAt(line_.firstNonBlankFrom(1))
                             : line_.findParagraphOrNote(1)) {
                addParagraph(level, afterArticle, notePending);
                afterArticle = false;
                textOpen = false;
            } else {
                // Remembers that the blank line after a note is already out, so that opening a
                // text element below does not add a second one.
                bool flushed = false;
                if (notePending) {
                    flushBlanks(1);
                    textOpen = false;
                    flushed = true;
                }
                // Tested before the empty case. Outside layout 1, a paragraph whose level the
                // reader left uncertain is kept as a note with "SPEC NOTE: " before its text.
                if (!flush && level == PARParse::kUncertainLevel) {
                    line_.setText(1, "SPEC NOTE: " + t, column(1));
                    line_.setAttribute('A', kNoteMarks, column(1));
                    addDocMeta(ElementType::ImportedNote, DocMeta::BodyPart, true);
                    textOpen = false;
                } else if (t.empty()) {
                    // Empty paragraphs at the very start of the body add no blank line.
                    if (!first) addDocMeta(ElementType::BlankLine, DocMeta::WholeLine, true);
                    textOpen = false;
                } else {
                    // Text that one line holds stays one line; longer text is
                    // wrapped at the body width, as paragraphs are, since a
                    // line keeps only its first 160 characters.
                    StringList pieces;
                    if (t.size() <= KVTLine::kMaxText)
                        pieces.push_back(t);
                    else
                        wrapTextToList(pieces, t, 73 - column(1), kWrapSameWidth, static_cast<int>(kMaxWrapText));
                    for (const std::string& piece : pieces) {
                        setPlainLine(piece);
                        // Short text and wrapped pieces are placed at the level 1 column. A single
                        // line of more than 51 characters stays at column 0, as setPlainLine left
                        // it.
                        if (piece.size() <= 51 || pieces.size() > 1) line_.setText(1, piece, column(1));
                        // The first piece opens a Text element; later pieces, and following
                        // paragraphs of running text, join it until another kind of paragraph or
                        // an empty one clears textOpen.
                        if (textOpen) {
                            if (flush) current_->addLine(line_.indentedTextPeek(), line_.indentedAttributePeek());
                            else appendLine(DocMeta::WholeLine, true);
                        } else {
                            if (!flushed) flushBlanks(1);
                            addDocMeta(ElementType::Text, DocMeta::WholeLine, true);
                            textOpen = true;
                        }
                    }
                }
                notePending = false;
                afterArticle = false;
            }
            first = false;
        }
    }
    // line_ still holds the last text added, which would otherwise go into the end element.
    setPlainLine({});
    addDocMeta(ElementType::EndOfSection, DocMeta::WholeLine, true);
    return 0;
}
