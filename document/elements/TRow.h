#pragma once
// One row of a table head, body or foot: its entries, whose widths it
// records in the group's natural widths as it reads them.

#include "document/elements/Tag.h"
#include "document/formatter/NaturalWidths.h"

class TRow : public Tag {
public:
    TRow(int tagNumber, Tag* parent, NaturalWidths& widths);

    const char* className() const override { return "TRow"; }
    int kind() const override { return kKindTableRow; }
    // Rows are laid out by their group.
    void outputTo(int, OutputCallback&) override {}
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;

    virtual int rowSeparator() const { return rowSeparator_; }

private:
    int rowSeparator_ = 0;
};

// The node as a table row; null for anything else.
inline const TRow* asTableRow(const CObject* node) {
    const Tag* tag = asTag(node);
    return tag && tag->kind() == Tag::kKindTableRow ? static_cast<const TRow*>(tag) : nullptr;
}
