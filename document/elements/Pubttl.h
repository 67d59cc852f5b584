#pragma once
// Front or back matter: the publication title.  Read like a generic element.

#include "document/elements/Tag.h"

class Pubttl : public Tag {
public:
    explicit Pubttl(int tagNumber) : Tag(tagNumber, nullptr, false) {}
    const char* className() const override { return "Pubttl"; }
};
