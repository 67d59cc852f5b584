#pragma once
// The root of a front part (front) or a back part (bm): publication data
// around the divisions and sections.  The document walk only traces it.

#include "document/elements/Tag.h"

class TagTop : public Tag {
public:
    // Reads the whole part, up to its end tag.
    explicit TagTop(int tagNumber);
    const char* className() const override { return "TagTop"; }

    // Every child in formatted form, then the lines are flushed.
    void outputTo(int language, OutputCallback& cb) override;

private:
    std::unique_ptr<Tag> makeMatter(int tagNumber);
};
