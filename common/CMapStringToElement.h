#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "common/CMapStringToObject.h"
#include "common/ItemElement.h"

class SRSummary;

// String map of collected elements.  The user value is free for the
// structured-document reader (it keeps a section's language there).
class CMapStringToElement : public CMapStringToObject<ItemElement> {
public:
    using ElementList = std::list<std::unique_ptr<ItemElement>>;

    void sortedKeys(std::list<std::string>& keys) const override;
    int compareElements(const ItemElement* a, const ItemElement* b) const override;
    bool nextAssoc(Position& pos, ItemElement*& element) const;
    // A deep copy of an element of this map's kind; none for the base map.
    virtual std::unique_ptr<ItemElement> cloneElement(const ItemElement& element) const;
    // Before the first entry that compares greater; equal ones keep their
    // arrival order.
    void insertSorted(ElementList& list, std::unique_ptr<ItemElement> element) const;
    void summarizeInto(SRSummary& summary) const;

    std::int32_t userValue() const { return userValue_; }
    void setUserValue(std::int32_t value) { userValue_ = value; }

protected:
    // Elements go in under their own key through the typed maps.
    using CMapStringToObject<ItemElement>::setAt;
    // Unsigned byte order of the two keys.
    static int compareKeys(const ItemElement* a, const ItemElement* b);

private:
    std::int32_t userValue_ = 0;
};
