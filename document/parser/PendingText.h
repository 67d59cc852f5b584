#pragma once
// The character data the parser has gathered since it was last cleared,
// decoded, and the attributes of the last start tag.  The text grows as
// needed (the formatter wraps long runs), so no character data is lost;
// attributes beyond 40 are dropped.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/parser/AttributePair.h"

class PendingText {
public:
    // Room kept from the start; a longer text grows past it.
    static constexpr std::size_t kInitialText = 24000;
    static constexpr std::size_t kMaxAttributes = 40;

    PendingText();

    std::string_view text() const { return borrowed_.empty() ? std::string_view(text_) : borrowed_; }
    std::size_t length() const { return text_.size() + borrowed_.size(); }
    void appendText(std::string_view text) {
        own();
        text_.append(text);
    }
    // As appendText, but an empty text only refers to `text`, without a
    // copy: most character data goes into the tree once and is cleared.
    // The caller keeps `text` unchanged until own() or clearText().
    void appendTextView(std::string_view text) {
        if (text_.empty() && borrowed_.empty())
            borrowed_ = text;
        else
            appendText(text);
    }
    // Copies a text referred to into the text's own storage.
    void own() {
        if (!borrowed_.empty()) [[unlikely]] {
            text_.assign(borrowed_);
            borrowed_ = {};
        }
    }
    // The text itself, for appending to in place.
    std::string& buffer() {
        own();
        return text_;
    }
    void clearText() {
        text_.clear();
        borrowed_ = {};
    }

    std::span<const AttributePair> attributes() const { return attributes_; }
    int attributeCount() const { return static_cast<int>(attributes_.size()); }
    // False (nothing added) when 40 are held already.
    bool addAttribute(AttributePair pair) {
        if (attributes_.size() >= kMaxAttributes) return false;
        attributes_.push_back(pair);
        return true;
    }
    void clearAttributes() { attributes_.clear(); }

    void clear() {
        clearText();
        clearAttributes();
    }

private:
    std::string text_;
    // Set only while text_ is empty (see appendTextView).
    std::string_view borrowed_;
    std::vector<AttributePair> attributes_;
};
