#pragma once
#include "common/ItemElementList.h"
#include "text/references/StdNoElem.h"

// The standard designations collected from one section.
class CListStdNoElement : public ItemElementList<StdNoElem> {
public:
    CListStdNoElement() = default;
};
