/*
 * Copies the reference's own fields here and leaves counters and cloned occurrences to copyFrom.
 */
#include "common/RefIDElem.h"

void RefIDElem::copyAllFrom(const RefIDElem& other) {
    titleMatched = other.titleMatched;
    number = other.number;
    newNumber = other.newNumber;
    title = other.title;
    newTitle = other.newTitle;
    copyFrom(other);
}
