#pragma once
// One column of a table group, from a colspec or made up for a missing one.
// After the width computation the width is in characters.

#include <string>

struct ColumnRecord {
    static constexpr int kColNum = 1;
    static constexpr int kColName = 2;
    static constexpr int kAlign = 4;
    static constexpr int kCharOff = 8;
    static constexpr int kChar = 16;
    static constexpr int kColWidth = 32;
    static constexpr int kColSep = 64;
    static constexpr int kRowSep = 128;

    // Width units.
    static constexpr int kPoints = 0;
    static constexpr int kProportional = 1;
    static constexpr int kNoUnit = 2;

    int flags = 0;
    int number = 0;
    std::string name;  // at most 49 characters
    int alignment = 5;
    int characterOffset = 0;
    int alignmentCharacter = 0;
    int width = 0;
    int unit = kNoUnit;
    int columnSeparator = 0;
    int rowSeparator = 0;
    int startOffset = 0;  // never set: entries are left-aligned
    int endOffset = 0;
};
