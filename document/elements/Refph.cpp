/*
 * Reads a reference in running text as a child element, hands what it cites to the enclosing
 * paragraph, and later writes it out as formatted cells, flat records or SGML. The constructor
 * does the collecting: a standard's designation goes to the paragraph's standards map, a section
 * number to its reference list. Both take the characters straight from the text when a lone text
 * child allows it, and otherwise render the child into a private line. The output entries meet in
 * outputReference, which reuses the designation kept from reading or forms it on first need.
 */
#include "document/elements/Refph.h"

#include "common/CMapStringToStandSummary.h"
#include "common/RefIDElem.h"
#include "document/elements/Para.h"
#include "document/elements/Text.h"
#include "document/formatter/FormatRenderedStandard.h"
#include "document/formatter/FormatStandardNumber.h"
#include "document/formatter/Formatter.h"
#include "document/formatter/LineBuffer.h"
#include "document/formatter/RenderApart.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/OutputCallback.h"
#include "document/output/OutputWriters.h"
#include "document/output/PlainOptions.h"
#include "document/parser/PrivacyFilter.h"
#include "document/parser/SGMLParser.h"

namespace {

constexpr std::size_t kNumberScan = 40;  // characters of a rendering looked at for a section number
constexpr char kFiller = '\xB6';
constexpr char kHardSpace = '\xB0';

// Only the space character counts as a blank, and text of nothing else gives an empty view. For "
// 01330 " first is 2 and the last non-blank is at 6, so five characters are kept.
std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view withoutTrailingFillers(std::string_view text) {
    while (!text.empty() && text.back() == kFiller) text.remove_suffix(1);
    return text;
}

// The text without its leading and trailing fillers.
std::string_view withoutFillers(std::string_view text) {
    while (!text.empty() && text.back() == kFiller) text.remove_suffix(1);
    while (!text.empty() && text.front() == kFiller) text.remove_prefix(1);
    return text;
}

void replaceAll(std::string& text, std::string_view from, char to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
        text.replace(at, from.size(), 1, to);
}

// A reference of texts alone renders the same in either language.
bool textOnly(const Tag& reference) {
    if (!reference.children()) return true;
    for (const auto& node : *reference.children())
        if (!asText(node.get())) return false;
    return true;
}

}  // namespace

Refph::Refph(int tagNumber, Tag* parent) : Tag(tagnum::kPARENTrf, parent, true, BaseOnly{}) {
    // The start tag's attributes belong to the reference as written.
    PendingText& pending = sgmlParser().pending();
    // The child built below has to find these attributes pending in the parser, so they are handed
    // back before it is constructed and then dropped from the placeholder.
    for (const AttributePair& pair : attributes_) pending.addAttribute(pair);
    attributes_.clear();
    initPrivacy(true);

    auto child = std::make_unique<Tag>(tagNumber, this, false);
    // Taken before the move: ownership passes to the child list, but the object stays where it is
    // and this reference remains good for the collecting below.
    Tag& reference = *child;
    appendChild(std::move(child));

    // The kind check is what makes the downcast valid; outside such a paragraph nothing is
    // collected or counted.
    if (!enclosingPara_ || enclosingPara_->kind() != kKindPara) return;
    auto* para = static_cast<Para*>(enclosingPara_);
    if (tagNumber == tagnum::kStandref) {
        const std::string_view organisation = reference.attributeText("IDREF");
        if (!organisation.empty()) collectStandard(*para, reference, organisation);
    }
    if (tagNumber == tagnum::kSectref && !reference.attributeText("RID").empty()) collectSection(*para, reference);
}

Tag* Refph::reference() const { return children_ ? asTag(children_->head()) : nullptr; }

std::string Refph::designation(Tag& reference, std::string_view organisation, int organisationIndex, int language) {
    if (organisation.empty()) return {};
    std::string text;
    std::string_view chars;
    // Success can come with no characters, as for a reference the privacy filter leaves out. The
    // designation is then empty, as it is for text longer than kMaxStandardNumberLength.
    if (renderedDirectly(reference, chars)) {
        // What formatRenderedStandard does with the cells of that rendering.
        if (!chars.empty() && chars.size() <= static_cast<std::size_t>(kMaxStandardNumberLength))
            FormatStandardNumber(text, chars, static_cast<int>(chars.size()), organisationIndex);
        return text;
    }
    return renderedDesignation(reference, organisationIndex, language);
}

std::string Refph::renderedDesignation(Tag& reference, int organisationIndex, int language) {
    LineBuffer line(LineBuffer::kPrivateCells);
    renderApart(reference, line, language, plainOptions());
    std::string text;
    formatRenderedStandard(text, line, organisationIndex);
    return text;
}

// A reference of one text renders as that text alone; the filter is asked
// only once the rendering is known not to be needed.
bool Refph::renderedDirectly(const Tag& reference, std::string_view& chars) {
    chars = {};
    const BackList* children = reference.children();
    if (!children) return true;  // nothing output, the filter not asked
    const Text* only = nullptr;
    // Several children, or a single one that is not text, need a real rendering. An empty child
    // list passes with only still null and counts as empty text.
    if (children->size() > 1 || (children->size() == 1 && !(only = asText(children->head())))) return false;
    std::string_view text;
    if (!renderedTextDirectly(only ? only->view() : std::string_view{}, text)) return false;
    // A left-out reference still returns true, with chars empty, so callers do not go on to render
    // it and ask the filter again.
    if (!PrivacyFilter::leftOut(reference)) chars = text;
    return true;
}

