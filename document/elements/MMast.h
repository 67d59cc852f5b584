#pragma once
// A mini-master root: its header is read and dropped.

#include "document/elements/MajorTag.h"

class MMast : public MajorTag {
public:
    explicit MMast(int tagNumber) : MajorTag(tagNumber) {}
    const char* className() const override { return "MMast"; }
};
