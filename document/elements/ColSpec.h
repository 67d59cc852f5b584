#pragma once
// A column specification of a table group (colspec, an empty element).

#include "document/elements/ColumnRecord.h"
#include "document/elements/Tag.h"

class ColSpec : public Tag {
public:
    // Takes over the start tag's attributes and reads the end tag that
    // follows the empty element.
    explicit ColSpec(int tagNumber);

    const char* className() const override { return "ColSpec"; }
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;

    virtual const ColumnRecord& columnRecord() const { return record_; }

private:
    ColumnRecord record_;
};
