/*
 * Frees or deep-copies the occurrences an element holds, with ownsOccurrences deciding whether the
 * objects in the list are deleted along with the list itself.
 */
#include "common/ItemElement.h"

#include "common/RefIDItemInstance.h"
#include "common/StdNoItemInstance.h"

ItemElement::~ItemElement() {
    // The list's own destructor leaves its entries alone, so owned ones must go before the
    // unique_ptr frees the list.
    if (ownsOccurrences && occurrences) occurrences->deleteEntries();
}

ItemElement& ItemElement::assign(const ItemElement& other) {
    copyFrom(other);
    return *this;
}

void ItemElement::copyFrom(const ItemElement& other) {
    // Copying onto itself would delete the occurrences before they could be cloned.
    if (this == &other) return;
    count = other.count;
    marks = other.marks;
    inPartOne = other.inPartOne;
    if (ownsOccurrences && occurrences) occurrences->deleteEntries();
    occurrences.reset();
    if (!other.occurrences) return;
    occurrences = std::make_unique<SRItemInstanceList>();
    for (SRItemInstance* o : *other.occurrences) {
        // The kind selects the concrete class to clone; other kinds are dropped, while count stays
        // as copied.
        if (o->instanceKind() == SRItemInstance::kSectionReference)
            occurrences->add(new RefIDItemInstance(static_cast<const RefIDItemInstance&>(*o)));
        else if (o->instanceKind() == SRItemInstance::kStandardNumber)
            occurrences->add(new StdNoItemInstance(static_cast<const StdNoItemInstance&>(*o)));
    }
}

SRItemInstanceList& ItemElement::occurrenceList() {
    if (!occurrences) occurrences = std::make_unique<SRItemInstanceList>();
    return *occurrences;
}
