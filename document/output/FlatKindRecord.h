#pragma once
// What a flat output item is: its kind (0..13, see the flat writers) and,
// for a table entry, head or body, row and column.

struct FlatKindRecord {
    static constexpr int kBlank = 0;
    static constexpr int kNewline = 1;
    static constexpr int kPart = 2;
    static constexpr int kPara = 3;
    static constexpr int kSubpara = 4;
    static constexpr int kSpecNote = 5;
    static constexpr int kSectionTop = 6;
    static constexpr int kHeaderProject = 7;
    static constexpr int kHeaderTitle = 8;
    static constexpr int kHeaderNumber = 9;
    static constexpr int kHeaderDate = 10;
    static constexpr int kHeaderPage = 11;
    static constexpr int kTable = 12;
    static constexpr int kTableEntry = 13;
    static constexpr int kCount = 14;

    int kind = 0;
    int bodyFlag = 0;  // 0 head, else body
    int row = 0;
    int column = 0;
};
