#pragma once
#include <cstdint>

#include "common/BoundedText.h"
#include "common/FixedText.h"
#include "common/ItemElement.h"

// A referenced section, keyed by its number as found in the text.
class RefIDElem : public ItemElement {
public:
    int elementKind() const override { return kReferenceID; }
    std::string key() const override { return number.str(); }
    // Every field of this kind, then the common part.
    void copyAllFrom(const RefIDElem& other);

    std::uint8_t titleMatched = 0;
    FixedText<15> number;      // hard spaces turned into blanks
    FixedText<15> newNumber;   // compact digits
    BoundedText<141> title;     // ANSI, at most 140
    BoundedText<141> newTitle;  // empty: keep the title
};
