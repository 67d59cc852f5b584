#pragma once
#include <array>
#include <cstdint>

#include "common/FixedText.h"
#include "common/ItemElement.h"

// A standard designation as the structured-document reader summarises it:
// upper case, without its bracketed suffix, keyed by that text.
class StandSummElem : public ItemElement {
public:
    static constexpr int kUnknownOrganisation = 85;
    static constexpr std::size_t kSuffixSlots = 3;

    int elementKind() const override { return kStandSummary; }
    std::string key() const override { return text.str(); }
    void copyAllFrom(const StandSummElem& other);
    // Records a bracketed suffix once; a fourth distinct one takes the
    // third slot.
    void addSuffix(std::string_view suffix);

    FixedText<61> text;
    std::uint8_t organisation = 0;  // 1..84, 85 when not in the table
    std::int32_t separator = 0;     // 0 none, 1 blank, 2 hyphen, 3 hard space
    std::array<FixedText<13>, kSuffixSlots> suffixes;
};
