#pragma once
// Front or back matter: a newsletter.  Read like a generic element.

#include "document/elements/Tag.h"

class Newsltr : public Tag {
public:
    explicit Newsltr(int tagNumber) : Tag(tagNumber, nullptr, false) {}
    const char* className() const override { return "Newsltr"; }
};
