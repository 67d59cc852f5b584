/*
 * Turns a section, read line by line, into output lines and leaves the format's codes to hooks
 * such as openGroup() and beginParagraph(). exportDocument() writes the title block, then body()
 * sorts the lines into part headings, articles, numbered paragraphs and text, whose characters go
 * through emitCharacters(). emitLine() adds the result to the output list and to the current
 * element context. Several methods share suppressNextLine, a one-shot flag that drops the next
 * line, so the order of emit calls matters. reset() also discards the element stack, so
 * createElementStack() belongs after it.
 */
#include "text/exports/DocExport.h"

#include <algorithm>
#include <cctype>

#include "text/lineform/KVTDataLinePair.h"

namespace {

// substr() throws when the start lies past the end; here that case gives an empty string.
std::string from(const std::string& s, std::size_t pos) { return pos < s.size() ? s.substr(pos) : std::string(); }

std::string trimTrailingBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool startsWithAt(const std::string& s, std::size_t pos, std::string_view what) {
    return pos + what.size() <= s.size() && s.compare(pos, what.size(), what) == 0;
}

}  // namespace

DocExport::DocExport(int layoutSelector) : KVTParser(layoutSelector == 1 ? 1 : 0) {
    reset(layoutSelector == 1 ? 1 : 0);
}

DocExport::~DocExport() = default;

void DocExport::reset(int flag) {
    layoutFlag = flag;
    suppressNextLine = 0;
    blankLinesToSwallow = 0;
    numberedParagraphMode = 1;
    paragraphGroupingMode = 1;
    groupDepth = 0;
    groupStack.fill(0);
    groupOverflow = 0;
    outputLineCount = 0;
    inTableSuffix.clear();
    layoutMode = 0;
    output_.reset();
    contexts_.reset();
    // This points into the stack just released, so it must be cleared together with it.
    currentContext_ = nullptr;
    currentType = ElementType::NoElement;
    passTextMarkup = 0;
}

void DocExport::setInput(const char* start, std::size_t length, std::uint8_t textLanguage, std::string name,
                         std::uint8_t flag) {
    KVTParser::setInput(start, length);
    language = textLanguage;
    inputName = std::move(name);
    inputFlag = flag;
}

void DocExport::createElementStack() {
    contexts_ = std::make_unique<ElementStack>();
    currentContext_ = nullptr;
}

// Pushes beyond the stack's size are just counted, and popGroup() uses up that count first. After
// two pushes too many, the first two pops give kNoGroup and the third gives the topmost stored
// group, so pushes and pops stay paired.
void DocExport::pushGroup(std::uint8_t group) {
    if (groupDepth < 0) groupDepth = 0;
    if (static_cast<std::size_t>(groupDepth) < kGroupStackSize)
        groupStack[static_cast<std::size_t>(groupDepth++)] = group;
    else
        ++groupOverflow;
}

std::uint8_t DocExport::popGroup() {
    if (groupOverflow > 0) {
        --groupOverflow;
        return kNoGroup;
    }
    if (groupDepth <= 0) return kNoGroup;
    return groupStack[static_cast<std::size_t>(--groupDepth)];
}

int DocExport::markAttributes(char mark) {
    switch (mark) {
    case '*': return 1;
    case '_': return 2;
    case '%': return 3;
    default: return 0;
    }
}

// ---- element contexts ----

void DocExport::dropEmptyElement() {
    // A context that got no lines is taken off the top of the stack and the one below becomes
    // current, so an element that wrote nothing leaves no entry.
    if (!contexts_ || !currentContext_ || !currentContext_->lines.empty()) return;
    if (!contexts_->empty() && contexts_->back().get() == currentContext_) contexts_->pop_back();
    currentContext_ = contexts_->empty() ? nullptr : contexts_->back().get();
}

