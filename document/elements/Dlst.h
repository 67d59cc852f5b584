#pragma once
// A definition-style list (DL, REVLIST, ORGLIST, REFLIST, FOOTLIST, SYML,
// VARL): each term is rendered apart and set before its definition as a
// run-in heading.

#include "document/elements/Tag.h"

class Dlst : public Tag {
public:
    Dlst(int tagNumber, Tag* parent) : Tag(tagNumber, parent, false) {}

    const char* className() const override { return "Dlst"; }
    void outputTo(int language, OutputCallback& cb) override;
};
