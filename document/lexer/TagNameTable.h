#pragma once
// The element names of the document type and the list of empty elements
// (no content, no end tag), each one string of 8-character upper-case slots
// with blanks after shorter names.  A name's tag number is its slot.
//
// Keys are compared with whole slots only: a key may not match the end of
// one name and the start of the next ("MASTMINI" is no name).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TagNameTable {
public:
    static constexpr std::size_t kSlot = 8;

    TagNameTable() { rebuild(); }

    void rebuild();

    // The lookup key of a name: its first 8 characters upper-cased,
    // padded with blanks.
    static std::string makeKey(std::string_view name);

    // Tag number of a key, -1 when no slot holds it; the first slot wins.
    int find(std::string_view key) const;
    bool isEmptyElement(std::string_view key) const;

    // The same lookups on a name's key packed into one number (its 8 bytes,
    // the first lowest), found in a hash of the slots: no key string built,
    // no scan of the table.
    static std::uint64_t packedKey(std::string_view name);
    int findPacked(std::uint64_t key) const;
    bool isEmptyPacked(std::uint64_t key) const;

    // The 8-character slot of a tag number; empty outside the table.
    std::string_view name(int tagNumber) const;
    int count() const { return static_cast<int>(names_.size() / kSlot); }

    const std::string& names() const { return names_; }
    const std::string& emptyElements() const { return empty_; }

private:
    std::string names_;
    std::string empty_;
};
