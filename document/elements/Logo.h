#pragma once
// Front or back matter: a logo.  Read like a generic element.

#include "document/elements/Tag.h"

class Logo : public Tag {
public:
    explicit Logo(int tagNumber) : Tag(tagNumber, nullptr, false) {}
    const char* className() const override { return "Logo"; }
};
