/*
 * Gives the string-to-element map a typed face for StdNoElem: calls go to the base map and a found
 * pointer is cast back down. The casts are unchecked, so only StdNoElem objects may be put into
 * this map, also through the base class.
 */
#include "text/references/CMapStringToStandardNo.h"

int CMapStringToStandardNo::compareElements(const ItemElement* a, const ItemElement* b) const {
    return compareKeys(a, b);
}

std::unique_ptr<ItemElement> CMapStringToStandardNo::cloneElement(const ItemElement& element) const {
    auto clone = std::make_unique<StdNoElem>();
    clone->copyAllFrom(static_cast<const StdNoElem&>(element));
    // Set after the copy, so the clone owns its occurrences whatever the copy left in the flag.
    clone->ownsOccurrences = 1;
    return clone;
}

void CMapStringToStandardNo::setAt(StdNoElem* element) {
    CMapStringToElement::setAt(element->key(), element);
}

bool CMapStringToStandardNo::lookup(const std::string& key, StdNoElem*& element) const {
    ItemElement* found = nullptr;
    // On a miss `element` keeps its old value.
    if (!CMapStringToElement::lookup(key, found)) return false;
    element = static_cast<StdNoElem*>(found);
    return true;
}

bool CMapStringToStandardNo::nextAssocWithKey(Position& pos, std::string& key, StdNoElem*& element) const {
    ItemElement* found = nullptr;
    if (!CMapStringToElement::nextAssocWithKey(pos, key, found)) return false;
    element = static_cast<StdNoElem*>(found);
    return true;
}

bool CMapStringToStandardNo::nextValue(Position& pos, StdNoElem*& element) const {
    std::string key;
    return nextAssocWithKey(pos, key, element);
}