void DocExport::pushElement(int type, int value) {
    // currentType keeps the last paragraph or heading type: a blank line, running text or the
    // title block leaves it unchanged. It is set even when there is no element stack.
    if (type > 0 || type == ElementType::Unnumbered || type == ElementType::PartHeading ||
        type == ElementType::Article)
        currentType = type;
    if (!contexts_) return;
    dropEmptyElement();
    contexts_->push_back(std::make_unique<DocStrs>(type, language, 100));
    currentContext_ = contexts_->back().get();
    currentContext_->value = value;
}

// ---- line output ----

int DocExport::writeLine(const std::string& line, const std::string& /*marks*/, KVTDataLinePair* /*record*/) {
    return emitLine(line);
}

int DocExport::emitLine(const std::string& line) {
    // The flag works once. The line reaches neither the output list nor the context, and the 0
    // tells closeElement() that its closing codes were lost.
    if (suppressNextLine) {
        suppressNextLine = 0;
        return 0;
    }
    if (!output_) output_ = std::make_unique<DEList>();
    output_->addLine(line);
    if (currentContext_) currentContext_->lines.push_back(line);
    ++outputLineCount;
    return 1;
}

// ---- character walks ----

void DocExport::emitTextLine(std::string& output, std::string text, const std::string& marks, int hasAttribute) {
    const bool header = headerMode();
    std::size_t pad = 0;
    // Marks may run past the text, as for an underlined blank, so the text is filled up to let the
    // walk below reach them. A text of 5 with marks of 8 gets a pad of 3.
    if (!marks.empty() && marks.size() > text.size()) {
        pad = marks.size() - text.size();
        text.append(pad, ' ');
    }
    if (header) composeHeaderLine(text, hasAttribute);

    // Only the one digit after "PAGE" becomes the page-number code.
    std::string upper = text;
    // The uppercase copy has the same length, so its positions fit the original. In "Page 3" the
    // match is at index 0, i moves from 4 to 5, and the 3 is replaced.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::size_t page = upper.find("PAGE ");
    if (page != std::string::npos) {
        std::size_t i = page + 4;
        while (i < text.size() && text[i] == ' ') ++i;
        if (i < text.size() && text[i] >= '0' && text[i] <= '9') text[i] = kPageCode;
    }

    if (hasAttribute) openGroup(output, 0, ElementType::NoElement);
    int attributes = 0;
    bool pageWritten = false;
    for (std::size_t j = 0; j < text.size(); ++j) {
        const int wanted = (hasAttribute && j < marks.size()) ? markAttributes(marks[j]) : 0;
        attributes = switchAttributes(output, attributes, wanted, 0);
        const auto c = static_cast<std::uint8_t>(text[j]);
        if (c == kPageCode) {
            // The output is broken at the page number: open attributes are closed before the line
            // is written and opened again in the emptied string, so the walk goes on in the same
            // state. The flag is cleared so that this line cannot be dropped.
            closeGroups(output, static_cast<std::uint8_t>(attributes));
            pageNumber(1, output);
            suppressNextLine = 0;
            emitLine(output);
            output.clear();
            openGroup(output, static_cast<std::uint8_t>(attributes), ElementType::NoElement);
            pageWritten = true;
        } else if (c == ' ' && j + 1 == text.size() && pad > 0 && attributes != 0) {
            // An underlined run of blanks keeps its length.
            output += mapChar(header ? kHardSpace : kPadSpace);
        } else {
            output += mapChar(c);
        }
    }
    if (hasAttribute) closeGroups(output, static_cast<std::uint8_t>(attributes));
    // Outside header mode the line with the page number is already out, so the next emitLine() is
    // made to drop what remains in output.
    suppressNextLine = (pageWritten && !header) ? 1 : 0;
}

