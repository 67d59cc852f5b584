#pragma once
// A span specification of a table group (spanspec, an empty element).

#include "document/elements/SpanRecord.h"
#include "document/elements/Tag.h"

class SpanSpec : public Tag {
public:
    explicit SpanSpec(int tagNumber);

    const char* className() const override { return "SpanSpec"; }
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;

    virtual const SpanRecord& spanRecord() const { return record_; }

private:
    SpanRecord record_;
};
