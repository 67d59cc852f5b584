#pragma once
#include <memory>
#include <string>

#include "common/CMapStringToElement.h"
#include "text/references/StdNoElem.h"

// Map of standard-number elements keyed by their text.
class CMapStringToStandardNo : public CMapStringToElement {
public:
    int compareElements(const ItemElement* a, const ItemElement* b) const override;
    std::unique_ptr<ItemElement> cloneElement(const ItemElement& element) const override;

    // Stores the element under its own key.
    void setAt(StdNoElem* element);
    bool lookup(const std::string& key, StdNoElem*& element) const;
    bool nextAssocWithKey(Position& pos, std::string& key, StdNoElem*& element) const;
    bool nextValue(Position& pos, StdNoElem*& element) const;
};
