#pragma once
// Front or back matter: the effective date.  Read like a generic element.

#include "document/elements/Tag.h"

class Effdt : public Tag {
public:
    explicit Effdt(int tagNumber) : Tag(tagNumber, nullptr, false) {}
    const char* className() const override { return "Effdt"; }
};