void Refph::collectStandard(Para& para, Tag& reference, std::string_view organisation) {
    const int state = para.language();
    const CMapStringToStandSummary* standards = para.standardsMap();
    // The map's user value is the language it collects; a reference in another language is only
    // counted, further down.
    if (standards && state == standards->userValue()) {
        const int organisationIndex = standardOrganisationIndex(organisation);
        std::string text = designation(reference, organisation, organisationIndex, state);
        // The summary takes it without fillers; the output keeps it whole.
        const std::string_view summarised = withoutFillers(text);
        if (!summarised.empty()) {
            const int entry =
                para.addStandardReference(summarised, organisationIndex, para.partNumber() == 1 ? 1 : 0);
            if (entry) para.standardRefEntries().push_back(entry);
        }
        // The move has to come after the summary is done, since summarised views this string. A
        // designation read in French serves the English output only when the reference holds
        // nothing but text.
        if (state == 0 || textOnly(reference)) {
            englishDesignation_ = std::move(text);
            englishDesignationKnown_ = true;
        }
    }
    ++standardRefCount_;
    // An English and a French reference cancel out here, while the plain count rises for either.
    if (state == 0) ++refBalance_;
    if (state == 1) --refBalance_;
}

void Refph::collectSection(Para& para, Tag& reference) {
    const int state = para.language();
    para.setSectionRefPending();
    // Worked on as views: a string is made only for a rendering apart or
    // for a hard space to put in.
    std::string rendered;
    std::string_view number;
    if (!renderedDirectly(reference, number)) {
        LineBuffer line(LineBuffer::kPrivateCells);
        renderApart(reference, line, state, plainOptions());
        rendered = renderedChars(line);
        // From here number views rendered, which is why that string is declared outside this
        // block; the same holds for replaced below.
        number = rendered;
    }
    // The scan limit applies before entities shrink: "01&nbsp;33&nbsp;00" is 18 characters here
    // and 8 after the replacement, and that shorter length is what gets checked against
    // kMaxSectionNumber.
    number = trimBlanks(number.substr(0, kNumberScan));
    std::string replaced;
    if (number.find("&nbsp;") != std::string_view::npos) {
        replaced.assign(number);
        replaceAll(replaced, "&nbsp;", kHardSpace);
        number = replaced;
    }
    number = withoutTrailingFillers(number);
    if (!number.empty() && number.size() <= Para::kMaxSectionNumber) {
        Text* numberNode = reference.children() ? asText(reference.children()->head()) : nullptr;
        if (RefIDElem* element = para.addReferenceId(state, number, numberNode, &reference,
                                                     para.partNumber() == 1 ? 1 : 0)) {
            para.referenceList().add(element);
        }
    }
    sectionRefCount_ = static_cast<std::uint16_t>(sectionRefCount_ + 1);
}

// Each caller fills one kind of target, and the tests below rely on it: cb, sgml, or the flat
// pair.
void Refph::outputReference(int language, OutputCallback* cb, OutputCallback* first, OutputCallback* second,
                            OutputCallback* sgml) {
    Tag* ref = reference();
    if (!ref) {
        outputWriters().logLine("Refph::outputTo - No childlist defined!");
        return;
    }
    switch (ref->tagNumber()) {
    case tagnum::kSectref:
    case tagnum::kTermref:
        if (cb) {
            ref->outputTo(language, *cb);
        } else if (sgml) {
            std::string name;
            std::string value;
            if (getAttribute(1, ref->attributes(), name, value) > 0)
                sgml->sgmlEvent(OutputCallback::kStartTag, ref->tagNumber(), name, value);
            else
                sgml->sgmlEvent(OutputCallback::kStartTag, ref->tagNumber(), std::nullopt, std::nullopt);
            ref->writeSgmlBody(*sgml, true, nullptr);
            sgml->sgmlEvent(OutputCallback::kEndTag, ref->tagNumber(), std::nullopt, std::nullopt);
        } else {
            ref->flatOutputTo(language, first, second);
        }
        break;
    case tagnum::kStandref: {
        if (sgml) {
            // Written back as plain text: reading it again finds the designation.
            ref->writeSgmlBody(*sgml, true, nullptr);
            break;
        }
        // Still unknown when the reference had no IDREF, no enclosing paragraph or no matching
        // standards map, or when it was read in French with nested elements. The result is kept
        // even if empty, so a second output does not form it again. Language 0 is passed whatever
        // the output language, so a standard shows its English designation in both.
        if (!englishDesignationKnown_) {
            const std::string_view organisation = ref->attributeText("IDREF");
            englishDesignation_ = designation(*ref, organisation, standardOrganisationIndex(organisation), 0);
            englishDesignationKnown_ = true;
        }
        const std::string& text = englishDesignation_;
        if (text.empty()) break;
        if (cb) {
            Formatter& f = formatter();
            f.beginTextRun(text, f.textAttr(), nullptr, 0, *cb);
        } else if (OutputCallback* flat = first ? first : second) {
            flat->flatRecord(nullptr, text, 0);
        }
        break;
    }
    default:
        break;  // a parent reference shows nothing
    }
}

void Refph::outputTo(int language, OutputCallback& cb) { outputReference(language, &cb, nullptr, nullptr, nullptr); }

void Refph::flatOutputTo(int language, OutputCallback* first, OutputCallback* second) {
    if (!first && !second) return;
    outputReference(language, nullptr, first, second, nullptr);
}

void Refph::writeSgmlTo(OutputCallback& cb, bool) { outputReference(0, nullptr, nullptr, nullptr, &cb); }
