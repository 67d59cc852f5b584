/*
 * Empties the four text fields and leaves the list's elements alone.
 */
#include "text/references/CListRefIDElement.h"

void CListRefIDElement::clearSectionNumberPair() {
    number.clear();
    title.clear();
    newNumber.clear();
    newTitle.clear();
}
