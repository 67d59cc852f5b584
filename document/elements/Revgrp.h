#pragma once
// Front or back matter: a revision group (group name and contacts as generic children).  Read like a generic element.

#include "document/elements/Tag.h"

class Revgrp : public Tag {
public:
    explicit Revgrp(int tagNumber) : Tag(tagNumber, nullptr, false) {}
    const char* className() const override { return "Revgrp"; }
};
