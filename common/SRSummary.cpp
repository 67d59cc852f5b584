/*
 * Rebuilds a summary as an independent copy: the target is emptied, then elements are cloned in
 * list order, which keeps their sorting.
 */
#include "common/SRSummary.h"

#include "common/RefIDElem.h"
#include "common/StandSummElem.h"

namespace {

template <class Kind>
std::unique_ptr<ItemElement> deepCopy(const ItemElement& element) {
    // The kind number alone does not prove the class; a mismatch yields null, and copyFrom then
    // skips the element.
    const auto* source = dynamic_cast<const Kind*>(&element);
    if (source == nullptr) return nullptr;
    auto copy = std::make_unique<Kind>();
    copy->copyAllFrom(*source);
    return copy;
}

}  // namespace

void SRSummary::copyFrom(const SRSummary& other) {
    // Without this test, clear() would empty the source as well.
    if (this == &other) return;
    clear();
    partOneCount = other.partOneCount;
    otherCount = other.otherCount;
    for (const auto& element : other.elements) {
        if (!element) continue;
        std::unique_ptr<ItemElement> copy;
        if (element->elementKind() == ItemElement::kReferenceID)
            copy = deepCopy<RefIDElem>(*element);
        else if (element->elementKind() == ItemElement::kStandSummary)
            copy = deepCopy<StandSummElem>(*element);
        if (copy) elements.push_back(std::move(copy));
    }
}

void SRSummary::clear() {
    partOneCount = 0;
    otherCount = 0;
    elements.clear();
}
