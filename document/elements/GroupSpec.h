#pragma once
// The attributes of a table group (tgroup), decoded.  Present only when the
// group's start tag has attributes.

struct GroupSpec {
    static constexpr int kCols = 1;
    static constexpr int kStyle = 2;
    static constexpr int kColSep = 4;
    static constexpr int kRowSep = 8;
    static constexpr int kAlign = 16;
    static constexpr int kCharOff = 32;
    static constexpr int kChar = 64;

    int flags = 0;
    int columns = 0;
    int style = 0;
    int columnSeparator = 0;
    int rowSeparator = 0;
    int alignment = 0;
    int characterOffset = 50;
    int alignmentCharacter = 32;
};
