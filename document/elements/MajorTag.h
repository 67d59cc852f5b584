#pragma once
// A section root (sect, sectl2..4, minimast, minispec) or a division: the
// element that carries a section's identity.  It reads its id attribute,
// its header (number and titles) and its revision status, and stops at the
// first other start tag (normally sectcon), which it leaves to the caller.

#include <memory>

#include "document/elements/Tag.h"
#include "document/elements/Text.h"
#include "document/formatter/UString.h"

class MajorTag : public Tag {
public:
    explicit MajorTag(int tagNumber);
    ~MajorTag() override;

    const char* className() const override { return "MajorTag"; }
    int kind() const override { return kKindMajor; }

    // The first attribute's value, whatever its name; null without one.
    virtual const char* id() const { return id_ ? id_->text() : nullptr; }
    virtual const Text* number() const { return number_.get(); }
    virtual const Text* englishTitle() const { return englishTitle_.get(); }
    virtual const Text* frenchTitle() const { return frenchTitle_.get(); }
    virtual const Text* revision() const { return revision_.get(); }

protected:
    std::unique_ptr<UString> id_;
    std::unique_ptr<Text> number_;
    std::unique_ptr<Text> englishTitle_;
    std::unique_ptr<Text> frenchTitle_;
    std::unique_ptr<Text> revision_;

private:
    void readHeader();
    void readRevision();
};
