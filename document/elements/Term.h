#pragma once
// A glossary term (TERM): its content in the term attribute.

#include "document/elements/Tag.h"

class Term : public Tag {
public:
    Term(int tagNumber, Tag* parent) : Tag(tagNumber, parent, false) {}

    const char* className() const override { return "Term"; }
    void outputTo(int language, OutputCallback& cb) override;
};