void DocExport::emitCharacters(std::string text, std::string marks, std::string& output, int endLineFlag,
                               char pad, KVTDataLinePair* record) {
    const bool header = headerMode();
    std::size_t padded = 0;
    // One index walks text and marks, so the shorter one is filled up. With a pad of 0 a shorter
    // text keeps its length, and the surplus marks play no part in the walk.
    if (text.size() > marks.size()) {
        marks.append(text.size() - marks.size(), pad);
    } else if (marks.size() > text.size() && pad != 0) {
        padded = marks.size() - text.size();
        text.append(padded, pad);
    }

    std::string b;
    int attributes = 0;
    for (std::size_t i = 0; i < text.size();) {
        const int wanted = i < marks.size() ? markAttributes(marks[i]) : 0;
        // In header mode the switch before the first character goes straight to output, ahead of
        // b, so afterNumber(), collectHeading() and stripNumber() do not meet it in front of the
        // text.
        std::string& target = (header && i == 0) ? output : b;
        attributes = switchAttributes(target, attributes, wanted, header ? 1 : 0);

        // The fill-in is copied as a unit under the mark of its first character; stepping over its
        // whole length keeps the index in line with the marks.
        if (startsWithAt(text, i, kFillIn)) {
            openHighlight(b, ElementType::FillIn);
            b += kFillIn;
            closeHighlight(b, ElementType::FillIn);
            i += kFillIn.size();
            continue;
        }
        if (passTextMarkup) {
            bool copied = false;
            for (std::string_view m : {kLinkOpen, kLinkClose, kUnderlineOpen, kUnderlineClose}) {
                if (startsWithAt(text, i, m)) {
                    b += m;
                    i += m.size();
                    copied = true;
                    break;
                }
            }
            if (copied) continue;
        }
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c == ' ' && i + 1 == text.size() && padded > 0 && wanted != 0) {
            if (header) {
                appendTab(b);
                b += mapChar(kHardSpace);
            } else {
                b += mapChar(kPadSpace);
            }
        } else {
            b += mapChar(c);
        }
        ++i;
    }

    afterNumber(b);
    if (attributes != 0) resetFormatting(b, attributes);
    if (endLineFlag) endLine(b);

    if (currentContext_) {
        // Read before collectHeading(), which gets b with its number still in place. With a
        // context, stripNumber() runs just while no heading has been started; without one it runs
        // on each call.
        const bool first = currentContext_->headingStarted == 0;
        currentContext_->collectHeading(b);
        if (first) stripNumber(b);
    } else {
        stripNumber(b);
    }

    // output may hold codes queued by the caller. They go out in front of this text, and the
    // caller gets the string back empty even if the line was suppressed.
    output += b;
    writeLine(output, marks, record);
    output.clear();
}

// ---- line-driven driver ----

int DocExport::exportDocument(int readFirstLine) {
    if (!output_) output_ = std::make_unique<DEList>();
    pushElement(ElementType::NoElement, 4);
    beginDocument();
    layoutMode = 0;
    // The identification line is skipped: the title block reads again.
    if (readFirstLine && !advance()) return 0;
    titleBlock();
    body();
    beginTrailer();
    advance();
    textElement(ElementType::EndOfSection);
    endTrailer();
    pushElement(ElementType::NoElement, 4);
    endDocument();
    // If endDocument() wrote nothing, its context is removed. Clearing the pointer then keeps
    // later lines from being added to an old element.
    dropEmptyElement();
    currentContext_ = nullptr;
    return 1;
}

void DocExport::titleBlock() {
    std::string output;
    openGroup(output, kNoGroup, ElementType::NoElement);
    if (contexts_) pushElement(ElementType::TitleBlock, 4);
    beginPage();
    if (!advance()) return;
    bool more = true;
    // Runs until an empty plain line, the end state or a failed read. The line that stops it stays
    // in line_, and body() starts with it without reading another.
    do {
        const bool hasAttribute = line_.hasAttribute();
        const std::string text = line_.indentedText();
        const std::string marks = hasAttribute ? line_.indentedAttribute() : std::string();
        emitTextLine(output, text, marks, hasAttribute ? 1 : 0);
        emitLine(output);
        blankLine();
        output.clear();
        more = advance();
    } while (more && endState_ <= ClosingLineDelivered && (!line_.isPlain() || !line_.text().empty()));
    output = endTitleBlock();
    closeGroups(output, kNoGroup);
    emitLine(output);
}

