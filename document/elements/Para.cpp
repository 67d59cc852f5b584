/*
 * Reads a paragraph with all it holds, works out its place in the outline and writes it as
 * formatted text, flat records or SGML. The constructor moves its copy of the parent's numbering
 * one level down before it reads the children, which are built from that copy. Titles are kept
 * apart from the children, as plain text for each language for the headings and as elements with
 * their positions for the SGML. Nested paragraphs are handed the same standards and reference
 * maps, so what they meet is gathered in one place.
 */
#include "document/elements/Para.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "common/CMapStringToReferenceID.h"
#include "common/CMapStringToStandSummary.h"
#include "common/RefIDElem.h"
#include "common/RefIDItemInstance.h"
#include "common/StandSummElem.h"
#include "document/elements/EFText.h"
#include "document/elements/SpecNote.h"
#include "document/elements/SubPara.h"
#include "document/elements/TGroup.h"
#include "document/elements/Table.h"
#include "document/elements/Text.h"
#include "document/formatter/FormatRenderedStandard.h"
#include "document/formatter/Formatter.h"
#include "document/formatter/RenderApart.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/FlatKindRecord.h"
#include "document/output/OutputCallback.h"
#include "document/output/OutputWriters.h"
#include "document/output/PlainOptions.h"
#include "document/parser/PrivacyFilter.h"

namespace {

constexpr std::uint8_t kUnderline = 0x80;
constexpr int kRunInTab = -19;
// Above this numberText writes XX, while a label stays at 99.
constexpr int kMaxShownNumber = 99;
constexpr int kLabelWidth = 5;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
}

void logLine(const std::string& line) { outputWriters().logLine(line); }

