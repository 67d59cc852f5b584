#pragma once
// A mini-spec root: a small section whose content follows as a sectcon.

#include "document/elements/MajorTag.h"

class MSpec : public MajorTag {
public:
    explicit MSpec(int tagNumber) : MajorTag(tagNumber) {}
    const char* className() const override { return "MSpec"; }
    virtual const char* idText() const { return id(); }
};
