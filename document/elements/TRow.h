#pragma once
// One row of a table head, body or foot: its entries, whose widths it
// records in the group's natural widths as it reads them.

#include "document/elements/Tag.h"
#include "document/formatter/NaturalWidths.h"

class TRow : public Tag {
public:
    TRow(int tagNumber, Tag* parent, NaturalWidths& widths);

    const char* className() const override { return "TRow"; }
    // Rows are laid out by their group.
    void outputTo(int, OutputCallback&) override {}
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;

    virtual int rowSeparator() const { return rowSeparator_; }

private:
    int rowSeparator_ = 0;
};
