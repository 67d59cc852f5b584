#pragma once
// Front or back matter: the glossary.  Read like a generic element.

#include "document/elements/Tag.h"

class Glossary : public Tag {
public:
    explicit Glossary(int tagNumber) : Tag(tagNumber, nullptr, false) {}
    const char* className() const override { return "Glossary"; }
};
