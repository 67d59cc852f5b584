/*
 * Walks a parsed element list and drives the exporter's emit hooks from it. emitMetaList picks
 * each element or its partner, makes it current and normally loads its first line with nextLine;
 * the emit methods then work from the line and attribute buffers, and those for titles, articles
 * and paragraphs fetch the remaining lines themselves. Parts, articles, paragraphs and text finish
 * in elementTail, which closes what their opening hooks began. The raw flag is passed down to the
 * emit methods, where it changes the padding and holds back some of the output.
 */
#include "text/exports/DocExportMetaEmission.h"

#include <algorithm>

#include "text/lineform/KVTDataLinePair.h"

namespace {

std::string trimTrailingBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The preview drops editor commands from text blocks.
bool isCommandPiece(const std::string& line) { return !line.empty() && line[0] == '$' && KVTLine::isCommandText(line); }

}  // namespace

DocExportMetaEmission::DocExportMetaEmission(int layoutArgument) : DocExport(layoutArgument == 1 ? 1 : 0) {}

bool DocExportMetaEmission::carriesLinkMarkup(const DocMeta& element) {
    return element.standardOccurrences && !element.standardOccurrences->empty();
}

int DocExportMetaEmission::run(int usePartners, int raw) {
    // Replaces any output list held so far and destroys its lines; emitMetaList itself works with
    // the list that is set.
    output_ = std::make_unique<DEList>(100);
    return emitMetaList(usePartners, raw);
}

int DocExportMetaEmission::emitMetaList(int usePartners, int raw) {
    if (!metaList_) return 0;
    sideHeadingCursor.reset();
    beginDocument();
    layoutMode = 0;
    for (walkPosition = metaList_->begin(); walkPosition != metaList_->end();) {
        DocMeta* element = walkPosition->get();
        // The cursor moves on before the element is handled, so during emission walkPosition
        // already stands at the following element.
        ++walkPosition;
        // The partner stands in for the whole element: its kind, its lines and its link markup are
        // used.
        if (usePartners && element->partner) element = element->partner;
        setCurrentElement(element);
        passTextMarkup = carriesLinkMarkup(*element) ? 1 : 0;
        switch (element->kindIndex) {
        case ElementKind::Title:
            if (nextLine()) {
                sideHeadingCursor.reset();
                emitSectionTitle(raw);
            }
            break;
        case ElementKind::End:
            sideHeadingCursor.reset();
            break;
        case ElementKind::ImportedNote:
        case ElementKind::Text: {
            sideHeadingCursor.reset();
            const int type = element->kindIndex == ElementKind::ImportedNote ? ElementType::ImportedNote
                                                                             : ElementType::Text;
            if (takesTextBlocksWhole()) {
                emitText(type, raw);
                break;
            }
            while (nextLine()) {
                if (!raw && isCommandPiece(lineBuffer_)) continue;
                emitText(type, raw);
            }
            break;
        }
        case ElementKind::Article:
            if (nextLine()) {
                sideHeadingCursor.reset();
                emitArticle(raw);
            }
            break;
        case ElementKind::PartHeading:
            if (nextLine()) {
                sideHeadingCursor.reset();
                emitPart(raw);
            }
            break;
        // Filler, blank, note and paragraph elements leave the side-heading cursor alone; the
        // kinds above reset it.
        case ElementKind::Filler:
            beginParagraph(ElementType::Filler, 0);
            emptyParagraph();
            break;
        case ElementKind::Blank:
            beginParagraph(ElementType::BlankLine, 0);
            emptyParagraph();
            break;
        case ElementKind::Note:
        case ElementKind::Paragraph:
            if (nextLine()) emitParagraph(raw, 0);
            break;
        default:
            break;
        }
    }
    passTextMarkup = 0;
    endDocument();
    return 1;
}

void DocExportMetaEmission::elementTail(int highlightType) {
    std::string t;
    endParagraph(t);
    closeGroups(t, kNoGroup);
    closeHighlight(t, highlightType);
    // An empty tail is not sent. When the suppress flag drops the tail, the highlight's closing
    // would be lost with it, so it is asked for again and sent alone.
    if (!t.empty() && !emitLine(t)) {
        t.clear();
        if (closeHighlight(t, highlightType)) emitLine(t);
    }
    endElement();
}

void DocExportMetaEmission::emitSectionTitle(int raw) {
    std::string out;
    openGroup(out, kNoGroup, ElementType::NoElement);
    beginPage();
    do {
        emitTextLine(out, lineBuffer_, attributeBuffer_, attributeBuffer_.empty() ? 0 : 1);
        emitLine(out);
        blankLine();
        out.clear();
    } while (nextLine());
    out = endTitleBlock();
    closeGroups(out, kNoGroup);
    if (!raw) emitLine(out);
}

void DocExportMetaEmission::emitPart(int raw) {
    std::string out;
    openGroup(out, kNoGroup, ElementType::NoElement);
    if (layoutFlag != 1) setLayoutMode(1);
    beginElement();
    beginParagraph(ElementType::PartHeading, 0);
    partLabel(out);
    emitLine(out);
    out.clear();
    openGroup(out, kNoGroup, ElementType::NoElement);
    // Raw: marks past the text's end stay marks; the text is not padded.
    emitCharacters(lineBuffer_, attributeBuffer_, out, 0, raw ? '\0' : ' ', nullptr);
    closeGroups(out, kNoGroup);
    endLine(out);
    // A suppression still pending from the label would make emitLine drop the heading itself.
    suppressNextLine = 0;
    if (!raw) emitLine(out);
    elementTail(ElementType::AnyHighlight);
}

