#pragma once
// One run of character data in a document tree.

#include <string_view>

#include "document/UString.h"

class OutputCallback;

class Text : public UString {
public:
    explicit Text(std::string_view text = {}) : UString(text) {}

    const char* className() const override { return "Text"; }

    // Formatted output: one text run of the line formatter, in the current
    // text attribute.
    virtual void outputTo(OutputCallback& cb) const;
    // Flat output: a record of this text without kind and newline; the
    // callback's result.
    virtual int flatOutputTo(OutputCallback& cb) const;
};