// The characters rendering a title apart in `language` leaves in the
// private line, where they can be told without the formatter: a title of
// language runs that hold texts only, at most one of them output.  The
// privacy filter is then asked as the rendering asks it: the title, then
// each element in it (a run it lets through it lets through again).
bool titleRenderedDirectly(const Tag& title, int language, std::string_view& chars) {
    // Cleared first, so that each early return of true stands for an empty title.
    chars = {};
    const BackList* children = title.children();
    if (!children) return true;
    // A run without children never counts as being in the language, which lets the loops below use
    // children() without a test of their own.
    const auto inLanguage = [language](const Tag& run) {
        return (run.tagNumber() == tagnum::kFr ? EFText::kFrench : EFText::kEnglish) == language && run.children();
    };
    // The first pass only looks at the tree and does not ask the filter. If it returns false, the
    // caller renders the title, and the filter would otherwise be asked twice.
    const Text* shown = nullptr;
    int runs = 0;
    for (const auto& node : *children) {
        // A text directly in the title belongs to both languages.
        if (const Text* text = asText(node.get())) {
            shown = text;
            ++runs;
            continue;
        }
        const Tag* tag = asTag(node.get());
        if (!tag || (tag->tagNumber() != tagnum::kEng && tag->tagNumber() != tagnum::kFr)) return false;
        if (!inLanguage(*tag)) continue;
        for (const auto& inner : *tag->children()) {
            if (!(shown = asText(inner.get()))) return false;
            ++runs;
        }
    }
    std::string_view text;
    if (runs > 1 || !renderedTextDirectly(shown ? shown->view() : std::string_view{}, text)) return false;
    // The title is left out, so its rendering is known to be empty: true with no characters.
    if (PrivacyFilter::leftOut(title)) return true;
    bool output = false;
    for (const auto& node : *children) {
        if (asText(node.get())) {
            output = true;
            continue;
        }
        const Tag& tag = *asTag(node.get());
        // The filter is asked before the language is tested, so that runs in the other language
        // are put to it as well.
        if (PrivacyFilter::leftOut(tag) || !inLanguage(tag)) continue;
        if (!tag.children()->empty()) output = true;
    }
    if (output) chars = text;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- construction

Para::Para(int tagNumber, Para* parent, const NumberingRecord& numbering, int index,
           CMapStringToStandSummary* standards, const ReferenceMaps& referenceMaps)
    : Tag(tagNumber, parent, true, BaseOnly{}),
      standards_(standards),
      referenceMaps_(referenceMaps),
      numbering_(numbering) {
    // Everything inside reads and counts into this paragraph.
    enclosingPara_ = this;
    references_.ownsElements = 0;
    references_.elementsOwnOccurrences = 0;

    // Only the three part tags set a number; anything else takes over its parent's, or 0 without a
    // parent.
    switch (tagNumber) {
    case tagnum::kGeneral: partNumber_ = 1; break;
    case tagnum::kProducts: partNumber_ = 2; break;
    case tagnum::kExecutio: partNumber_ = 3; break;
    default: partNumber_ = parent ? parent->partNumber() : 0; break;
    }

    numbering_.kind = 0;
    // A depth of -1 becomes 0 for a part, whose paragraphs then get 1. At depth 9 the level stays
    // 9, and the new index overwrites the parent's in this copy only.
    if (numbering_.depth < NumberingRecord::kMaxDepth) {
        ++numbering_.depth;
    } else {
        // Deeper levels share the last one: the record has room for ten.
        numbering_.depth = NumberingRecord::kMaxDepth;
        char line[96];
        std::snprintf(line, sizeof line, "WARNING: Paragraphs nested deeper than %d levels, tag %d numbered at %d.",
                      NumberingRecord::kMaxDepth, tagNumber, NumberingRecord::kMaxDepth);
        sgmlParser().log(line);
    }
    // Keeps the index into numbers from being negative if the record came in with a depth below
    // -1.
    if (numbering_.depth < 0) numbering_.depth = 0;
    numbering_.numbers[static_cast<std::size_t>(numbering_.depth)] = index;

    // Standing titles, set before the children are read so that a title element inside can replace
    // them.
    if (tagNumber >= tagnum::kSpecNote && tagNumber <= tagnum::kInfosht) {
        englishTitle_ = std::make_unique<Text>("SPEC NOTE");
        frenchTitle_ = std::make_unique<Text>("REDACTEUR");
    }

    // Must come last: the children are built from the numbering, part number and titles set above.
    readParaChildren();
}

Para::~Para() = default;

void Para::readParaChildren() {
    int count = 0;  // paragraphs and subparagraphs kept so far
    readChildrenWith([this, &count](int number) -> int {
        switch (number) {
        case tagnum::kTitle:
        case tagnum::kTblttl:
            return readTitle(number);
        case tagnum::kPara:
        case tagnum::kSubPara:
            return readParagraph(number, count);
        case tagnum::kSpecNote:
        case tagnum::kSndesc:
        case tagnum::kSnenv:
        case tagnum::kSnsuppor: {
            // A note gets index 0 and leaves the count alone, so the next paragraph's number does
            // not change.
            auto note = std::make_unique<SpecNote>(number, this, numbering_, 0, standards_, referenceMaps_);
            const Tag& kept = *note;
            appendChild(std::move(note));
            addChildStats(stats_, kept);
            return 1;
        }
        case tagnum::kText: {
            auto text = std::make_unique<Tag>(number, this, true);
            // An element that holds nothing is dropped before it reaches the children or the
            // counts.
            if (!text->children()) return 0;
            const Tag& kept = *text;
            appendChild(std::move(text));
            countChild(stats_[StatsKindRecord::kSums], stats_[StatsKindRecord::kTexts], kept);
            return 1;
        }
        case tagnum::kTable: {
            // Numbered among its siblings without taking a number of its own.
            auto table = std::make_unique<Table>(number, this, numbering_, count + 1, standards_, referenceMaps_);
            // After two kept paragraphs the table is built with index 3, and so is the next
            // paragraph, since the count is still 2.
            Tag& kept = *table;
            appendChild(std::move(table));
            // Set before the statistics are added, so that they already see the mark. The group
            // below is counted first and marked afterwards.
            kept.setPrivacy(kNotCounted);
            addChildStats(stats_, kept);
            return 1;
        }
        case tagnum::kTgroup: {
            auto group = std::make_unique<TGroup>(number, this);
            Tag& kept = *group;
            appendChild(std::move(group));
            countChild(stats_[StatsKindRecord::kSums], stats_[StatsKindRecord::kTables], kept);
            kept.setPrivacy(kNotCounted);
            return 1;
        }
        default:
            return makeChild(number);
        }
    });
}

int Para::readTitle(int tagNumber) {
    auto title = std::make_unique<Tag>(tagNumber, nullptr, false);
    // Language 0 is English and 1 French. The same title is rendered once for each, and runs in
    // the other language leave nothing behind.
    for (int language = 0; language < 2; ++language) {
        std::string text;
        std::string_view chars;
        if (titleRenderedDirectly(*title, language, chars)) {
            text = titleText(chars);
        } else {
            LineBuffer line(LineBuffer::kPrivateCells);
            renderApart(*title, line, language, plainOptions());
            text = renderedTitle(line);
        }
        // An empty result keeps the title already there, be it an earlier one or the standing
        // title of a note.
        if (text.empty()) continue;
        (language == 0 ? englishTitle_ : frenchTitle_) = std::make_unique<Text>(text);
    }
    if (!titleElements_) titleElements_ = std::make_unique<BackList>();
    titleElements_->append(std::move(title));
    // The number of children read so far. A title read after two children gets 2 and is written
    // back before the child at index 2.
    titlePositions_.push_back(children_ ? children_->size() : 0);
    // Not a child: a paragraph with only a title keeps no children list.
    return 0;
}

int Para::readParagraph(int tagNumber, int& count) {
    std::unique_ptr<Para> child;
    if (tagNumber == tagnum::kPara)
        child = std::make_unique<Para>(tagNumber, this, numbering_, count + 1, standards_, referenceMaps_);
    else
        child = std::make_unique<SubPara>(tagNumber, this, numbering_, count + 1, standards_, referenceMaps_);
    // An empty one is not kept, and the next takes its number.
    if (!child->children() && !child->englishTitle() && !child->frenchTitle()) return 0;
    ++count;
    // The child read its whole content while it was being built, so its statistics are complete
    // when they are added here.
    const Tag& kept = *child;
    appendChild(std::move(child));
    addChildStats(stats_, kept);
    return 1;
}

// ---------------------------------------------------------------- numbering

int Para::numberText(std::string& buffer) const {
    // A part gives its name, anything deeper its numbers joined by dots: 2, 1 and 3 at depth 2
    // give "2.1.3". The result is the length of the text.
    const int depth = numbering_.depth;
    if (depth < 0) return 0;
    if (depth == 0) {
        static const char* const kParts[] = {"SpecNote", "GENERAL", "PRODUCTS", "EXECUTION"};
        const int n = numbering_.at(0);
        buffer = (n >= 0 && n <= 3) ? kParts[n] : "UNKNOWN";
        return static_cast<int>(buffer.size());
    }
    // Written into a piece of scratch and appended a whole scratch at a
    // time: every section reference asks for its paragraph's number.
    constexpr std::size_t kStep = 12;  // a dot and the longest number
    char text[8 * kStep];
    char* end = text;
    buffer.clear();
    for (int d = 0; d <= depth; ++d) {
        // Each turn needs room for a dot and a number, so the scratch is emptied while a full step
        // still fits.
        if (end + kStep > text + sizeof text) {
            buffer.append(text, end);
            end = text;
        }
        if (d > 0) *end++ = '.';
        const int n = numbering_.at(d);
        // A number of 100 or more is masked, as in "2.XX.1".
        if (n > kMaxShownNumber) {
            *end++ = 'X';
            *end++ = 'X';
        } else {
            // Eleven characters hold any 32-bit number, sign included.
            end = std::to_chars(end, end + (kStep - 1), n).ptr;
        }
    }
    buffer.append(text, end);
    return static_cast<int>(buffer.size());
}

// The view points into the caller's room and is good only as long as that lives. Index 7 gives
// ".7" filled with blanks to five characters.
std::string_view Para::label(LabelRoom& room) const {
    // Made in place: every subparagraph has one.
    char* const text = room.data();
    text[0] = '.';
    char* end = std::to_chars(text + 1, text + room.size(), std::min(numbering_.own(), kMaxShownNumber)).ptr;
    while (end < text + kLabelWidth) *end++ = ' ';
    return {text, static_cast<std::size_t>(end - text)};
}

void Para::label(std::string& buffer) const {
    LabelRoom room;
    buffer.assign(label(room));
}

namespace {

// Indent of a level: 22 without a number, else by depth.
int indentRule(int depth, int number) {
    if (number == 0) return 22;
    if (depth == 0) return 1;
    if (depth == 1) return 53;
    // Depth 2 gives 22 and depth 3 gives 27, five more for each level.
    return 5 * depth + 12;
}

}  // namespace

int Para::firstIndent() const { return indentRule(numbering_.depth, numbering_.own()); }

int Para::laterIndent() const {
    const int n = numbering_.own();
    // Only a numbered element at depth 2 has a hanging indent: its first line starts at 22 and the
    // later ones at 27, further in by the width of a label.
    if (numbering_.depth == 2 && n > 0) return indentRule(2, n) + 5;
    return indentRule(numbering_.depth, n);
}

// Depth 3 with a number gives 2, and depth 2 gives 1. Parts and everything at depth 1 give 0. A
// note gives 1 at any other depth.
int Para::nestingLevel() const {
    const int depth = numbering_.depth;
    if (depth > 1) return numbering_.own() == 0 ? 1 : depth - 1;
    return (depth == 0 && numbering_.at(0) == 0) ? 1 : 0;
}

// Differs from nestingLevel only for a numbered element at depth 2, which gives 2 here and 1
// there.
int Para::outlineLevel() const {
    if (numbering_.depth == 2 && numbering_.own() != 0) return 2;
    return nestingLevel();
}

// Two lines before a part, three before a numbered paragraph and one before a note or a numbered
// element at depth 2. Numbered elements deeper down follow without a gap.
int Para::blankLines() const {
    const int depth = numbering_.depth;
    switch (depth) {
    case 0: return numbering_.at(0) != 0 ? 2 : 1;
    case 1: return numbering_.at(1) != 0 ? 3 : 1;
    case 2: return 1;
    default: return numbering_.own() == 0 ? 1 : 0;
    }
}

CMapStringToReferenceID* Para::referenceMap(int index) const {
    if (index < 0 || index >= static_cast<int>(referenceMaps_.size())) return nullptr;
    return referenceMaps_[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------- collections

int Para::addStandardReference(std::string_view designation, std::string_view organisation, int inPartOne) {
    return addStandardReference(designation, standardOrganisationIndex(organisation), inPartOne);
}

// Splits a designation into a key and an optional suffix, then adds it to the shared map or counts
// it again. "ABC-123 [2004]" gives the key "ABC-123", the suffix "2004" and separator 1 for the
// blank, provided the suffix is within kMaxSuffix.
int Para::addStandardReference(std::string_view designation, int organisationIndex, int inPartOne) {

    // A bracketed suffix ("[2004]") that starts more than four characters in.
    std::string suffix;
    int separator = 0;
    std::size_t keyEnd = designation.size();
    const std::size_t open = designation.find('[');
    // The last closing bracket is taken, so brackets inside the suffix stay part of it.
    const std::size_t close = open != std::string_view::npos ? designation.rfind(']') : std::string_view::npos;
    // If any of these tests fails, the whole designation, bracket included, becomes the key. An
    // opening bracket further in than four also means there is a character before it to look at
    // below.
    if (open != std::string_view::npos && open > 4 && close != std::string_view::npos && close > open &&
        close - open - 1 <= kMaxSuffix) {
        suffix = upperCase(designation.substr(open + 1, close - open - 1));
        switch (static_cast<unsigned char>(designation[open - 1])) {
        case 0xB0: separator = 3; break;
        case ' ': separator = 1; break;
        case '-': separator = 2; break;
        default: separator = 0; break;
        }
        // The separator is cut from the key, since the element keeps it as a number.
        keyEnd = separator != 0 ? open - 1 : open;
    }
    std::string_view keyText = designation.substr(0, keyEnd);
    while (!keyText.empty() && keyText.back() == ' ') keyText.remove_suffix(1);
    if (!standards_) return 0;
    // The element keeps at most 60 characters, up to a zero byte, and is
    // found by what it keeps.
    std::array<char, kMaxDesignation> keyBytes;
    std::size_t keyLength = 0;
    for (const char c : keyText.substr(0, kMaxDesignation)) {
        if (c == '\0') break;
        // Put into capitals, so that designations differing only in case share one element.
        keyBytes[keyLength++] = upper(c);
    }
    const std::string_view key(keyBytes.data(), keyLength);
    bool added = false;
    // The function given here runs only for a key not yet in the map, and the added flag tells the
    // two cases apart.
    auto* element = static_cast<StandSummElem*>(standards_->findOrAdd(key, [&] {
        // The section content's map owns its elements.
        auto* made = new StandSummElem();
        made->text = key;
        made->organisation = static_cast<std::uint8_t>(organisationIndex);
        made->separator = separator;
        made->suffixes[0] = suffix;
        made->count = 1;
        made->inPartOne = inPartOne;
        added = true;
        return made;
    }));
    if (!added) {
        // For a known designation only the suffix and the count change; organisation, separator
        // and the part flag stay as the first reference set them.
        if (!suffix.empty()) element->addSuffix(suffix);
        ++element->count;
    }
    return 1;
}

RefIDElem* Para::addReferenceId(int mapIndex, std::string_view sectionNumber, Text* numberTextNode,
                                Tag* referringElement, int inPartOne) {
    CMapStringToReferenceID* map = referenceMap(mapIndex);
    if (!map) return nullptr;
    // The number of this paragraph, where the reference stands, not that of the section referred
    // to.
    std::string location;
    numberText(location);

    // The element keeps at most 14 characters, up to a zero byte, and is
    // found by what it keeps.
    std::string_view key = sectionNumber.substr(0, std::min(sectionNumber.size(), kMaxSectionNumber));
    // Without a zero byte the search gives the largest value, and the smaller one keeps the whole
    // text.
    key = key.substr(0, std::min(key.size(), key.find('\0')));
    bool added = false;
    auto* element = static_cast<RefIDElem*>(map->findOrAdd(key, [&] {
        auto* made = new RefIDElem();
        made->number = key;
        made->count = 1;
        made->inPartOne = inPartOne;
        added = true;
        return made;
    }));
    // A new element starts with a count of 1, so only a repeated reference adds to it.
    if (!added) ++element->count;
    SRItemInstanceList& occurrences = element->occurrenceList();
    // Set once, when the first occurrence is added; later calls find it filled in.
    if (!occurrences.ownerElement) occurrences.ownerElement = element;
    auto occurrence = std::make_unique<RefIDItemInstance>();
    occurrence->locationLabel = location;
    if (numberTextNode) occurrence->numberTarget = numberTextNode;
    if (referringElement) occurrence->referringElement = referringElement;
    // The list takes over the occurrence, so it is filled in completely before it is released.
    occurrences.add(occurrence.release());
    return element;
}

// ---------------------------------------------------------------- formatted output

bool Para::filtered() const { return PrivacyFilter::leftOut(*this); }

void Para::textRun(std::string_view text, OutputCallback& cb) {
    Formatter& f = formatter();
    f.beginTextRun(text, f.textAttr(), nullptr, 0, cb);
}

void Para::outputTo(int language, OutputCallback& cb) { outputTo(0, language, cb); }

void Para::outputTo(int, int language, OutputCallback& cb) {
    if (filtered()) return;
    Formatter& f = formatter();
    // Ends whatever was still open under the old definition before a new one is pushed.
    f.endParagraph(cb);
    f.pushParaDef();
    PARADEF& p = f.paraDef();
    p.leftMargin = 0;
    p.rightMargin = 0;
    p.laterRightMargin = 0;

    std::string number;
    numberText(number);
    // The titleText field gets the outline number, such as 2.1; the words of the heading go into
    // runInText further down.
    p.titleText = number;
    p.titleGap = 1;
    p.titleBlankLines = 0;
    p.numberText.reset();
    p.headingPending = 1;

    bool output = true;
    std::string heading;
    if (const Text* title = titleFor(language)) {
        heading = title->view();
    } else if (number == "2.1" || number == "3.1") {
        // Those paragraphs are optional in the masters: without a title
        // they are left out whole.
        logLine("   NOTE: Paragraph " + number + " is missing a title.");
        p.headingPending = 0;
        p.titleText.reset();
        output = false;
    } else {
        logLine("   NOTE: Paragraph '" + number + "' is missing a title.");
        heading = "[Unknown]";
    }

    if (output) {
        p.runInText = heading;
        p.runInGap = kRunInTab;
        p.numberAttr = kUnderline;
        p.titleAttr = kUnderline;
        p.headingAttr = kUnderline;
        p.underlineToEnd = 1;
        p.underlineLines = 2;
        p.headingIndent = 0;
        p.headingFill = ' ';
        p.blankBeforeHeading = blankLines();
        p.blankAfterHeading = -1;
        p.blankBeforeText = -1;
        p.firstIndent = 21;
        p.laterIndent = 26;
        // Runs after the definition is complete, since the margins, indents and heading set above
        // are what the formatter works from.
        f.flushParagraph(cb);
        // The paragraph's own first text starts the paragraph anew, so that
        // the heading is laid out before it rather than after it.
        f.state().newParagraph = 0;
        outputChildren(language, cb);
        // A heading longer than the text still owes lines: lay them out.
        for (int guard = 0; f.header().line.used > 0 && guard < HeaderBuffer::kCells; ++guard)
            f.emitBlankLines(1, cb);
    }
    // Both paths meet here, so the definition pushed above is popped even for a paragraph left out
    // whole. A return between the two would leave it on the stack.
    f.endParagraph(cb);
    f.popParaDef();
}

namespace {

// Two further byte values count as blanks, and so does an empty text. The cast matters: where char
// is signed, a raw byte would never equal 0xFA.
bool blankOnly(std::string_view text) {
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b != ' ' && b != 0xFA && b != 0xB7) return false;
    }
    return true;
}

}  // namespace

void Para::outputChildren(int language, OutputCallback& cb) {
    if (!children_) return;
    Formatter& f = formatter();
    for (const auto& node : *children_) {
        if (const auto* text = asText(node.get())) {
            // Blanks before anything was written would only lay the
            // heading out on a line of its own.
            if (blankOnly(text->view()) && f.line().used == 0 && f.header().line.used > 0) continue;
            // A text directly in the paragraph has no language of its own and goes out in both.
            text->outputTo(cb);
        } else if (auto* tag = asTag(node.get())) {
            if (PrivacyFilter::leftOut(*tag)) continue;
            tag->outputTo(language, cb);
            // Each text element ends its own paragraph, so the next child starts on a new one.
            if (tag->tagNumber() == tagnum::kText) f.endParagraph(cb);
        }
    }
}

// ---------------------------------------------------------------- flat output

void Para::flatOutputTo(int language, OutputCallback* first, OutputCallback* second) {
    // The paragraph's own records go to one callback, the first if there is one, while the
    // children are given both.
    OutputCallback* cb = first ? first : second;
    if (!cb || filtered()) return;
    std::string number;
    numberText(number);
    cb->flatRecord(nullptr, std::nullopt, 1);
    numbering_.kind = FlatKindRecord::kPara;
    FlatKindRecord kind;
    kind.kind = FlatKindRecord::kPara;
    // The number is sent twice: here with the record that gives the kind, then as plain text with
    // two blanks before the title.
    cb->flatRecord(&kind, number, 0);
    cb->flatRecord(nullptr, number + "  ", 0);
    // A missing title is simply not sent; the "[Unknown]" of the formatted output has no
    // counterpart here.
    if (const Text* title = titleFor(language)) cb->flatRecord(nullptr, title->view(), 1);
    Tag::flatOutputTo(language, first, second);
    cb->flatRecord(nullptr, std::nullopt, 1);
}

// ---------------------------------------------------------------- SGML output

void Para::writeStartTag(OutputCallback& cb, bool withAttribute) {
    std::string name;
    std::string value;
    // Only the first attribute is written, and a result of 0 means there is none.
    if (withAttribute && getAttribute(1, attributes_, name, value) > 0) {
        cb.sgmlEvent(OutputCallback::kStartTag, tagNumber_, name, value);
    } else {
        cb.sgmlEvent(OutputCallback::kStartTag, tagNumber_, std::nullopt, std::nullopt);
    }
}

void Para::writeSgmlContent(OutputCallback& cb) {
    const std::size_t count = children_ ? children_->size() : 0;
    std::size_t nextTitle = 0;
    // Puts the titles back where they were read. With positions 0 and 2 and three children the
    // order is title, child, child, title, child.
    auto writeTitlesBefore = [&](std::size_t position) {
        while (titleElements_ && nextTitle < titlePositions_.size() && titlePositions_[nextTitle] <= position) {
            if (auto* title = asTag(titleElements_->at(nextTitle))) title->writeSgmlTo(cb, false);
            ++nextTitle;
        }
    };
    for (std::size_t i = 0; i < count; ++i) {
        writeTitlesBefore(i);
        CObject* node = children_->at(i);
        if (const auto* text = asText(node)) {
            cb.sgmlEvent(OutputCallback::kText, 0, text->view(), std::nullopt);
        } else if (auto* tag = asTag(node)) {
            tag->writeSgmlTo(cb, false);
            if (tag->tagNumber() == tagnum::kText) cb.sgmlEvent(0, 0, std::nullopt, std::nullopt);
        }
    }
    // Writes the titles that came after the last child, and those of a paragraph that has no
    // children.
    writeTitlesBefore(count);
}

void Para::writeSgmlTo(OutputCallback& cb, bool) {
    writeStartTag(cb, true);
    writeSgmlContent(cb);
    cb.sgmlEvent(OutputCallback::kEndTag, tagNumber_, std::nullopt, std::nullopt);
}

// ---------------------------------------------------------------- trace

bool Para::traceTitles(std::optional<std::string>& english, std::optional<std::string>& french) const {
    if (englishTitle_) english = std::string(englishTitle_->view());
    if (frenchTitle_) french = std::string(frenchTitle_->view());
    // True with or without titles; a missing one leaves its argument as it was.
    return true;
}
