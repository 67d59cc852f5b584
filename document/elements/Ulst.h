#pragma once
// An ordered, unordered, simple or numbered list (OL, UOL, SL, NL).  Items
// of an ordered list get run-in headings (1), (2) ...; a nested ordered
// list is indented 7 further and numbers from (1) again.

#include "document/elements/Tag.h"

class Ulst : public Tag {
public:
    Ulst(int tagNumber, Tag* parent) : Tag(tagNumber, parent, false) {}

    const char* className() const override { return "Ulst"; }
    void outputTo(int language, OutputCallback& cb) override;
};
