/*
 * Copies a summary's own fields and then its base part, and fills suffix slots from the front, the
 * first empty one ending the search.
 */
#include "common/StandSummElem.h"

void StandSummElem::copyAllFrom(const StandSummElem& other) {
    text = other.text;
    organisation = other.organisation;
    separator = other.separator;
    suffixes = other.suffixes;
    copyFrom(other);
}

void StandSummElem::addSuffix(std::string_view suffix) {
    const FixedText<13> s(suffix);
    for (auto& slot : suffixes) {
        if (slot == s) return;
        if (slot.empty()) {
            slot = s;
            return;
        }
    }
    suffixes.back() = s;
}
