#include "document/elements/TEntry.h"

#include <vector>

#include "document/elements/CalsAttributes.h"
#include "document/elements/EFText.h"
#include "document/elements/Text.h"
#include "document/formatter/FormatText.h"
#include "document/formatter/LineBuffer.h"
#include "document/formatter/RenderApart.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/OutputWriters.h"
#include "document/output/PlainOptions.h"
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
    std::string attrName;
    std::string value;
    for (int i = 1; i <= attributeCount(); ++i) {
        getAttribute(i, attributes_, attrName, value);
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
            logLine(formatText("SEVR: TEntry::decodeEntrySpec - Unknown attribute '%s'!", attrName.c_str()));
        }
    }
}

void TEntry::measureChildren() {
    if (!children_) return;
    std::vector<const CObject*> layoutOnly;
    for (const auto& node : *children_) {
        if (const auto* text = asText(node.get())) {
            if (text->view().size() <= kMaxBlankText && blanksOnly(text->view())) {
                layoutOnly.push_back(text);
            } else {
                logLine(formatText("WARNING: TEntry::TEntry - Found wayward text string, len=%d text;'%s'",
                                   static_cast<int>(text->view().size()), std::string(text->view()).c_str()));
            }
            continue;
        }
        auto* tag = asTag(node.get());
        if (!tag || (tag->tagNumber() != tagnum::kEng && tag->tagNumber() != tagnum::kFr)) continue;
        const int language = tag->tagNumber() == tagnum::kEng ? 0 : 1;
        // Most runs are one short text: its width needs no formatter.
        const auto* run = asLanguageRun(tag);
        std::string_view chars;
        if (run && run->renderedDirectly(language, chars)) {
            (language == 0 ? englishWidth_ : frenchWidth_) += static_cast<int>(chars.size());
            continue;
        }
        LineBuffer line(LineBuffer::kPrivateCells);
        renderApart(*tag, line, language, plainOptions());
        (language == 0 ? englishWidth_ : frenchWidth_) += line.used;
    }
    for (const CObject* node : layoutOnly) children_->remove(node);
    if (children_->empty()) children_.reset();
}

bool TEntry::renderedDirectly(int language, std::string_view& chars) const {
    return EFText::runsRenderedDirectly(*this, language, chars);
}

bool TEntry::traceTextLengths(int& english, int& french) const {
    english = englishWidth_;
    french = frenchWidth_;
    return true;
}

void TEntry::writeSgmlTo(OutputCallback& cb, bool) { cals::writeElement(*this, cb); }
