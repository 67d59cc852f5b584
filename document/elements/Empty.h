#pragma once
// A blank for the specification writer to fill in: "[______]" in every
// language.

#include "document/elements/Tag.h"

class Empty : public Tag {
public:
    static constexpr const char* kBlank = "[______]";

    Empty(int tagNumber, Tag* parent) : Tag(tagNumber, parent, false) {}

    const char* className() const override { return "Empty"; }

    void outputTo(int language, OutputCallback& cb) override;
    void flatOutputTo(int language, OutputCallback* first, OutputCallback* second) override;
};