// Text left of the first column is required but not enough: a paragraph or note must be found with
// it or, in the flush layout, an article number.
bool DocExport::isArticleLine() const {
    if (!line_.isPlain() || !line_.hasTextLeftOf(firstColumn())) return false;
    if (line_.findParagraphOrNote(firstColumn())) return true;
    return isFlushLayout() && line_.isArticleNumber(-1, nullptr);
}

bool DocExport::isParagraphLine() const {
    if (!line_.isPlain()) return line_.isParagraphOrNoteAt(1);
    return line_.isParagraphOrNoteAt(line_.firstNonBlankFrom(firstColumn()));
}

// Expects line_ to be read already and tests in a fixed order: blank, part heading, article,
// paragraph, text. A command line that fits none of the earlier kinds writes nothing. Content
// clears the swallow count before it is handled, so an old count cannot swallow blanks that follow
// newer content.
void DocExport::body() {
    while (endState_ <= ClosingLineDelivered) {
        if (line_.isBlank()) {
            if (endState_ == Reading) {
                if (blankLinesToSwallow > 0) {
                    --blankLinesToSwallow;
                } else {
                    pushElement(ElementType::BlankLine, 4);
                    beginParagraph(layoutMode != 0 ? ElementType::Filler : ElementType::BlankLine, 0);
                    emptyParagraph();
                }
            }
        } else if (line_.isPartHeading()) {
            blankLinesToSwallow = 0;
            partHeading();
        } else {
            bool toParagraphTest = true;
            if (isArticleLine()) {
                blankLinesToSwallow = 0;
                article();
                // Beside a side heading the same line carries the body; in
                // the flush layout the heading is the whole line.
                toParagraphTest = layoutFlag == 0;
            }
            if (toParagraphTest && endState_ <= ClosingLineDelivered) {
                const bool numbered = isParagraphLine();
                blankLinesToSwallow = 0;
                if (numbered)
                    numberedParagraphs();
                else if (!line_.isCommandLine())
                    textElement(ElementType::Text);
            }
        }
        if (!advance()) break;
    }
}

void DocExport::closeElement(int highlightType) {
    std::string s;
    endParagraph(s);
    closeGroups(s, kNoGroup);
    closeHighlight(s, highlightType);
    if (s.empty()) return;
    // A suppressed line takes the closing of the highlight with it, so the close is asked for
    // again and written alone if closeHighlight() reports one. The flag is used up by then, so
    // this second line gets through.
    if (!emitLine(s)) {
        s.clear();
        if (closeHighlight(s, highlightType)) emitLine(s);
    }
}

void DocExport::partHeading() {
    std::string s;
    openGroup(s, kNoGroup, ElementType::NoElement);
    if (layoutFlag == 0) setLayoutMode(1);
    pushElement(ElementType::PartHeading, 1);
    beginParagraph(ElementType::PartHeading, 0);
    partLabel(s);
    emitLine(s);
    s.clear();
    openGroup(s, kNoGroup, ElementType::PartHeading);
    const std::string text = line_.indentedText();
    const std::string marks = line_.hasAttribute() ? line_.indentedAttribute() : std::string();
    emitCharacters(text, marks, s, 0, ' ', nullptr);
    closeGroups(s, kNoGroup);
    endLine(s);
    // emitCharacters() has already written the heading and emptied s, so this line carries just
    // the closing groups and the line end. Clearing the flag keeps it from being dropped.
    suppressNextLine = 0;
    emitLine(s);
    closeElement(ElementType::AnyHighlight);
}

