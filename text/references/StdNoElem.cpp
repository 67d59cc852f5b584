/*
 * Copies the three own fields, then calls copyFrom for the rest.
 */
#include "text/references/StdNoElem.h"

void StdNoElem::copyAllFrom(const StdNoElem& other) {
    flag = other.flag;
    number = other.number;
    spareText = other.spareText;
    copyFrom(other);
}
