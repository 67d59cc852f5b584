#pragma once
#include <cstdint>

#include "common/SRItemInstance.h"

// One occurrence of a standard designation in a paragraph.
class StdNoItemInstance : public SRItemInstance {
public:
    int instanceKind() const override { return kStandardNumber; }

    std::int32_t column = 0;        // 1-based
    std::int32_t length = 0;
    std::int32_t organisation = 0;  // prefix index that recognised it
};
