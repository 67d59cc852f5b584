#pragma once
// A superscript or subscript (sup, sub): its digits and minus sign as the
// code page's small figures, joined to the text before it.

#include <string>

#include "document/elements/Tag.h"

class SubSuper : public Tag {
public:
    SubSuper(int tagNumber, Tag* parent) : Tag(tagNumber, parent, false) {}

    const char* className() const override { return "SubSuper"; }

    void outputTo(int language, OutputCallback& cb) override;
    void flatOutputTo(int language, OutputCallback* first, OutputCallback* second) override;

    // The text output for the element's first direct text; empty for none.
    // Characters without a small form stay full-size, with a note.
    std::string mappedText();
};
