/*
 * Turns the legacy lines of one section into a list of typed elements, reading forward line by
 * line. parseSection takes the title rows; parseBody sorts each further line by kind and leaves
 * articles, paragraphs and text to parsers of their own. Those open elements with addDocMeta and
 * join continuation lines to the newest one, current_, with appendLine. A block often ends only
 * when a line that does not belong to it has already been read, so that line is pushed back for
 * parseBody's next advance.
 */
#include "text/exports/DocExportMeta.h"

#include <algorithm>

#include "text/exports/DocExport.h"
#include "text/lineform/SectionWords.h"

namespace {

// A start past the end gives an empty string, where substr alone would throw. This matters for
// marks, which can be shorter than their text.
std::string from(const std::string& s, std::size_t pos) {
    return pos < s.size() ? s.substr(pos) : std::string();
}

std::string upTo(const std::string& s, std::size_t n) { return s.substr(0, std::min(n, s.size())); }

}  // namespace

DocExportMeta::DocExportMeta(int layout, std::uint8_t french) : KVTParser(layout), language(french) {}

// Columns count from 1. A plain line is searched from level 1's column rightwards, so text in the
// side-heading area is passed over; a formatted line stores its text without indentation and
// starts at 1.
int DocExportMeta::bodyColumn() const {
    return line_.isPlain() ? line_.firstNonBlankFrom(firstColumn()) : 1;
}

bool DocExportMeta::isNumbered() const { return line_.isParagraphOrNoteAt(bodyColumn()); }

// A heading needs text left of level 1 in a plain line. In addition a paragraph or note must
// follow on the same line or, in the flush layout only, the line must carry an article number.
bool DocExportMeta::isSideHeading() const {
    if (!line_.isPlain() || !line_.hasTextLeftOf(firstColumn())) return false;
    if (line_.findParagraphOrNote(firstColumn())) return true;
    return isFlushLayout() && line_.isArticleNumber(-1, nullptr);
}

// Cuts the current line for modes 0 (whole), 1 (side-heading part) and
// 2 (body part).
DocExportMeta::Piece DocExportMeta::cut(int mode, bool withAttribute) const {
    const std::string& indented = line_.indentedTextPeek();
    const std::string noMarks;
    const std::string& marks =
        (withAttribute && line_.hasAttribute()) ? line_.indentedAttributePeek() : noMarks;
    Piece p;
    switch (mode) {
    case DocMeta::SideHeading: {
        const std::size_t width = static_cast<std::size_t>(firstColumn() - 1);
        p.text = upTo(indented, width);
        p.attribute = upTo(marks, width);
        break;
    }
    case DocMeta::BodyPart:
    case DocMeta::Numbered: {
        // A formatted line's stored text carries no indentation; its marks
        // stand at its level's column.
        const int textColumn = line_.isPlain() ? bodyColumn() : std::max<int>(column(line_.formatByte()), 1);
        p.text = line_.isPlain() ? from(line_.text(), textColumn - 1) : line_.text();
        p.attribute = from(marks, textColumn - 1);
        break;
    }
    default:
        p.text = indented;
        p.attribute = marks;
        break;
    }
    p.text = KVTLine::trimBlanks(p.text);
    p.attribute = KVTLine::trimBlanks(p.attribute);
    return p;
}

DocMeta& DocExportMeta::add(std::unique_ptr<DocMeta> element) {
    if (!metaList_) newMetaList(layout_);
    DocMeta& e = metaList_->addTail(std::move(element));
    current_ = &e;
    return e;
}

