#pragma once
// A graphic: an empty element that outputs nothing of its own.

#include "document/elements/Tag.h"

class Graphic : public Tag {
public:
    Graphic(int tagNumber, Tag* parent) : Tag(tagNumber, parent, false) {}

    const char* className() const override { return "Graphic"; }
};
