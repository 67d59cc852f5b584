#pragma once
// Front or back matter: the copyright notice.  Read like a generic element.

#include "document/elements/Tag.h"

class Copyrt : public Tag {
public:
    explicit Copyrt(int tagNumber) : Tag(tagNumber, nullptr, false) {}
    const char* className() const override { return "Copyrt"; }
};
