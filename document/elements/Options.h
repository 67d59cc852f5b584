#pragma once
// A choice for the specification writer: its pieces between square
// brackets ("[a] [b]" becomes "[a b]").  The brackets and the pieces join
// the text around them through removable fillers.

#include "document/elements/Tag.h"

class Options : public Tag {
public:
    // Reads its children; counted like paragraphs.
    Options(int tagNumber, Tag* parent) : Tag(tagNumber, parent, true) {}

    const char* className() const override { return "Options"; }

    void outputTo(int language, OutputCallback& cb) override;
    void flatOutputTo(int language, OutputCallback* first, OutputCallback* second) override;
    // Only a PRIVPUB of private or public is written.
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;

protected:
    Options(int tagNumber, Tag* parent, BaseOnly) : Tag(tagNumber, parent, true, BaseOnly{}) {}

    // Formatted output (flat null) or flat output through `flat`.
    void outputOptions(int language, OutputCallback& cb, OutputCallback* flat);
};
