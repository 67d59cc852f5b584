#pragma once
// The character entities of the document type: for each entry its name,
// the character in the text's code page (437) and the Windows character
// the output writers use.  Names are kept as 8-character keys,
// "[" + name padded with blanks to 6 + "]"; lookups take the first entry
// that matches, by name or by character.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/lexer/PackedKeyIndex.h"

class EntityTable {
public:
    static constexpr int kCount = 168;
    static constexpr std::size_t kKeySize = 8;
    static constexpr std::size_t kMaxName = 6;

    EntityTable();

    // "[" + the first 6 characters of the name, padded with blanks, + "]".
    static std::string makeKey(std::string_view name);

    // Entry of a key, -1 when none.
    int findKey(std::string_view key) const;
    // The same for the key of a name, without building it as a string.
    int findName(std::string_view name) const;
    // First entry whose text character is c, -1 when none.
    int findTextChar(std::uint8_t c) const;

    // The name without brackets and padding; empty outside the table.
    std::string_view name(int entry) const;
    std::uint8_t textChar(int entry) const;
    std::uint8_t windowsChar(int entry) const;

private:
    std::string keys_;
    std::string textChars_;
    std::string windowsChars_;
    PackedKeyIndex index_;
};
