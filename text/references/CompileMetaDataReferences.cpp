/*
 * Scans each paragraph handed to emitParagraph for section numbers and standard designations and
 * records them by key. A scanner reports a match, elementFor finds or makes the element for its
 * key, and one new occurrence object is hung on both the element and the paragraph. The maps serve
 * to recognise repeated keys while the caller's lists keep the order of discovery; both are given
 * the same element pointer. The PART count kept by the base pass decides inPartOne.
 */
#include "text/references/CompileMetaDataReferences.h"

#include <algorithm>

#include "common/OemToAnsiText.h"
#include "common/RefIDItemInstance.h"
#include "common/StdNoItemInstance.h"
#include "document/formatter/StandardPrefix.h"
#include "text/references/ReferenceScanners.h"

namespace {

// Last column offered to the scanners, so text past column 9999 is not searched.
constexpr int kWholeText = 9999;
constexpr std::size_t kStandardKeyCapacity = decltype(StdNoElem::number)::kCapacity;

// Made on first use, so a paragraph without a match gets no list; ownerElement stays the element
// whose occurrence caused the list to be made.
SRItemInstanceList& paragraphList(std::unique_ptr<SRItemInstanceList>& list, ItemElement* owner,
                                  DocMeta* paragraph) {
    if (!list) {
        list = std::make_unique<SRItemInstanceList>();
        list->ownerElement = owner;
        list->paragraph = paragraph;
    }
    return *list;
}

}  // namespace

CompileMetaDataReferences::CompileMetaDataReferences(MyMetaList* list, CListRefIDElement* references,
                                                     CListStdNoElement* standards)
    : MetaDataReferencePass(list),
      sectionReferenceList(references),
      standardNumberList(standards),
      sectionReferenceMap(std::make_unique<CMapStringToReferenceID>()),
      standardNumberMap(std::make_unique<CMapStringToStandardNo>()) {}

// Elements are deleted without their occurrences: those stand in the
// paragraphs' lists too, which free them with the element list.
CompileMetaDataReferences::~CompileMetaDataReferences() {
    if (deleteReferenceElements && sectionReferenceList) {
        for (RefIDElem* e : *sectionReferenceList) {
            e->ownsOccurrences = 0;
            delete e;
        }
        sectionReferenceList->clear();
    }
    if (deleteStandardElements && standardNumberList) {
        for (StdNoElem* e : *standardNumberList) {
            e->ownsOccurrences = 0;
            delete e;
        }
        standardNumberList->clear();
    }
    // Comes last because the first block still walks this list.
    if (!keepReferenceList) delete sectionReferenceList;
}

void CompileMetaDataReferences::emitParagraph(int /*raw*/, int takeUnmarked) {
    if (!current_) return;
    if (sectionReferenceList) collectSectionReferences(*current_, takeUnmarked);
    if (standardNumberMap && standardNumberList) collectStandardNumbers(*current_);
}

// The element of a key, counted once more; a new one goes into the map and
// the caller's list.
template <class Element, class Map, class List>
Element* CompileMetaDataReferences::elementFor(Map& map, List& list, const std::string& key, DocMeta& paragraph,
                                               bool& created) {
    Element* e = nullptr;
    created = !map.lookup(key, e);
    if (!created) {
        ++e->count;
        return e;
    }
    e = new Element;
    // setAt is handed no separate key, so the element must carry its key before that call.
    e->number = key;
    e->count = 1;
    // Settled by the first occurrence: a key met again after the second PART heading keeps its 1.
    e->inPartOne = partCount == 1 ? 1 : 0;
    map.setAt(e);
    list.add(e);
    SRItemInstanceList& own = e->occurrenceList();
    own.ownerElement = e;
    own.paragraph = &paragraph;
    return e;
}

void CompileMetaDataReferences::collectSectionReferences(DocMeta& paragraph, int takeUnmarked) {
    const std::string& t = paragraph.text;
    int c = 1;
    for (;;) {
        SectionReferenceMatch m{};
        std::string title;
        // Set anew for each call: the scanner reads it as the end of the range and overwrites it
        // with the place to go on from.
        int next = kWholeText;
        const std::size_t at = findSectionReference(t, title, c, &next, &m);
        if (at == kNoReference) break;
        c = std::max(next, c + 1);
        const bool bracketed = m.state == SectionReferenceMatch::kBeforeKeyword ||
                               m.state == SectionReferenceMatch::kBeforeNumber ||
                               m.state == SectionReferenceMatch::kAroundNumber;
        const bool unbracketed = m.state == SectionReferenceMatch::kNoBracket ||
                                 m.state == SectionReferenceMatch::kBracketedTitle;
        // Without takeUnmarked, "see 01 33 00 for" is passed over and "Section 01 33 00 for" is
        // taken. A match in state kClosed or kClosedThenDash falls into neither group and is
        // skipped.
        if (!bracketed && !(unbracketed && (m.keyword || takeUnmarked))) continue;

        std::string key = t.substr(at, static_cast<std::size_t>(sectionReferenceKeyLength(m.form)));
        // Hard blanks become plain ones so that both spellings of "01 33 00" meet in one element.
        std::replace(key.begin(), key.end(), static_cast<char>(0xB0), ' ');
        bool created = false;
        RefIDElem* e = elementFor<RefIDElem>(*sectionReferenceMap, *sectionReferenceList, key, paragraph, created);
        // The first occurrence supplies the title; later ones add only their columns and lengths.
        if (created) e->title = oemToAnsiText(title).substr(0, std::min(title.size(), kMaxReferenceTitle));
        auto* o = new RefIDItemInstance;
        o->numberColumn = m.numberColumn;
        o->numberLength = m.numberLength;
        o->titleColumn = m.titleColumn;
        o->titleLength = m.titleLength;
        e->occurrenceList().add(o);
        paragraphList(paragraph.referenceOccurrences, e, &paragraph).add(o);
    }
}

void CompileMetaDataReferences::collectStandardNumbers(DocMeta& paragraph) {
    const std::string& t = paragraph.text;
    int c = 1;
    for (;;) {
        StandardNumberMatch m{};
        int next = kWholeText;
        if (findStandardNumber(t, c, &next, &m) == kNoReference) break;
        int length = m.length;
        const std::size_t from = static_cast<std::size_t>(m.column - 1);
        trimStandardNumber(std::string_view(t).substr(from), &length);
        // Goes on right after the trimmed designation, column 10 with length 9 giving 19; c + 1
        // keeps the loop moving when trimming leaves nothing.
        c = std::max(m.column + length, c + 1);
        if (length < 1) continue;
        // A key longer than its field is cut; the occurrence keeps the
        // designation's whole length.
        const std::string key = t.substr(from, std::min(static_cast<std::size_t>(length), kStandardKeyCapacity));
        bool created = false;
        StdNoElem* e = elementFor<StdNoElem>(*standardNumberMap, *standardNumberList, key, paragraph, created);
        auto* o = new StdNoItemInstance;
        o->column = m.column;
        o->length = length;
        o->organisation = m.prefixIndex;
        e->occurrenceList().add(o);
        paragraphList(paragraph.standardOccurrences, e, &paragraph).add(o);
    }
}
