#pragma once
// A section root (sect, sectl2, sectl3, sectl4).  Its content follows as a
// sectcon, which the caller reads.

#include "document/elements/MajorTag.h"

class Sect : public MajorTag {
public:
    explicit Sect(int tagNumber) : MajorTag(tagNumber) {}
    const char* className() const override { return "Sect"; }

    virtual const char* idText() const { return id(); }
    // 2, 3 or 4 for sectl2..4, else 0; set by the reader after construction.
    virtual int level() const { return level_; }
    void setLevel(int level) { level_ = level; }

    // The root's start tag with its ID (none when the root has no id) and
    // the header.  The revision is not written; the end tag is the caller's.
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;

private:
    int level_ = 0;
};
