#pragma once
// A fraction (frac): its numerator (nu) and denominator (de) written on the
// line as "1 / 2", a part with an operator in parentheses.

#include <string>

#include "document/elements/Tag.h"

class Fraction : public Tag {
public:
    Fraction(int tagNumber, Tag* parent) : Tag(tagNumber, parent, false) {}

    const char* className() const override { return "Fraction"; }
    void outputTo(int language, OutputCallback& cb) override;

    // "numerator / denominator" as it goes out.
    std::string fractionText();
};
