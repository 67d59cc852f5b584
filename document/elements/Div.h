#pragma once
// A division root: id and header, logged and traced only.

#include "document/elements/MajorTag.h"

class Div : public MajorTag {
public:
    explicit Div(int tagNumber) : MajorTag(tagNumber) {}
    const char* className() const override { return "Div"; }
    virtual const char* idText() const { return id(); }
};
