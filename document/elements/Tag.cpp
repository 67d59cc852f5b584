/*
 * Builds an element tree from the parser's tokens and plays it back as formatted text, flat
 * records, SGML events or a trace dump. Construction takes over the pending attributes, then pulls
 * tokens; newChild picks a class for a start tag and its constructor runs before control returns,
 * so recursion follows the nesting of the document. Counts flow upward as finished children are
 * added. The parser and the formatter are shared by the whole tree, so the order of reading and
 * the pairing of paragraph pushes and pops matter.
 */
#include "document/elements/Tag.h"

#include "common/FormatText.h"
#include "document/formatter/RenderApart.h"

#include <algorithm>
#include <cstdio>

#include "document/elements/Action.h"
#include "document/elements/Dlst.h"
#include "document/elements/EFText.h"
#include "document/elements/Empty.h"
#include "document/elements/Fraction.h"
#include "document/elements/Graphic.h"
#include "document/elements/ProcInst.h"
#include "document/elements/Refph.h"
#include "document/elements/SubSuper.h"
#include "document/elements/Term.h"
#include "document/elements/Text.h"
#include "document/elements/Ulst.h"
#include "document/formatter/Formatter.h"
#include "document/formatter/LineBuffer.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/OutputCallback.h"
#include "document/output/OutputWriters.h"
#include "document/output/PlainOptions.h"
#include "document/parser/PrivacyFilter.h"

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    // Equal sizes are checked first because the loop indexes b by the length of a. Just a to z are
    // folded; other bytes, accented letters included, must match exactly.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Trace lines stay inside the 72-column line however deep the tree.
constexpr int kMaxTraceDepth = 20;

const char kDetailMark[] = "\xCD\xCD\xCD";
const char kAttributeMark[] = "\xC4\xC4\xC4";
const char kTextEndMark[] = "\xB6\xFE";


}  // namespace

// ---------------------------------------------------------------- construction

Tag::Tag(int tagNumber, Tag* parent, bool countedByDefault) : tagNumber_(tagNumber) {
    // asTag casts on this mark alone, without a run-time type check, so both constructors must set
    // it.
    nodeKind_ = NodeKind::Tag;
    initBase(parent, countedByDefault);
    readChildren();
}

// Leaves the reading to the derived constructor, whose members and extra arguments do not exist
// yet while this one runs.
Tag::Tag(int tagNumber, Tag* parent, bool countedByDefault, BaseOnly) : tagNumber_(tagNumber) {
    nodeKind_ = NodeKind::Tag;
    initBase(parent, countedByDefault);
}

Tag::~Tag() = default;

void Tag::initBase(Tag* parent, bool countedByDefault) {
    children_.reset();
    enclosingPara_ = nullptr;
    counts_ = ElementCounts{};
    balanceTotal_ = 0;
    // The attributes must be in place before initPrivacy, which looks for PRIVPUB in them. The
    // mark found there overrides the default.
    copyAttributes();
    initPrivacy(countedByDefault);
    if (parent) enclosingPara_ = parent->enclosingPara();
}

void Tag::copyAttributes() {
    PendingText& pending = sgmlParser().pending();
    attributes_.clear();
    if (pending.attributeCount() > 0) {
        attributes_.assign(pending.attributes().begin(), pending.attributes().end());
        // Emptied once copied, so that the same attributes are not taken over again by a child
        // built next.
        pending.clearAttributes();
    }
}

// Called when the parser refuses another level. The element then stays in the tree with its
// attributes but a null children list.
void Tag::logTooDeep() const {
    char line[128];
    std::snprintf(line, sizeof line, "WARNING: Elements nested deeper than %d, tag %d read without content.",
                  SGMLParser::kMaxNesting, tagNumber_);
    sgmlParser().log(line);
}

void Tag::readChildren() {
    readChildrenWith([this](int number) { return makeChild(number); });
}

int Tag::addTextChild() {
    PendingText& pending = sgmlParser().pending();
    if (pending.length() == 0) return 0;
    appendChild(std::make_unique<Text>(pending.text()));
    // Cleared after the Text is made, so that the same run is not added a second time.
    pending.clearText();
    return 1;
}

