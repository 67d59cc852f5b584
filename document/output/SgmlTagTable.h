#pragma once
// What the SGML writer needs of the parser's tables: element names by tag
// number and the list of elements written without an end tag.

#include <string_view>

class SgmlTagTable {
public:
    virtual ~SgmlTagTable() = default;

    // The tag's name as the table holds it (8 characters, blank-padded);
    // empty for an unknown number.
    virtual std::string_view tagName(int tagNumber) const = 0;
    // Whether the element (name upper-cased, blank-padded to 8) is empty.
    virtual bool isEmptyElement(std::string_view paddedUpperName) const = 0;
};