void DocExport::article() {
    std::string s;
    openGroup(s, kNoGroup, ElementType::NoElement);
    markRewindPoint();
    if (layoutFlag == 0) setLayoutMode(1);
    pushElement(ElementType::Article, 1);
    beginParagraph(ElementType::Article, 0);
    articleLabel(s);
    // Outside the flush layout the title is what stands left of the body column: a first column of
    // 17 leaves 16 characters, and the marks are cut the same way.
    const std::size_t width = static_cast<std::size_t>(firstColumn() - 1);
    // Reads title lines up to the first blank or formatted line. This passes over body text
    // standing to their right, which is why markRewindPoint() has to come before the loop.
    while (endState_ <= ClosingLineDelivered && line_.isPlain() && !line_.isBlank()) {
        std::string title = line_.indentedText();
        std::string marks = line_.hasAttribute() ? line_.indentedAttribute() : std::string();
        if (!isFlushLayout()) {
            title = title.substr(0, std::min(width, title.size()));
            marks = marks.substr(0, std::min(width, marks.size()));
        }
        emitCharacters(trimTrailingBlanks(title), trimTrailingBlanks(marks), s, numberedParagraphMode, ' ', nullptr);
        lineBreak(s);
        emitLine(s);
        s.clear();
        if (!advance()) break;
    }
    closeElement(ElementType::AnyHighlight);
    // The heading's first line is read again for what stands right of it.
    setPushBack(false);
    if (rewind()) advance();
}

// Columns count from 1, hence at - 1 as the index. A line that reaches no further than the first
// column has no type, and one without a leading period there is unnumbered. Otherwise the level is
// the last k whose column is not right of the period: if columns 2 and 3 were 21 and 25, a period
// at 22 would give level 2. Plain lines thus reach level 7 at most.
int DocExport::plainParagraphType() const {
    const int c1 = firstColumn();
    const std::string& t = line_.indentedTextPeek();
    if (static_cast<int>(t.size()) <= c1) return ElementType::NoElement;
    const int at = line_.firstNonBlankFrom(c1);
    if (at > static_cast<int>(t.size()) || t[static_cast<std::size_t>(at - 1)] != '.') return ElementType::Unnumbered;
    int n = 1;
    for (int k = 2; k <= 7; ++k)
        if (column(k) <= at) n = k;
    return n;
}

