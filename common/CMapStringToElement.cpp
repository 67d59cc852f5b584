#include "common/CMapStringToElement.h"

#include "common/SRSummary.h"

void CMapStringToElement::sortedKeys(std::list<std::string>& keys) const {
    for (const auto& [k, element] : assoc_) insertKeySorted(keys, element->key());
}

int CMapStringToElement::compareElements(const ItemElement*, const ItemElement*) const { return 0; }

int CMapStringToElement::compareKeys(const ItemElement* a, const ItemElement* b) {
    const int c = a->key().compare(b->key());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool CMapStringToElement::nextAssoc(Position& pos, ItemElement*& element) const {
    std::string key;
    return nextAssocWithKey(pos, key, element);
}

std::unique_ptr<ItemElement> CMapStringToElement::cloneElement(const ItemElement&) const {
    return nullptr;
}

void CMapStringToElement::insertSorted(ElementList& list, std::unique_ptr<ItemElement> element) const {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (compareElements(it->get(), element.get()) > 0) {
            list.insert(it, std::move(element));
            return;
        }
    }
    list.push_back(std::move(element));
}

void CMapStringToElement::summarizeInto(SRSummary& summary) const {
    // The summary is kept in order: the new elements, in order among
    // themselves (equal ones by arrival), are merged in after the equal
    // ones already there, as one insertSorted each would place them, but
    // without walking the whole summary once per element.
    ElementList added;
    for (const auto& [k, element] : assoc_) {
        std::unique_ptr<ItemElement> clone = cloneElement(*element);
        if (!clone) continue;
        const int first = clone->inPartOne ? 1 : 0;
        summary.partOneCount += first;
        summary.otherCount += clone->count - first;
        added.push_back(std::move(clone));
    }
    const auto before = [this](const std::unique_ptr<ItemElement>& a, const std::unique_ptr<ItemElement>& b) {
        return compareElements(a.get(), b.get()) < 0;
    };
    added.sort(before);
    summary.elements.merge(added, before);
}
