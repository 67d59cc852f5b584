#pragma once
// One spanspec of a table group: a named run of columns.

#include <string>

struct SpanRecord {
    static constexpr int kNameSt = 1;
    static constexpr int kNameEnd = 2;
    static constexpr int kSpanName = 4;
    static constexpr int kAlign = 8;
    static constexpr int kCharOff = 16;
    static constexpr int kChar = 32;
    static constexpr int kColSep = 64;
    static constexpr int kRowSep = 128;

    int flags = 0;
    std::string startColumn;  // names keep at most 49 characters
    std::string endColumn;
    std::string name;
    int alignment = 2;
    int characterOffset = 0;
    int alignmentCharacter = 0;
    int columnSeparator = 0;
    int rowSeparator = 0;
};
