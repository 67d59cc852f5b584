/*
 * Holds one table entry's attributes as plain numbers and strings with defaults, beside a word of
 * flag bits.
 */
#pragma once
// The attributes of one table entry, decoded.

#include <string>

struct EntrySpec {
    static constexpr int kColName = 1;
    static constexpr int kSpanName = 2;
    static constexpr int kMoreRows = 4;
    static constexpr int kColSep = 8;
    static constexpr int kRowSep = 16;
    static constexpr int kRotate = 32;
    static constexpr int kVAlign = 64;
    static constexpr int kAlign = 128;
    static constexpr int kCharOff = 256;
    static constexpr int kChar = 512;

    // Each flag above is a separate bit, so they add up: 9 is kColName with kColSep.
    int flags = 0;
    std::string columnName;
    std::string spanName;
    int moreRows = 0;
    int columnSeparator = 0;
    int rowSeparator = 0;
    int rotate = 0;
    int verticalAlignment = 0;  // 0 top, 1 middle, 2 the third value
    int alignment = 5;
    int characterOffset = 0;
    int alignmentCharacter = 0;
};
