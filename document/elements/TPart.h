#pragma once
// The head (thead), body (tbody) or foot (tfoot) of a table group: its rows.

#include "document/elements/Tag.h"
#include "document/formatter/NaturalWidths.h"

class TPart : public Tag {
public:
    static constexpr int kHead = 0;
    static constexpr int kFoot = 1;
    static constexpr int kBody = 2;

    TPart(int tagNumber, Tag* parent, NaturalWidths& widths);

    const char* className() const override { return "TPart"; }
    int kind() const override { return kKindTablePart; }
    // Rows are laid out by their group.
    void outputTo(int, OutputCallback&) override {}
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;

    virtual int partKind() const { return partKind_; }
    virtual int verticalAlignment() const { return verticalAlignment_; }

private:
    int partKind_ = kBody;
    int verticalAlignment_ = 0;
};

// The node as a table head, body or foot; null for anything else.
inline const TPart* asTablePart(const CObject* node) {
    const Tag* tag = asTag(node);
    return tag && tag->kind() == Tag::kKindTablePart ? static_cast<const TPart*>(tag) : nullptr;
}
