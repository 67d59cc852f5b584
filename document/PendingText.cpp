#include "document/PendingText.h"

#include <algorithm>

PendingText::PendingText() {
    text_.reserve(kInitialText);
    attributes_.reserve(kMaxAttributes);
}

bool PendingText::addAttribute(AttributePair pair) {
    if (attributes_.size() >= kMaxAttributes) return false;
    attributes_.push_back(pair);
    return true;
}