void DocExportMetaEmission::emitArticle(int raw) {
    std::string label = current_->label;
    const std::string labelAttribute = current_->labelAttribute;
    std::string out;
    openGroup(out, kNoGroup, ElementType::NoElement);
    if (layoutFlag != 1) setLayoutMode(1);
    beginElement();
    beginParagraph(ElementType::Article, 0);
    articleLabel(out);
    // The title keeps its column, also when marks run under the gap.
    const std::size_t width = std::max(labelAttribute.size(), label.size() + current_->headingGap);
    // A label "1.1" with a gap of 2 and five marks gives a width of 5, so two blanks are added.
    // The width is never below the label's length, so the subtraction cannot wrap.
    label.append(width - label.size(), ' ');
    if (raw) suppressNextLine = 1;
    KVTDataLinePair record;
    // No line end is asked for here: the label and the first title line share one output line and
    // one record.
    emitCharacters(label, labelAttribute, out, 0, ' ', &record);
    const char pad = raw ? '\0' : static_cast<char>(kHardSpace);
    do {
        emitCharacters(lineBuffer_, attributeBuffer_, out, 1, pad, &record);
        out.clear();
        lineBreak(out);
        emitLine(out);
        out.clear();
        record.clear();
    } while (nextLine());
    elementTail(ElementType::AnyHighlight);
}

void DocExportMetaEmission::emitParagraph(int raw, int /*flag*/) {
    const int t = current_->type;
    std::string out;
    openGroup(out, kNoGroup, ElementType::NoElement);
    if (layoutFlag != 1) setLayoutMode(2);
    beginElement();
    openHighlight(out, t);
    if (raw) suppressNextLine = 1;
    beginParagraph(t, 1);
    bool first = true;
    do {
        if (first) {
            // A note gets no label, since the parser leaves its keyword in the text.
            if (current_->kindIndex != ElementKind::Note) {
                if (raw) suppressNextLine = 1;
                emitCharacters(current_->label, current_->labelAttribute, out, 0, ' ', nullptr);
                tabAfterNumber(out, static_cast<int>(current_->label.size()));
                afterNumber(out);
            }
        } else if (!paragraphGroupingMode) {
            // With grouping off, each continuation line begins a paragraph of its own; otherwise
            // it stays in the one begun before the loop.
            if (raw) suppressNextLine = 1;
            beginParagraph(t, 0);
        }
        emitCharacters(lineBuffer_, attributeBuffer_, out, 1, raw ? '\0' : ' ', nullptr);
        first = false;
    } while (nextLine());
    elementTail(t);
}

void DocExportMetaEmission::emitText(int type, int raw) {
    KVTDataLinePair record;
    std::string text = lineBuffer_;
    std::string attribute = attributeBuffer_;
    std::string out;
    openGroup(out, kNoGroup, ElementType::NoElement);
    if (layoutFlag != 1) setLayoutMode(3);
    beginElement();
    if (headerMode()) beginParagraph(ElementType::BlankLine, 0);
    text = trimTrailingBlanks(std::move(text));
    attribute = trimTrailingBlanks(std::move(attribute));

    if (raw) {
        // Marks may run past the text. Ten characters under fourteen marks get four blanks, so
        // each mark has a character.
        if (attribute.size() > text.size()) text.append(attribute.size() - text.size(), ' ');
        // A text line goes back to the level its leading blanks reach.
        auto level = [&](const std::string& s) {
            if (type == ElementType::ImportedNote) return 1;
            std::size_t lead = 0;
            while (lead < s.size() && s[lead] == ' ') ++lead;
            int n = 0;
            // Level k needs column(k) - 1 leading blanks, and the highest level reached wins. With
            // columns 9 and 13 for levels 1 and 2, ten blanks give 1; fewer than eight give 0, no
            // level.
            for (int k = 1; k <= kMaxLevels; ++k)
                if (static_cast<std::size_t>(column(k) - 1) <= lead) n = k;
            return n;
        };
        auto cutTo = [&](const std::string& s, int n) {
            // An imported note is recorded at level 1 but keeps its leading blanks.
            if (type == ElementType::ImportedNote || n <= 0) return s;
            const std::size_t c = static_cast<std::size_t>(column(n) - 1);
            return c < s.size() ? s.substr(c) : std::string();
        };
        const int textLevel = level(text);
        const int attributeLevel = level(attribute);
        record.format = static_cast<std::uint8_t>(textLevel);
        record.setText(cutTo(text, textLevel));
        // Marks may start further right than the text, so they get a level of their own; level 0
        // yields kNoIndentCode itself.
        record.attributeCode = static_cast<std::uint8_t>(KVTDataLinePair::kNoIndentCode + attributeLevel);
        record.setMarks(cutTo(attribute, attributeLevel));
        // The record now holds the line, and the walk below is given empty strings.
        text.clear();
        attribute.clear();
    } else {
        // Replacing comes after the trim, or trailing blanks would turn into hard spaces and stay.
        std::replace(text.begin(), text.end(), ' ', static_cast<char>(kHardSpace));
        std::replace(attribute.begin(), attribute.end(), ' ', static_cast<char>(kHardSpace));
    }
    const char pad = raw ? '\0' : static_cast<char>(kHardSpace);
    emitCharacters(text, attribute, out, 1, pad, &record);
    elementTail(ElementType::AnyHighlight);
}