std::unique_ptr<Tag> Tag::newChild(int tagNumber) {
    switch (tagNumber) {
    case tagnum::kEng:
    case tagnum::kFr:
        return std::make_unique<EFText>(tagNumber, this);
    case tagnum::kSup:
    case tagnum::kSub:
        return std::make_unique<SubSuper>(tagNumber, this);
    case tagnum::kAction:
        return std::make_unique<Action>(tagNumber, this);
    case tagnum::kEmpty:
        return std::make_unique<Empty>(tagNumber, this);
    case tagnum::kOptions:
        return std::make_unique<Options>(tagNumber, this);
    case tagnum::kGraphic:
        return std::make_unique<Graphic>(tagNumber, this);
    case tagnum::kSectref:
    case tagnum::kTermref:
    case tagnum::kStandref:
    case tagnum::kPARENTrf:
        return std::make_unique<Refph>(tagNumber, this);
    case tagnum::kFrac:
        return std::make_unique<Fraction>(tagNumber, this);
    case tagnum::kTERM:
        return std::make_unique<Term>(tagNumber, this);
    case tagnum::kPISPEC:
        return std::make_unique<ProcInst>(tagNumber, this);
    // Every other element without a class of its own is a generic one,
    // not counted.
    default:
        // The two list families are recognised by number range, so these tests depend on the order
        // of the tag numbers: one placed between kOL and kNL becomes a Ulst without further change
        // here.
        if (tagNumber >= tagnum::kOL && tagNumber <= tagnum::kNL) return std::make_unique<Ulst>(tagNumber, this);
        if (tagNumber >= tagnum::kDL && tagNumber <= tagnum::kVARL) return std::make_unique<Dlst>(tagNumber, this);
        return std::make_unique<Tag>(tagNumber, this, false);
    }
}

int Tag::makeChild(int tagNumber) {
    // The child has already read its content by the time it is judged, so dropping it leaves the
    // parser in step. A title holding just an empty English and an empty French run gets 0 twice,
    // and readChildrenWith then resets its own list to null.
    std::unique_ptr<Tag> child = newChild(tagNumber);
    // A language run without content is not kept.
    if ((tagNumber == tagnum::kEng || tagNumber == tagnum::kFr) && child->children() == nullptr) return 0;
    // Taken before the move empties the owning pointer. The child's counts are final here, as its
    // subtree was read during construction.
    Tag* added = child.get();
    appendChild(std::move(child));
    addChildCounts(added);
    return 1;
}

// ---------------------------------------------------------------- privacy and counts

void Tag::privacyFromAttributes() {
    std::string_view value;
    // A missing attribute or a value other than the two below leaves the default from initPrivacy
    // in place.
    if (!findAttributeText(attributeCount(), attributes_, "PRIVPUB", value)) return;
    if (equalsNoCase(value, "private")) {
        privacy_ = kPrivate;
    } else if (equalsNoCase(value, "public")) {
        privacy_ = kPublic;
    }
}

// Resets the counts but not balanceTotal_, and returns 0 in every case.
int Tag::clearCounts() {
    counts_ = ElementCounts{};
    return 0;
}

// Integer division rounds down, so 5 marks become 2 and a single one disappears. The reference
// counts are left as they are.
void Tag::halveCounts() {
    counts_.privateCount /= 2;
    counts_.publicCount /= 2;
    counts_.unmarkedCount /= 2;
}

std::string Tag::attribute(std::string_view name) const { return std::string(attributeText(name)); }

std::string_view Tag::attributeText(std::string_view name) const {
    std::string_view value;
    // The return value is ignored: an absent attribute and one with an empty value both give an
    // empty view.
    findAttributeText(attributeCount(), attributes_, name, value);
    return value;
}

// ---------------------------------------------------------------- default outputs

void Tag::outputTo(int language, OutputCallback& cb) {
    // Checks the element itself for callers that reach it directly. The loop checks the children
    // again because an overriding output need not make this test.
    if (!children_ || PrivacyFilter::leftOut(*this)) return;
    for (const auto& node : *children_) {
        if (const Text* text = asText(node.get())) {
            text->outputTo(cb);
        } else if (Tag* tag = asTag(node.get())) {
            // Marked elements stay out of a filtered copy at any depth.
            if (PrivacyFilter::leftOut(*tag)) continue;
            tag->outputTo(language, cb);
            if (tag->tagNumber() == tagnum::kText) formatter().endParagraph(cb);
        }
    }
}

void Tag::flatOutputTo(int language, OutputCallback* first, OutputCallback* second) {
    OutputCallback* cb = first ? first : second;
    if (!children_ || !cb || PrivacyFilter::leftOut(*this)) return;
    for (const auto& node : *children_) {
        if (const Text* text = asText(node.get())) {
            text->flatOutputTo(*cb);
        } else if (Tag* tag = asTag(node.get())) {
            if (PrivacyFilter::leftOut(*tag)) continue;
            tag->flatOutputTo(language, first, second);
            if (tag->tagNumber() == tagnum::kText) cb->flatRecord(nullptr, std::nullopt, 1);
        }
    }
}

