#pragma once
// A counted byte string (code page 437).  The size counts a terminating
// zero, so an empty string has size 1; a string always has a text, even one
// loaded from an archive that stored a size of 0 or less.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/parser/CObject.h"

class UString : public CObject {
public:
    explicit UString(std::string_view text = {}) : text_(text) {}
    UString(const UString& other) = default;
    UString& operator=(const UString& other) = default;

    const char* className() const override { return "UString"; }

    // Length of the text plus one.
    int size() const { return static_cast<int>(text_.size()) + 1; }
    int length() const { return static_cast<int>(text_.size()); }
    bool empty() const { return text_.empty(); }
    // Zero-terminated; may hold further NUL bytes when loaded so.
    const char* text() const { return text_.c_str(); }
    std::string_view view() const { return text_; }

    // 1 when the sizes and all bytes are equal.
    int equal(const UString& other) const;
    // 1 when this text sorts before the other by unsigned bytes (a prefix
    // sorts first).
    int less(const UString& other) const;

    void assign(const UString& other);
    void assign(std::string_view text) { text_.assign(text); }

    // Drops `ch` from the front (leading) and the end (trailing); with
    // squeeze every run of two or more blanks becomes one blank.  1 when
    // anything was dropped; an empty string is left alone (0).
    int trim(bool leading, bool squeeze, bool trailing, char ch = ' ');

    // Archive form: the size as a little-endian 32-bit int, then the text
    // with its terminating zero.
    void store(std::string& archive) const;
    // Reads that form at `pos` and moves `pos` past it.  A stored size of 0
    // or less gives the empty string.  rc::SHORT_READ (the string unchanged)
    // when the archive ends early.
    int load(std::string_view archive, std::size_t& pos);

private:
    // From the tree pool: texts are the most frequent nodes of a tree.
    using Bytes = std::basic_string<char, std::char_traits<char>, TreeAllocator<char>>;
    Bytes text_;
};
