/*
 * Stores and returns StandSummElem objects through the general element map, and supplies the order
 * and the deep copy that the base's summarizeInto uses to merge them into a summary. Nothing
 * checks the downcasts, so no other element type may be stored.
 */
#include "common/CMapStringToStandSummary.h"

int CMapStringToStandSummary::compareElements(const ItemElement* a, const ItemElement* b) const {
    return compareKeys(a, b);
}

std::unique_ptr<ItemElement> CMapStringToStandSummary::cloneElement(const ItemElement& element) const {
    auto clone = std::make_unique<StandSummElem>();
    clone->copyAllFrom(static_cast<const StandSummElem&>(element));
    // Must follow copyAllFrom, so that the copy cannot leave another value in the flag.
    clone->ownsOccurrences = 1;
    return clone;
}

void CMapStringToStandSummary::setAt(StandSummElem* element) {
    CMapStringToElement::setAt(element->key(), element);
}

bool CMapStringToStandSummary::lookup(std::string_view key, StandSummElem*& element) const {
    ItemElement* found = nullptr;
    if (!CMapStringToElement::lookup(key, found)) return false;
    element = static_cast<StandSummElem*>(found);
    return true;
}

bool CMapStringToStandSummary::nextAssocWithKey(Position& pos, std::string& key, StandSummElem*& element) const {
    ItemElement* found = nullptr;
    // At the end of the walk element stays unchanged.
    if (!CMapStringToElement::nextAssocWithKey(pos, key, found)) return false;
    element = static_cast<StandSummElem*>(found);
    return true;
}

bool CMapStringToStandSummary::nextValue(Position& pos, StandSummElem*& element) const {
    std::string key;
    return nextAssocWithKey(pos, key, element);
}
