#pragma once
// One run of character data in a document tree.

#include <string_view>

#include "document/formatter/UString.h"

class OutputCallback;

class Text : public UString {
public:
    explicit Text(std::string_view text = {}) : UString(text) { nodeKind_ = NodeKind::Text; }

    const char* className() const override { return "Text"; }

    // Formatted output: one text run of the line formatter, in the current
    // text attribute.
    virtual void outputTo(OutputCallback& cb) const;
    // Flat output: a record of this text without kind and newline; the
    // callback's result.
    virtual int flatOutputTo(OutputCallback& cb) const;
};

// The node as a text run; null for anything else.
inline const Text* asText(const CObject* node) {
    return node != nullptr && node->nodeKind() == CObject::NodeKind::Text ? static_cast<const Text*>(node) : nullptr;
}
inline Text* asText(CObject* node) {
    return node != nullptr && node->nodeKind() == CObject::NodeKind::Text ? static_cast<Text*>(node) : nullptr;
}
