#pragma once
#include <memory>
#include <string>

#include "common/CMapStringToElement.h"
#include "common/StandSummElem.h"

// Map of summarised standard designations keyed by their text.
class CMapStringToStandSummary : public CMapStringToElement {
public:
    int compareElements(const ItemElement* a, const ItemElement* b) const override;
    std::unique_ptr<ItemElement> cloneElement(const ItemElement& element) const override;

    // Stores the element under its own key.
    void setAt(StandSummElem* element);
    bool lookup(std::string_view key, StandSummElem*& element) const;
    bool nextAssocWithKey(Position& pos, std::string& key, StandSummElem*& element) const;
    bool nextValue(Position& pos, StandSummElem*& element) const;
};
