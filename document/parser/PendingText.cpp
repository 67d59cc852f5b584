/*
 * Reserves both stores once, so usual appends need no reallocation.
 */
#include "document/parser/PendingText.h"

#include <algorithm>

PendingText::PendingText() {
    text_.reserve(kInitialText);
    attributes_.reserve(kMaxAttributes);
}
