/*
 * Goes through the English and then the French summary of `current`, stops in each at the first
 * element whose compact key equals section.matchNumber, and overwrites what that element's
 * occurrences point to. walkLanguage stores the element in currentEnglish or currentFrench, and
 * the matching and stepping methods read it from there, so they depend on that member being set
 * first. New numbers and titles come from `section`, which must be filled in beforehand. Attribute
 * texts pass through the parser's string pools before the setFirstAttribute callback puts them on
 * the tag.
 */
#include "document/parser/SRSummaryWalk.h"

#include "common/ANSI_OEM_Cnvrt.h"
#include "common/ItemElement.h"
#include "common/RefIDElem.h"
#include "common/RefIDItemInstance.h"
#include "common/SectionNumberText.h"
#include "document/elements/Tag.h"
#include "document/elements/Text.h"
#include "document/parser/SGMLParser.h"
#include "document/parser/StringPools.h"

namespace {

constexpr std::string_view kReferenceAttribute = "RID";

// Folds only the ASCII letters a to z, so the result does not depend on the locale and bytes above
// 127 must be equal as they stand.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

const ANSI_OEM_Cnvrt& codePages() {
    static const ANSI_OEM_Cnvrt tables;
    return tables;
}

}  // namespace

// resultCount is replaced on each run, while englishMatches and frenchMatches keep adding up over
// runs.
int SRSummaryWalk::applySectionSummary() {
    int result = walkLanguage(kEnglish);
    result += walkLanguage(kFrench);
    resultCount = result;
    return result;
}

int SRSummaryWalk::walkLanguage(int language) {
    const bool english = language == kEnglish;
    ItemElement*& element = english ? currentEnglish : currentFrench;
    ElementPosition& cursor = english ? englishCursor : frenchCursor;
    // Cleared before the early return, so a language without a summary does not keep the element
    // of an earlier walk.
    element = nullptr;
    const SRSummary* summary = nullptr;
    if (current != nullptr) summary = english ? current->english.get() : current->french.get();
    if (summary == nullptr) return 0;
    // Only the first element with the section's own number is used.
    for (cursor = summary->elements.begin(); cursor != summary->elements.end(); ++cursor) {
        // When nothing matches, this stays on the last element tried and the cursor ends at end();
        // a non-null current element is therefore no sign of a match.
        element = cursor->get();
        if (matchSummaryElement(language)) return emitReferenceTexts(language);
    }
    currentOccurrence = nullptr;
    return 0;
}

// Also remembers a matched element that has a title; a later match without one leaves the earlier
// pointer in place.
bool SRSummaryWalk::matchSummaryElement(int language) {
    ItemElement* element = language == kEnglish ? currentEnglish : currentFrench;
    if (element == nullptr) return false;
    const std::string compact = compactSectionNumber(element->key());
    // A number that has no compact form names no section, not this one.
    if (compact.empty() || compact != section.matchNumber) return false;
    if (const auto* reference = dynamic_cast<const RefIDElem*>(element); reference && !reference->title.empty())
        (language == kEnglish ? titledEnglish : titledFrench) = element;
    return true;
}

int SRSummaryWalk::emitReferenceTexts(int language) {
    const std::string number = displaySectionNumber(section.displayNumber, true);
    const std::string& title = language == kEnglish ? section.englishTitle : section.frenchTitle;
    std::string encodedTitle;
    if (!title.empty()) {
        std::string oem;
        oem.reserve(title.size());
        // The cast to an unsigned byte keeps characters above 127 from reaching the table as
        // negative numbers. Entities are encoded afterwards, on the OEM text.
        for (char c : title) oem.push_back(static_cast<char>(codePages().toOem(static_cast<std::uint8_t>(c))));
        encodeEntities(encodedTitle, oem);
    }

    int count = 0;
    std::size_t position = 0;
    for (SRItemInstance* o = firstOccurrence(language, position); o != nullptr; o = nextOccurrence(language, position)) {
        // The kind is checked first because the static_cast below has no check of its own.
        if (o->instanceKind() != SRItemInstance::kSectionReference) continue;
        auto* occurrence = static_cast<RefIDItemInstance*>(o);
        if (occurrence->referringElement != nullptr) rewriteReferenceAttribute(*occurrence->referringElement);
        if (occurrence->numberTarget != nullptr) occurrence->numberTarget->assign(number);
        if (occurrence->titleTarget != nullptr && !title.empty()) occurrence->titleTarget->assign(encodedTitle);
        // Counts each section reference visited, even one whose three targets are all null.
        ++count;
    }
    (language == kEnglish ? englishMatches : frenchMatches) += count;
    return count;
}

SRItemInstance* SRSummaryWalk::firstOccurrence(int language, std::size_t& position) {
    position = 0;
    const ItemElement* element = language == kEnglish ? currentEnglish : currentFrench;
    currentOccurrence = nullptr;
    if (element != nullptr && element->occurrences && !element->occurrences->empty())
        currentOccurrence = element->occurrences->at(0);
    return currentOccurrence;
}

// Moves `position` only when there is a next occurrence. With three occurrences it goes 0, 1, 2;
// the next call finds 3 < 3 false and returns null with `position` still 2.
SRItemInstance* SRSummaryWalk::nextOccurrence(int language, std::size_t& position) {
    const ItemElement* element = language == kEnglish ? currentEnglish : currentFrench;
    currentOccurrence = nullptr;
    if (element != nullptr && element->occurrences && position + 1 < element->occurrences->size())
        currentOccurrence = element->occurrences->at(++position);
    return currentOccurrence;
}

void SRSummaryWalk::rewriteReferenceAttribute(Tag& element) {
    if (!setFirstAttribute || element.attributeCount() < 1 || section.matchNumber.empty()) return;
    std::string name;
    std::string value;
    getAttribute(1, element.attributes(), name, value);
    if (!equalsNoCase(name, kReferenceAttribute)) return;
    // "S" or "s" and exactly the section's own number: a reference to
    // another section keeps its identifier.
    if (value.size() != section.matchNumber.size() + 1 || (value[0] != 'S' && value[0] != 's') ||
        value.compare(1, std::string::npos, section.matchNumber) != 0)
        return;
    // The comparison used matchNumber, but the new identifier is built from displayNumber.
    // Interning gives handle 0 when a text is too long or its pool is full.
    StringPools& pools = sgmlParser().pools();
    const AttributePair pair{internName(pools, kReferenceAttribute), internValue(pools, "S" + section.displayNumber)};
    // A full pool keeps the old identifier rather than lose the attribute.
    if (pair.name == 0 || pair.value == 0) return;
    setFirstAttribute(element, pair);
}