void Tag::writeSgmlBody(OutputCallback& cb, bool suppressTags, const BackList* list) {
    if (!suppressTags) cb.sgmlEvent(OutputCallback::kStartTag, tagNumber_, std::nullopt, std::nullopt);
    // A caller may pass another list to be written under this element's tags; null means its own
    // children. The start event here carries no attributes.
    if (!list) list = children_.get();
    if (list) {
        for (const auto& node : *list) {
            if (const Text* text = asText(node.get())) {
                cb.sgmlEvent(OutputCallback::kText, 0, text->view(), std::nullopt);
            } else if (Tag* tag = asTag(node.get())) {
                // Suppression covers this element's own tags, not those of its children.
                tag->writeSgmlTo(cb, false);
                if (tag->tagNumber() == tagnum::kText) cb.sgmlEvent(0, 0, std::nullopt, std::nullopt);
            }
        }
    }
    if (!suppressTags) cb.sgmlEvent(OutputCallback::kEndTag, tagNumber_, std::nullopt, std::nullopt);
}

void Tag::writeEmptyTo(OutputCallback& cb) {
    cb.sgmlEvent(OutputCallback::kStartTag, tagNumber_, std::nullopt, std::nullopt);
    cb.sgmlEvent(OutputCallback::kEndTag, tagNumber_, std::nullopt, std::nullopt);
}

// ---------------------------------------------------------------- reading helpers

namespace {

// Walks the children while nothing was found; see Tag::findText.
void searchText(Tag& element, int wanted, int depthLimit, bool remove, std::string& found, bool& done) {
    // The limit counts levels below the starting element: 0 looks at its direct texts, 4 goes four
    // elements deeper.
    if (depthLimit < 0 || !element.children()) return;
    BackList& list = *element.children();
    for (std::size_t i = 0; i < list.size() && !done; ++i) {
        CObject* node = list.at(i);
        if (const Text* text = asText(node)) {
            // The wanted tag is compared with the element holding the text, as a Text has no tag
            // number of its own.
            if (wanted != 0 && wanted != element.tagNumber()) continue;
            found.assign(text->view());
            done = true;
            // The text is copied before the node leaves the list, and done ends the loop, so the
            // shortened list is not walked further.
            if (remove) list.remove(node);
        } else if (Tag* tag = asTag(node)) {
            if (depthLimit > 0) searchText(*tag, wanted, depthLimit - 1, remove, found, done);
        }
    }
}

}  // namespace

std::unique_ptr<Text> Tag::findText(Tag& element, int wanted, int depthLimit, bool remove) {
    std::string found;
    bool done = false;
    searchText(element, wanted, depthLimit, remove, found, done);
    return std::make_unique<Text>(found);
}

void Tag::childText(int, int) {
    // In a number element the text must stand directly in a kNo element; elsewhere the first text
    // within four levels goes. Both arguments are ignored.
    findText(*this, tagNumber_ == tagnum::kNo ? tagnum::kNo : 0, 4, true);
}

void Tag::getHeader(std::string& number, std::string& englishTitle, std::string& frenchTitle) {
    if (!children_) return;
    for (const auto& node : *children_) {
        if (const Text* text = asText(node.get())) {
            outputWriters().logMessage(text->view());
            continue;
        }
        Tag* tag = asTag(node.get());
        if (!tag) continue;
        if (tag->tagNumber() == tagnum::kNo) {
            // Looks at direct text alone and takes it out of the tree, so a second call does not
            // find the same number again. An empty result leaves the caller's number unchanged.
            const std::unique_ptr<Text> text = findText(*tag, 0, 0, true);
            if (text->empty()) continue;
            number.clear();
            for (char c : text->view()) {
                // The cast is needed where char is signed: these bytes would be negative and would
                // not equal 0xB0 or 0xB6, so they would stay in the number.
                const auto b = static_cast<unsigned char>(c);
                if (b != 0xB0 && b != 0xB6) number.push_back(c);
            }
        } else if (tag->tagNumber() == tagnum::kTitle) {
            for (int language = 0; language < 2; ++language) {
                LineBuffer line(LineBuffer::kPrivateCells);
                // The title is rendered once per language into a separate buffer, 0 for English
                // and 1 for French. A language that renders to nothing keeps the title the caller
                // passed in.
                formatter().renderApart(line, plainOptions(), [&] { tag->outputTo(language, plainOptions()); });
                std::string title = renderedTitle(line);
                if (!title.empty()) (language == 0 ? englishTitle : frenchTitle) = std::move(title);
            }
        }
    }
}

void Tag::getRevision(std::string& revision) {
    // Without a direct text the caller's string stays as it was.
    if (!children_) return;
    for (const auto& node : *children_)
        if (const Text* text = asText(node.get())) revision.assign(text->view());
}

int Tag::numberText(std::string&) const { return 0; }

