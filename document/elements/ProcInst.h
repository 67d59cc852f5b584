#pragma once
// A processing instruction (PISPEC): the text on both sides of it joins
// without a blank.

#include "document/elements/Tag.h"

class ProcInst : public Tag {
public:
    ProcInst(int tagNumber, Tag* parent) : Tag(tagNumber, parent, false) {}

    const char* className() const override { return "ProcInst"; }
    void outputTo(int language, OutputCallback& cb) override;
};
