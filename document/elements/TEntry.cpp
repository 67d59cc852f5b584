/*
 * Reads a table entry and prepares what the table layout asks of it. The constructor decodes the
 * attributes into the entry's record, then walks the children once to add up a width per language,
 * drop layout blanks and note which language consists of one text. renderedDirectly later answers
 * from those notes, which lets the table lay out such an entry without the formatter. The notes
 * hold for the children as the constructor left them: changing the children afterwards would make
 * widths and text pointers stale.
 */
#include "document/elements/TEntry.h"

#include <vector>

#include "common/FormatText.h"
#include "document/elements/CalsAttributes.h"
#include "document/elements/EFText.h"
#include "document/elements/Text.h"
#include "document/formatter/LineBuffer.h"
#include "document/formatter/RenderApart.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/OutputWriters.h"
#include "document/output/PlainOptions.h"
#include "document/parser/PrivacyFilter.h"
#include "document/parser/SGMLParser.h"

namespace {

void logLine(const std::string& line) { outputWriters().logLine(line); }

bool blanksOnly(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

TEntry::TEntry(int tagNumber, Tag* parent) : Tag(tagNumber, parent, false) {
    decodeEntrySpec();
    measureChildren();
}

void TEntry::decodeEntrySpec() {
    std::string_view attrName;
    std::string_view value;
    for (int i = 1; i <= attributeCount(); ++i) {
        cals::attributeAt(attributes_, i, attrName, value);
        // Names are compared by prefix, except CHAR, which must match whole because charoff begins
        // with the same letters. A known name raises its flag whatever its value was; an unknown
        // one leaves the record as it is.
        if (cals::nameStarts(attrName, "COLNA")) {
            spec_.columnName = cals::name(value);
            spec_.flags |= EntrySpec::kColName;
        } else if (cals::nameStarts(attrName, "SPANN")) {
            spec_.spanName = cals::name(value);
            spec_.flags |= EntrySpec::kSpanName;
        } else if (cals::nameStarts(attrName, "MORER")) {
            spec_.moreRows = cals::integer(value);
            spec_.flags |= EntrySpec::kMoreRows;
        } else if (cals::nameStarts(attrName, "COLSE")) {
            spec_.columnSeparator = cals::integer(value);
            spec_.flags |= EntrySpec::kColSep;
        } else if (cals::nameStarts(attrName, "ROWSE")) {
            spec_.rowSeparator = cals::integer(value);
            spec_.flags |= EntrySpec::kRowSep;
        } else if (cals::nameStarts(attrName, "ROTAT")) {
            spec_.rotate = cals::integer(value);
            spec_.flags |= EntrySpec::kRotate;
        } else if (cals::nameStarts(attrName, "VALIG")) {
            // The first letter decides: M gives 1, N gives 2, T gives 0, in either case. Another
            // letter or an empty value keeps the number already there, yet the flag is still
            // raised.
            if (!value.empty()) {
                switch (value[0]) {
                case 'M': case 'm': spec_.verticalAlignment = 1; break;
                case 'N': case 'n': spec_.verticalAlignment = 2; break;
                case 'T': case 't': spec_.verticalAlignment = 0; break;
                default: break;
                }
            }
            spec_.flags |= EntrySpec::kVAlign;
        } else if (cals::nameStarts(attrName, "ALIGN")) {
            spec_.alignment = cals::alignment(value, spec_.alignment);
            spec_.flags |= EntrySpec::kAlign;
        } else if (cals::nameStarts(attrName, "CHARO")) {
            spec_.characterOffset = cals::integer(value);
            spec_.flags |= EntrySpec::kCharOff;
            logLine("WARNING: TEntry::decodeEntrySpec - Decoded new attribute 'charoff'");
        } else if (cals::nameIs(attrName, "CHAR")) {
            spec_.alignmentCharacter = cals::integer(value);
            spec_.flags |= EntrySpec::kChar;
            logLine("WARNING: TEntry::decodeEntrySpec - Decoded new attribute 'char'");
        } else {
            logLine(formatText("SEVR: TEntry::decodeEntrySpec - Unknown attribute '%s'!", std::string(attrName).c_str()));
        }
    }
}

void TEntry::measureChildren() {
    // Starts from the entry's own marks; the runs met below add theirs, so one private run is
    // enough to mark the entry.
    bool markedPrivate = privacy() == kPrivate;
    bool markedPublic = privacy() == kPublic;
    if (!children_) {
        markedPrivate_ = markedPrivate;
        markedPublic_ = markedPublic;
        return;
    }
    // Collected here and removed after the loop, because removing a child while the loop walks the
    // list would disturb the walk.
    std::vector<const CObject*> layoutOnly;
    // What renderedDirectly asks of the children, which do not change once
    // read: whether every child kept is a language run, and per language
    // the run's text when it is the only run in it and has only that child.
    bool runsOnly = true;
    std::array<const Text*, 2> only{};
    std::array<int, 2> runs{};
    int room = -1;  // the room on the private line, once asked
    for (const auto& node : *children_) {
        if (const auto* text = asText(node.get())) {
            // Eight blanks are set aside as layout; nine blanks, or any other character, are
            // logged, stay a child and rule out the direct path.
            if (text->view().size() <= kMaxBlankText && blanksOnly(text->view())) {
                layoutOnly.push_back(text);
            } else {
                runsOnly = false;
                logLine(formatText("WARNING: TEntry::TEntry - Found wayward text string, len=%d text;'%s'",
                                   static_cast<int>(text->view().size()), std::string(text->view()).c_str()));
            }
            continue;
        }
        auto* tag = asTag(node.get());
        const bool isRun = tag && tag->kind() == kKindLanguageRun;
        if (!isRun) runsOnly = false;
        // Other children count in neither width.
        if (!tag || (tag->tagNumber() != tagnum::kEng && tag->tagNumber() != tagnum::kFr)) continue;
        const int language = tag->tagNumber() == tagnum::kEng ? 0 : 1;
        if (isRun) {
            // The run's language is that of its tag.
            const int marks = tag->privacy();
            markedPrivate = markedPrivate || marks == kPrivate;
            markedPublic = markedPublic || marks == kPublic;
            ++runs[static_cast<std::size_t>(language)];
            // A run without children, or with several, gives null. That sends it to the rendering
            // below and also keeps the language off the direct path.
            const BackList* texts = tag->children();
            const Text* text = texts && texts->size() == 1 ? asText(texts->head()) : nullptr;
            only[static_cast<std::size_t>(language)] = text;
            // Most runs are one short text: its width needs no formatter
            // (as EFText::renderedDirectly tells it).
            std::string_view chars;
            // The room is asked for once and kept over the following runs, until a rendering makes
            // it unknown again.
            if (text && room < 0) room = directTextRoom();
            if (text && !PrivacyFilter::excludes(sgmlParser().options().privacy, marks) &&
                renderedTextDirectly(text->view(), chars, room)) {
                (language == 0 ? englishWidth_ : frenchWidth_) += static_cast<int>(chars.size());
                continue;
            }
        }
        // Whatever could not be told directly is rendered on a fresh private line. Widths add up
        // over the runs: English runs of 5 and 7 characters make 12, whichever way they were
        // measured.
        LineBuffer line(LineBuffer::kPrivateCells);
        renderApart(*tag, line, language, plainOptions());
        room = -1;  // a heading laid out by the rendering changes the room
        (language == 0 ? englishWidth_ : frenchWidth_) += line.used;
    }
    // The texts kept in `only` lie inside runs, not directly in the entry, so this removal does
    // not touch them.
    for (const CObject* node : layoutOnly) children_->remove(node);
    if (children_->empty()) children_.reset();
    markedPrivate_ = markedPrivate;
    markedPublic_ = markedPublic;
    // directText_ is filled in last and stays null when some child was not a language run; null is
    // what makes renderedDirectly refuse. A language with two runs is refused as well, as its text
    // would be just a part of the entry.
    if (!children_ || !runsOnly) return;
    for (std::size_t language = 0; language < 2; ++language)
        directText_[language] = runs[language] == 1 ? only[language] : nullptr;
}

bool TEntry::renderedDirectly(int language, std::string_view& chars) const {
    return renderedDirectly(language, chars, directTextRoom());
}

bool TEntry::renderedDirectly(int language, std::string_view& chars, int room) const {
    // As EFText::runsRenderedDirectly on the children, from what was noted
    // of them when read: nothing may be left out by the privacy filter.
    if (language != 0 && language != 1) return false;
    // Null covers an entry without children, a mixed one, and a language with no run or several.
    const Text* text = directText_[static_cast<std::size_t>(language)];
    if (!text) return false;
    const int selection = sgmlParser().options().privacy;
    // The marks are not kept per language, so a private French run also sends the English side to
    // the formatter when private matter is excluded. That costs time but does not change the
    // output.
    if ((markedPrivate_ && PrivacyFilter::excludes(selection, kPrivate)) ||
        (markedPublic_ && PrivacyFilter::excludes(selection, kPublic)))
        return false;
    return renderedTextDirectly(text->view(), chars, room);
}

bool TEntry::traceTextLengths(int& english, int& french) const {
    english = englishWidth_;
    french = frenchWidth_;
    return true;
}

void TEntry::writeSgmlTo(OutputCallback& cb, bool) { cals::writeElement(*this, cb); }