int Tag::sectionLevel(int tagNumber) {
    switch (tagNumber) {
    case tagnum::kSectl2: return 2;
    case tagnum::kSectl3: return 3;
    case tagnum::kSectl4: return 4;
    default: return 0;
    }
}

// ---------------------------------------------------------------- trace dump

void Tag::traceLine(OutputCallback& cb, std::string_view line) {
    Formatter& f = formatter();
    f.beginTextRun(line, f.textAttr(), nullptr, 0, cb);
    // Ending the paragraph here puts every trace call on a line of its own.
    f.endParagraph(cb);
}

bool Tag::traceTitles(std::optional<std::string>&, std::optional<std::string>&) const { return false; }

bool Tag::traceTextLengths(int&, int&) const { return false; }

void Tag::writeTraceDetails(OutputCallback& cb, int) {
    std::string number;
    std::optional<std::string> english;
    std::optional<std::string> french;
    // Number and titles are asked of paragraphs alone. A title that is present but empty still
    // gets its line, while an absent one gets none.
    if (kind() == kKindPara) {
        numberText(number);
        traceTitles(english, french);
    }
    if (!number.empty()) traceLine(cb, std::string(kDetailMark) + "number:" + number);
    if (english) traceLine(cb, std::string(kDetailMark) + "ETitle:" + *english);
    if (french) traceLine(cb, std::string(kDetailMark) + "FTitle:" + *french);
    int englishLength = 0;
    int frenchLength = 0;
    traceTextLengths(englishLength, frenchLength);
    // One positive length is enough to print both, so a 0 can appear beside it.
    if (englishLength > 0 || frenchLength > 0) {
        traceLine(cb, std::string(kDetailMark) +
                          formatText("ETextLength:%d  FTextLength:%d", englishLength, frenchLength));
    }
}

void Tag::dumpTo(OutputCallback& cb, int depth) {
    Formatter& f = formatter();
    // Only the indent is capped; the true depth is still passed down. At depth 25 the name is
    // shifted by 40 columns, as at depth 20.
    const int shown = std::clamp(depth, 0, kMaxTraceDepth);
    f.pushParaDef();
    {
        PARADEF& p = f.paraDef();
        p.leftMargin = 0;
        p.rightMargin = 0;
        p.laterRightMargin = 0;
    }

    const std::string name(sgmlParser().tagName(tagNumber_));
    // Both forms fill 13 columns for a three-digit tag number, so the element names line up
    // whether or not a class name is shown.
    std::string header = std::string_view(className()) == "Tag"
                             ? formatText("%3.3d          ", tagNumber_)
                             : formatText("%3.3d %8.8s ", tagNumber_, className());
    header.append(static_cast<std::size_t>(2 * shown), ' ');
    header += formatText("%8.8s", name.c_str());
    traceLine(cb, header);

    {
        PARADEF& p = f.paraDef();
        p.blankBeforeText = 0;
        // At depth 0 detail lines start at 15 and wrap to 18; at depth 2 these are 19 and 22.
        p.firstIndent = 2 * shown + 15;
        p.laterIndent = 2 * shown + 18;
    }
    writeTraceDetails(cb, depth);

    std::string attrName;
    std::string attrValue;
    // Attribute positions count from 1, so the last one is attributeCount() itself.
    for (int i = 1; i <= attributeCount(); ++i) {
        if (getAttribute(i, attributes_, attrName, attrValue) > 0)
            traceLine(cb, std::string(kAttributeMark) + attrName + ":" + attrValue);
    }

    if (children_) {
        // Tells whether a paragraph of text is open. Neighbouring texts join into one, and the end
        // mark is written when an element follows.
        bool textRun = false;
        for (const auto& node : *children_) {
            if (const Text* text = asText(node.get())) {
                if (!textRun) {
                    // Wrapped text returns to the column it began in, unlike the detail lines.
                    PARADEF& p = f.paraDef();
                    p.firstIndent = 2 * shown + 15;
                    p.laterIndent = 2 * shown + 15;
                }
                text->outputTo(cb);
                textRun = true;
            } else if (Tag* tag = asTag(node.get())) {
                if (textRun) {
                    // The open text must be ended before the child pushes its own paragraph
                    // settings and writes its header.
                    f.endParagraph(cb);
                    traceLine(cb, kTextEndMark);
                    textRun = false;
                }
                tag->dumpTo(cb, depth + 1);
            }
        }
        // A run that reaches the end of the list has no following element to close it.
        if (textRun) {
            f.endParagraph(cb);
            traceLine(cb, kTextEndMark);
        }
    }
    f.endParagraph(cb);
    // Matches the push at the top; there is no early return in between, which would leave the
    // formatter one level too deep.
    f.popParaDef();
}
