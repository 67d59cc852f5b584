#pragma once
#include <cstdint>

#include "common/FixedText.h"
#include "common/SRItemInstance.h"

class Text;  // nodes of the structured document
class Tag;

// One occurrence of a section reference.  Columns are 1-based positions in
// the paragraph's joined text; the targets point into a structured
// document and are not owned.
class RefIDItemInstance : public SRItemInstance {
public:
    int instanceKind() const override { return kSectionReference; }

    std::int32_t numberColumn = 0;
    std::int32_t numberLength = 0;
    std::int32_t titleColumn = 0;
    std::int32_t titleLength = 0;  // at most 140
    FixedText<28> locationLabel;
    std::uint16_t spare = 0;
    Text* numberTarget = nullptr;
    Text* titleTarget = nullptr;
    Tag* referringElement = nullptr;
};
