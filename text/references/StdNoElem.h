#pragma once
#include <cstdint>

#include "common/FixedText.h"
#include "common/ItemElement.h"

// A standard designation, keyed by its text as found.
class StdNoElem : public ItemElement {
public:
    int elementKind() const override { return kStandardNo; }
    std::string key() const override { return number.str(); }
    void copyAllFrom(const StdNoElem& other);

    std::uint8_t flag = 0;
    FixedText<61> number;
    FixedText<61> spareText;
};
