#pragma once
// Rewrites, in a structured document just read, what shows references to
// the section itself: for the first element of each language's summary
// whose number is the section's own, the number and title texts of every
// occurrence and the "RID" attribute of the referring element.  The parser
// keeps one walk and runs it when its caller collects section summaries.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "common/SRSummaryLangPtrs.h"
#include "document/parser/AttributePair.h"

class ItemElement;
class SRItemInstance;
class Tag;

// The section the references are matched against.
struct SRSummarySection {
    std::string matchNumber;    // compact digits, at most 10
    std::string displayNumber;
    std::string englishTitle;   // ANSI
    std::string frenchTitle;
};

class SRSummaryWalk {
public:
    static constexpr int kEnglish = 0;
    static constexpr int kFrench = 1;

    using ElementPosition = std::list<std::unique_ptr<ItemElement>>::const_iterator;
    // Puts a new first attribute on a referring element.  The element
    // classes own their attribute index, so they supply this; without it
    // the reference attributes stay as they are.
    using AttributeSetter = std::function<void(Tag& element, AttributePair pair)>;

    // Walks the current entry's English, then French summary; returns the
    // number of occurrences rewritten (also kept in resultCount).
    int applySectionSummary();
    // Whether the current element of the language is the section itself.
    bool matchSummaryElement(int language);
    // Rewrites every occurrence of the current element of the language.
    int emitReferenceTexts(int language);
    // Step through the current element's occurrences; none at the end.
    SRItemInstance* firstOccurrence(int language, std::size_t& position);
    SRItemInstance* nextOccurrence(int language, std::size_t& position);

    ElementPosition englishCursor{};
    ElementPosition frenchCursor{};
    SRSummaryCollection* collection = nullptr;
    SRSummaryLangPtrs* current = nullptr;
    int resultCount = 0;
    SRSummarySection section;
    int englishMatches = 0;
    int frenchMatches = 0;
    ItemElement* currentEnglish = nullptr;
    ItemElement* currentFrench = nullptr;
    ItemElement* titledEnglish = nullptr;  // last matched element with a title
    ItemElement* titledFrench = nullptr;
    SRItemInstance* currentOccurrence = nullptr;

    AttributeSetter setFirstAttribute;

private:
    int walkLanguage(int language);
    void rewriteReferenceAttribute(Tag& element);
};
