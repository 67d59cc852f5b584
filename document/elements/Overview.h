#pragma once
// Front or back matter: the overview.  Read like a generic element.

#include "document/elements/Tag.h"

class Overview : public Tag {
public:
    explicit Overview(int tagNumber) : Tag(tagNumber, nullptr, false) {}
    const char* className() const override { return "Overview"; }
};
