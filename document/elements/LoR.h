#pragma once
// Front or back matter: a list of revisions or of amendments (LoR, LoA).  Read like a generic element.

#include "document/elements/Tag.h"

class LoR : public Tag {
public:
    explicit LoR(int tagNumber) : Tag(tagNumber, nullptr, false) {}
    const char* className() const override { return "LoR"; }
};
