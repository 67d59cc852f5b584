#pragma once
// Front or back matter: the disclaimer.  Read like a generic element.

#include "document/elements/Tag.h"

class Disclaim : public Tag {
public:
    explicit Disclaim(int tagNumber) : Tag(tagNumber, nullptr, false) {}
    const char* className() const override { return "Disclaim"; }
};
