#pragma once
#include <memory>
#include <string>

#include "common/CMapStringToElement.h"
#include "common/RefIDElem.h"

// Map of referenced-section elements keyed by number.
class CMapStringToReferenceID : public CMapStringToElement {
public:
    int compareElements(const ItemElement* a, const ItemElement* b) const override;
    std::unique_ptr<ItemElement> cloneElement(const ItemElement& element) const override;

    // Stores the element under its own key.
    void setAt(RefIDElem* element);
    bool lookup(std::string_view key, RefIDElem*& element) const;
    bool nextAssocWithKey(Position& pos, std::string& key, RefIDElem*& element) const;
    bool nextValue(Position& pos, RefIDElem*& element) const;
};