void DocExportMeta::addDocMeta(int type, int mode, bool withAttribute) {
    if (mode == DocMeta::SideHeading) {
        const Piece p = cut(mode, withAttribute);
        // Number, blanks, title: "1.1  SUMMARY".  A part without a blank is
        // all number.
        std::size_t m = p.text.find(' ');
        if (m == std::string::npos) m = p.text.size();
        std::size_t gapEnd = m;
        while (gapEnd < p.text.size() && p.text[gapEnd] == ' ') ++gapEnd;
        // For "1.1  SUMMARY" m is 3 and gapEnd 5: the label is "1.1", the gap 2 and the text
        // "SUMMARY". Marks under the gap go with the label.
        auto e = std::make_unique<DocMeta>(type, mode, p.text.substr(0, m),
                                           KVTLine::trimBlanks(upTo(p.attribute, gapEnd)));
        e->headingGap = static_cast<std::uint8_t>(std::min<std::size_t>(gapEnd - m, 255));
        e->text = from(p.text, gapEnd);
        e->attribute = KVTLine::trimBlanks(from(p.attribute, gapEnd));
        add(std::move(e));
        return;
    }

    if (mode == DocMeta::Numbered) {
        Piece p = cut(mode, withAttribute);
        if (!p.text.empty() && p.text[0] == '.') {
            std::string label;
            std::string labelAttribute;
            const std::size_t m = p.text.find(' ');
            // Without a blank after the mark there is no split: the label stays empty and the
            // whole piece stays in the text.
            if (m != std::string::npos) {
                label = p.text.substr(0, m);
                labelAttribute = KVTLine::trimBlanks(upTo(p.attribute, m));
                std::size_t b = 0;
                while (m + b < p.text.size() && p.text[m + b] == ' ') ++b;
                // The blanks after the mark go, but the text keeps those
                // that stand right of the next level's column.
                int limit;
                const int textColumn = line_.isPlain() ? bodyColumn() : std::max<int>(column(line_.formatByte()), 1);
                if (!line_.isPlain()) {
                    limit = column(std::min(line_.formatByte() + 1, 11));
                } else {
                    int j = 1;
                    for (int n = 2; n <= KVTLine::kMaxLevel; ++n)
                        if (column(n) < textColumn) ++j;
                    // A mark exactly at level 3's column leaves j at 2, because only level 2 is
                    // counted as strictly left of it, so the limit is level 4's column, the next
                    // one.
                    limit = column(std::min(j + 2, 11));
                }
                // With the mark at column 9, m 2, b 4 and a limit of 13, the text stands at 15:
                // two blanks are kept and four characters removed. A limit of 17 gives a negative
                // value, which the clamp turns into 0, and all six go.
                const long stood = static_cast<long>(textColumn) + static_cast<long>(m + b) - limit;
                const std::size_t keep = static_cast<std::size_t>(std::clamp<long>(stood, 0, static_cast<long>(b)));
                const std::size_t removed = m + b - keep;
                p.text = from(p.text, removed);
                p.attribute = from(p.attribute, removed);
            }
            auto e = std::make_unique<DocMeta>(type, mode, std::move(label), std::move(labelAttribute));
            e->text = std::move(p.text);
            e->attribute = std::move(p.attribute);
            add(std::move(e));
        } else if (type == ElementType::Unnumbered && KVTLine::isNoteKeyword(p.text)) {
            auto e = std::make_unique<DocMeta>(ElementType::Unnumbered, mode);
            e->text = std::move(p.text);
            e->attribute = std::move(p.attribute);
            add(std::move(e));
        } else {
            add(std::make_unique<DocMeta>(ElementType::Filler, mode));
        }
        return;
    }

    const Piece p = cut(mode, withAttribute);
    std::string label;
    if (type == ElementType::PartHeading) {
        // The heading's own word decides: an English section may still
        // hold a "PARTIE" heading and the other way round.
        const bool french = line_.text().compare(0, 7, "PARTIE ") == 0;
        partNumberAfter(label, p.text, french);
    }
    auto e = std::make_unique<DocMeta>(type, mode, std::move(label));
    e->text = p.text;
    e->attribute = p.attribute;
    add(std::move(e));
}

