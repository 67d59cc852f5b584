#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/CMapStringToReferenceID.h"
#include "common/CMapStringToStandSummary.h"
#include "text/lineform/MyMetaList.h"

// Mix-in that holds a parsed section's element list and walks the lines of
// one element.  The list is freed with this object unless it is borrowed.
class MetaData {
public:
    static constexpr std::size_t kLineBufferSize = 320;

    MetaData() = default;
    virtual ~MetaData();
    MetaData(const MetaData&) = delete;
    MetaData& operator=(const MetaData&) = delete;

    // Replaces the element list by a new empty one of this layout.
    void newMetaList(int layout);
    MyMetaList* metaList() const { return metaList_; }
    // Hands a list in; a borrowed list stays its owner's.
    void setMetaList(MyMetaList* list, bool borrowed);
    // Gives the list away: the caller now frees it (deleteDocMetaList).
    MyMetaList* releaseMetaList();

    // Makes an element current and puts both cursors at its start.
    void setCurrentElement(DocMeta* element);
    DocMeta* currentElement() const { return current_; }

    // 1 and the next "<br>" piece of the current element's text and
    // attribute in the two buffers; 0 when the text is used up.
    virtual int nextLine();
    virtual CMapStringToStandSummary& standardsSummaryMap() { return standardsSummary_; }
    virtual CMapStringToReferenceID& referenceIdMap() { return referenceIds_; }

    // Edits of the line buffer (columns from 1) used by the re-emission.
    // Capitals from `left` to `right` (cut to the line), accented letters of
    // code page 437 included; returns left.
    int upperCaseRange(int left, int right);
    // Replaces the five-digit number after "SECTION" (any case) found from
    // `left` by a longer one: it takes the blank columns right of the old
    // number up to `right` (past the line's end too; one blank kept before
    // any text there), then moves left into the blanks before it, one blank
    // always staying.  Text right of what it takes stays.  -1 done or nothing to do, 0 no "SECTION",
    // else the shortfall (the line unchanged).
    int replaceSectionNumber(const std::string& newNumber, int left, int right);
    // Columns left..right become blanks (a shorter line grows), then the
    // k-th line of the text wrapped to that width is written from `left`.
    int fillWrappedText(const std::string& text, int k, int left, int right);

    std::string& lineBuffer() { return lineBuffer_; }
    std::string& attributeBuffer() { return attributeBuffer_; }

    std::int32_t borrowed = 0;
    std::int32_t freeReferenceOccurrences = 1;
    std::int32_t freeStandardOccurrences = 1;
    DocMetaPosition walkPosition{};  // next element of an emission walk

protected:
    MyMetaList* metaList_ = nullptr;
    DocMeta* current_ = nullptr;
    std::size_t textCursor_ = 0;
    std::size_t attributeCursor_ = 0;
    std::string lineBuffer_;
    std::string attributeBuffer_;
    CMapStringToStandSummary standardsSummary_;
    CMapStringToReferenceID referenceIds_;

private:
    void freeList();
};
