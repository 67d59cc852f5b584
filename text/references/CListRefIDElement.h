#pragma once
#include "common/FixedText.h"
#include "common/ItemElementList.h"
#include "common/RefIDElem.h"

// The sections one section refers to, with that section's own number and
// title (old and new) as the project-wide operations set them.
class CListRefIDElement : public ItemElementList<RefIDElem> {
public:
    CListRefIDElement() = default;

    void clearSectionNumberPair();

    FixedText<15> number;
    FixedText<141> title;
    FixedText<15> newNumber;
    FixedText<141> newTitle;
};
