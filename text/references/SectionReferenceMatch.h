#pragma once
#include <cstdint>

// What findSectionReference found: the number, its bracket and keyword
// context and where its title lies.  Callers zero it before each call.
struct SectionReferenceMatch {
    // Bracket states.
    static constexpr int kNoBracket = 0;
    static constexpr int kBeforeKeyword = 1;          // "[Section 01 33 00 ..."
    static constexpr int kClosedThenDash = 2;         // "[Section 01 33 00] - ..."
    static constexpr int kClosed = 3;                 // "[Section 01 33 00] ..."
    static constexpr int kBeforeNumber = 4;           // "[01 33 00 ..."
    static constexpr int kAroundNumber = 5;           // "[01 33 00] ..."
    static constexpr int kBracketedTitle = 7;         // "01 33 00 - [title]"

    std::int32_t state = 0;
    std::int32_t keyword = 0;       // 1: the word "section" stands before it
    std::int32_t form = 0;          // 1, 3, 4 or 5 by length 5, 8, 11 or 14
    std::int32_t numberColumn = 0;  // 1-based, in the whole text
    std::int32_t numberLength = 0;
    std::int32_t titleColumn = 0;   // 0 when another number follows
    std::int32_t titleLength = 0;   // at most 140
};

// Characters of the key cut from the text for a number of a given form.
inline int sectionReferenceKeyLength(int form) {
    switch (form) {
    case 1: return 5;
    case 3: return 8;
    case 4: return 11;
    case 5: return 14;
    default: return 0;
    }
}