void DocExport::numberedParagraphs() {
    const int c1 = firstColumn();
    int n;
    if (!line_.isPlain())
        n = (!line_.text().empty() && line_.text()[0] == '.') ? line_.level() : ElementType::Unnumbered;
    else
        n = plainParagraphType();

    std::string r;
    openGroup(r, kNoGroup, n);
    if (layoutFlag == 0) setLayoutMode(2);
    pushElement(n, 2);
    openHighlight(r, n);
    beginParagraph(n, 1);
    bool firstLine = true;
    bool anyFormatted = false;
    bool groupReopened = false;

    for (;;) {
        const bool formatted = !line_.isPlain();
        anyFormatted = anyFormatted || formatted;
        std::string text;
        std::size_t w;
        // w is the offset of text within the indented line, so that marks, taken from the indented
        // attribute, can be cut to match. For a plain line whose first nonblank is in column 18, w
        // is 17 and both strings start at index 17.
        if (formatted) {
            text = line_.text();
            w = static_cast<std::size_t>(std::max(column(line_.formatByte()) - 1, 0));
        } else {
            const std::string& indented = line_.indentedText();
            w = static_cast<std::size_t>(line_.firstNonBlankFrom(c1) - 1);
            text = from(indented, w);
        }
        std::string marks = line_.hasAttribute() ? from(line_.indentedAttribute(), w) : std::string();

        if (numberedParagraphMode) {
            if (firstLine) {
                // For ".1  Install" the number ".1" is written by itself, then cut goes from 2 to
                // 4, leaving "Install" and the marks from index 4. Whatever tabAfterNumber() and
                // afterNumber() put into r goes out in front of the body text.
                if (!text.empty() && text[0] == '.') {
                    const std::size_t blank = text.find(' ');
                    const std::string number = blank == std::string::npos ? std::string() : text.substr(0, blank);
                    emitCharacters(number, marks.substr(0, std::min(number.size(), marks.size())), r, 0, ' ',
                                   nullptr);
                    std::size_t cut = number.size();
                    if (!number.empty())
                        while (cut < text.size() && text[cut] == ' ') ++cut;
                    text = from(text, cut);
                    marks = from(marks, cut);
                    tabAfterNumber(r, static_cast<int>(number.size()));
                    afterNumber(r);
                } else if (text.empty()) {
                    suppressNextLine = 1;
                }
            } else if (!paragraphGroupingMode) {
                beginParagraph(n, 0);
            }
            emitCharacters(text, marks, r, 1, ' ', nullptr);
        } else {
            // Formatted text comes without its indent, so w blanks go in front of it; the marks
            // are shifted equally to stay over their characters.
            if (formatted) {
                text.insert(0, w, ' ');
                if (!marks.empty()) marks.insert(0, w, ' ');
            }
            emitCharacters(text, marks, r, 0, ' ', nullptr);
        }
        firstLine = false;
        groupReopened = false;

        const bool wasFormatted = formatted;
        if (!advance()) break;
        const bool newParagraph = isParagraphLine();
        // Just a run of plain paragraphs is handled inside this loop. Once a formatted line is
        // involved, the next paragraph ends the call and gets a new one from body().
        if (newParagraph && (!line_.isPlain() || anyFormatted)) break;
        if (newParagraph) {
            // The old paragraph is closed while n still has its type, and the line is emitted
            // before pushElement(), so it is stored with the old element and not the new one.
            closeGroups(r, kNoGroup);
            closeHighlight(r, n);
            emitLine(r);
            n = plainParagraphType();
            pushElement(n, 4);
            beginParagraph(n, 1);
            r.clear();
            openHighlight(r, n);
            openGroup(r, kNoGroup, ElementType::NoElement);
            if (paragraphGroupingMode) {
                // These codes stay in r: groupReopened skips the paragraph break and the emit at
                // the end of the loop, so they go out with the first line of the new paragraph.
                endParagraph(r);
                closeGroups(r, kNoGroup);
                openGroup(r, kNoGroup, n);
                groupReopened = true;
            }
            firstLine = true;
        } else {
            if (line_.isBlank()) break;
            if (line_.isPlain() && !line_.text().empty() && line_.text()[0] == '$') break;
            if (line_.isPlain() && wasFormatted) break;
            // This plain line has nothing from the first column on, for example just side heading
            // text. It is treated as a first line again, and its text comes out empty on the next
            // pass.
            if (line_.isPlain() && line_.firstNonBlankFrom(c1) > static_cast<int>(line_.indentedTextPeek().size())) {
                firstLine = true;
                if (!numberedParagraphMode) suppressNextLine = 1;
            }
        }
        if (firstLine && !groupReopened) {
            if (paragraphGroupingMode) paragraphBreak(r);
            emitLine(r);
            r.clear();
        }
    }

    closeElement(n);
    // The line that ended the loop is already read but not handled, so it is pushed back for the
    // advance() in body() to deliver again.
    if (endState_ <= ClosingLineDelivered) {
        setPushBack(true);
        line_.clearAccessMarks();
    }
}

// Writes the current line as one element and reads no further. The caller must have read that
// line: body() does so for running text, exportDocument() for the end of the section.
void DocExport::textElement(int type) {
    std::string s;
    openGroup(s, kNoGroup, ElementType::NoElement);
    if (layoutFlag == 0) setLayoutMode(0);
    pushElement(type, 0);
    if (headerMode()) beginParagraph(ElementType::BlankLine, 0);
    const std::string text = line_.indentedText();
    const std::string marks = line_.hasAttribute() ? line_.indentedAttribute() : std::string();
    emitCharacters(text, marks, s, 0, ' ', nullptr);
    closeElement(ElementType::AnyHighlight);
}
