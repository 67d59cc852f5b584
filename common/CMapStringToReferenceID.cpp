/*
 * Puts a typed face on the element map: setAt files an element under the key it carries, and
 * look-ups and walks hand it back as RefIDElem. The downcasts are unchecked, so each stored
 * element must be a RefIDElem.
 */
#include "common/CMapStringToReferenceID.h"

int CMapStringToReferenceID::compareElements(const ItemElement* a, const ItemElement* b) const {
    return compareKeys(a, b);
}

std::unique_ptr<ItemElement> CMapStringToReferenceID::cloneElement(const ItemElement& element) const {
    auto clone = std::make_unique<RefIDElem>();
    clone->copyAllFrom(static_cast<const RefIDElem&>(element));
    // Set after copyAllFrom, so the clone ends up marked as owner whatever the copy did to the
    // flag.
    clone->ownsOccurrences = 1;
    return clone;
}

void CMapStringToReferenceID::setAt(RefIDElem* element) {
    CMapStringToElement::setAt(element->key(), element);
}

bool CMapStringToReferenceID::lookup(std::string_view key, RefIDElem*& element) const {
    ItemElement* found = nullptr;
    // On a miss the caller's pointer keeps its old value.
    if (!CMapStringToElement::lookup(key, found)) return false;
    element = static_cast<RefIDElem*>(found);
    return true;
}

bool CMapStringToReferenceID::nextAssocWithKey(Position& pos, std::string& key, RefIDElem*& element) const {
    ItemElement* found = nullptr;
    if (!CMapStringToElement::nextAssocWithKey(pos, key, found)) return false;
    element = static_cast<RefIDElem*>(found);
    return true;
}

bool CMapStringToReferenceID::nextValue(Position& pos, RefIDElem*& element) const {
    std::string key;
    return nextAssocWithKey(pos, key, element);
}