void DocExportMeta::appendLine(int mode, bool withAttribute) {
    if (!current_) {
        addDocMeta(ElementType::Text, mode, withAttribute);
        return;
    }
    const Piece p = cut(mode, withAttribute);
    // The break goes into text and marks alike, even when a piece is empty, so that line n of one
    // still pairs with line n of the other.
    current_->text += DocMeta::kBreak;
    current_->text += p.text;
    current_->attribute += DocMeta::kBreak;
    current_->attribute += p.attribute;
}

int DocExportMeta::parseSection(bool skipFirstLine) {
    if (!metaList_) newMetaList(layout_);
    if (skipFirstLine && !advance()) return 0;
    if (!advance()) return 0;
    addDocMeta(ElementType::TitleBlock, DocMeta::WholeLine, true);
    bool more = advance();
    // The title runs to the first plain line without text; a formatted line does not end it.
    while (more && (!line_.isPlain() || !line_.text().empty())) {
        appendLine(DocMeta::WholeLine, true);
        more = advance();
    }
    // The line that ended the title is still current, and parseBody looks at it before advancing.
    parseBody();
    advance();
    addDocMeta(ElementType::EndOfSection, DocMeta::WholeLine, true);
    metaList_->rulerLine = rulerLine_;
    return 1;
}

void DocExportMeta::parseBody() {
    do {
        if (line_.isBlank()) {
            // The reader's closing line separates nothing.
            if (endState_ == Reading) addDocMeta(ElementType::BlankLine, DocMeta::WholeLine, true);
            continue;
        }
        if (line_.isPartHeading()) {
            addDocMeta(ElementType::PartHeading, DocMeta::WholeLine, true);
            continue;
        }
        if (isSideHeading()) {
            parseArticle();
            // In layout 0 the heading's lines are read again for their
            // right-hand part.
            if (isFlushLayout()) continue;
        }
        // After a side heading in layout 0 the heading's first line is current again. It goes
        // straight to this test; asking isSideHeading again would parse the same article without
        // end.
        if (isNumbered())
            parseParagraphs();
        else
            parseText();
    } while (advance());
}

void DocExportMeta::parseArticle() {
    const bool flush = isFlushLayout();
    if (!flush) markRewindPoint();
    const int mode = flush ? DocMeta::WholeLine : DocMeta::SideHeading;
    bool first = true;
    bool more = true;
    while (more && line_.isPlain() && !line_.isBlank()) {
        if (first)
            addDocMeta(ElementType::Article, mode, true);
        else
            appendLine(mode, true);
        first = false;
        more = advance();
    }
    if (flush) {
        if (more) setPushBack(true);
        return;
    }
    // Rewinding and advancing make the heading's first line current again, as on entry.
    rewind();
    advance();
}

void DocExportMeta::parseParagraphs() {
    bool wasFormatted = false;
    auto start = [&] {
        addDocMeta(line_.paragraphLevel(layout_), DocMeta::Numbered, true);
        wasFormatted = !line_.isPlain();
    };
    start();
    bool more;
    while ((more = advance())) {
        if (isNumbered()) {
            if (!line_.isPlain()) break;
            start();
            continue;
        }
        if (line_.isBlank()) break;
        if (line_.isPlain() && !line_.text().empty() && line_.text()[0] == '$') break;
        // Plain text after a formatted paragraph is no continuation of it and goes back to
        // parseBody.
        if (wasFormatted && line_.isPlain()) break;
        if (line_.firstNonBlankFrom(firstColumn()) <= static_cast<int>(line_.indentedTextPeek().size()))
            appendLine(DocMeta::BodyPart, true);
        else
            start();  // text only left of level 1: a filler
    }
    if (more) setPushBack(true);
}

void DocExportMeta::parseText() {
    addDocMeta(ElementType::Text, DocMeta::WholeLine, true);
    bool more;
    while ((more = advance())) {
        // These are the tests parseBody makes, so a text block stops at a line that would be
        // handled differently there.
        if (line_.isBlank() || line_.isPartHeading() || isSideHeading() || isNumbered()) break;
        appendLine(DocMeta::WholeLine, true);
    }
    if (more) setPushBack(true);
}
