#pragma once
// Reading and writing the attributes of the CALS table elements (table,
// tgroup, colspec, spanspec, thead/tbody/tfoot, row, entry).  Attribute
// names are compared without regard to case, most by their first five
// characters.

#include <span>
#include <string>
#include <string_view>

#include "document/parser/AttributePair.h"

class OutputCallback;
class Tag;

namespace cals {

// Longest column or span name kept.
inline constexpr std::size_t kMaxName = 49;

// The name equals `upper` (given in capitals).
bool nameIs(std::string_view name, std::string_view upper);
// The name's first five characters equal `upperFive`.
bool nameStarts(std::string_view name, std::string_view upperFive);
inline constexpr int kMaxInteger = 1000000;

// The decimal number at the start of the value (at most 999999); 0 when it
// starts otherwise.
int integer(std::string_view value);
// An alignment from the value's first letter: Ce.. centre (2), other C
// character (4), J justify (3), L left (0), R right (1); any other letter
// leaves `current`.
int alignment(std::string_view value, int current);
// A column or span name as kept.
std::string name(std::string_view value);
// Attribute i (from 1) of `index` as views into the parser's pools, valid
// while the document is read; the value's length (0 without one, or
// without attribute i).
int attributeAt(std::span<const AttributePair> index, int i, std::string_view& name, std::string_view& value);
// The alignment's name for the trace: Left, Right, Center, Justify, Char, No.
const char* alignmentName(int alignment);

// Reads the end tag that follows an empty element (colspec, spanspec); a
// start tag found there is logged for `who` and dropped.
void readEmptyElementEnd(const char* who);

// Start event with every attribute as name="value", the children without
// their own tags, end event.
void writeElement(Tag& element, OutputCallback& cb);
// The start event alone.
void writeStartTag(const Tag& element, OutputCallback& cb);

}  // namespace cals
