/*
 * Runs the scanners that find section numbers and standard designations in running text, and the
 * formatter that puts hard spaces into a designation. Each scan takes a 1-based start column and
 * an optional end column, returns a 0-based offset or kNoReference, and overwrites the end with
 * the place to resume. Callers walk through a text by feeding that place back as the next start.
 * The tables fix positions, lengths and titles row by row, and a random run checks that the walk
 * ends and stays within the text.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "document/formatter/FormatStandardNumber.h"
#include "document/formatter/StandardPrefix.h"
#include "text/references/ReferenceScanners.h"

namespace {

struct Found {
    std::size_t offset = kNoReference;
    SectionReferenceMatch match;
    std::string title;
    // Goes in as the last column of the range and comes back as the 0-based resume position; 9999
    // stands for no limit on these short texts.
    int next = 9999;
};

Found findFrom(const std::string& text, int column = 1, int end = 9999) {
    Found f;
    f.next = end;
    f.offset = findSectionReference(text, f.title, column, &f.next, &f.match);
    return f;
}

// Every reference of a text, resuming as the compile pass does.
std::vector<std::string> allNumbers(const std::string& text) {
    std::vector<std::string> numbers;
    int column = 1;
    // The guard ends the loop if a scan ever stops moving forward, so a mistake shows as a wrong
    // list and not as a hang.
    for (int guard = 0; guard < 100; ++guard) {
        Found f = findFrom(text, column);
        if (f.offset == kNoReference) break;
        numbers.push_back(text.substr(f.offset, static_cast<std::size_t>(f.match.numberLength)));
        // A 0-based position used as a 1-based column points one character earlier. The next scan
        // thus still sees the character before the next number, which decides whether a number may
        // start there.
        column = f.next;
    }
    return numbers;
}

TEST(ReferenceScannersTest, SectionReferenceContexts) {
    struct Case {
        const char* text;
        // Columns are 1-based and lengths count characters of the source, markup included. The
        // form follows the number's shape: 1 for five digits, 3 for "01 33 00", 4 and 5 for one
        // and two levels after it. The keyword is 1 after "Section" in any case, but 0 after
        // "Sections".
        int state, keyword, form, numberColumn, numberLength, titleColumn, titleLength;
        const char* title;
    };
    // In the first row "see Section " takes columns 1 to 12, so the number starts at 13 and ends
    // at 20, and after " - " the title starts at 24. In the row with two "<br>" the title length
    // is 24 because the tag counts as four characters, while the returned title has a space there
    // and is 21 long.
    const Case cases[] = {
        {"see Section 01 33 00 - Submittal Procedures.", 0, 1, 3, 13, 8, 24, 21, "Submittal Procedures."},
        {"[Section 01 33 00 - Submittal Procedures] and more", 1, 1, 3, 10, 8, 21, 20, "Submittal Procedures"},
        {"[01 33 00] Submittal Procedures", 5, 0, 3, 2, 8, 12, 0, ""},
        {"[Section 01 33 00] - Title] x", 2, 1, 3, 10, 8, 22, 5, "Title"},
        {"[Section 01 33 00] Title", 3, 1, 3, 10, 8, 20, 0, ""},
        {"refer to [ 01 33 00 - Title [a] more] x", 4, 0, 3, 12, 8, 23, 14, "Title [a] more"},
        {"see Section 01 33 00 - [Title] more", 7, 1, 3, 13, 8, 25, 5, "Title"},
        {"Section 01 33 00, 01 35 00", 0, 1, 3, 9, 8, 17, 10, ", 01 35 00"},
        {"Sections 01 33 00 and 01 35 00", 0, 0, 3, 10, 8, 19, 12, "and 01 35 00"},
        {"SECTION 01\xB0" "33\xFF" "00.13 Title", 0, 1, 4, 9, 11, 21, 5, "Title"},
        {"see section 09 91 23.13.05 - Paint", 0, 1, 5, 13, 14, 30, 5, "Paint"},
        {"section 01330 - Summary", 0, 1, 1, 9, 5, 17, 7, "Summary"},
        {"see Section<br>01 33 00 - Submittal<br>Procedures.", 0, 1, 3, 16, 8, 27, 24,
         "Submittal Procedures."},
        // Only a "[" right before the number counts this close to the start.
        {"[01330] x", 5, 0, 1, 2, 5, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Found f = findFrom(c.text);
        ASSERT_NE(f.offset, kNoReference);
        EXPECT_EQ(f.offset + 1, static_cast<std::size_t>(f.match.numberColumn));
        EXPECT_EQ(f.match.state, c.state);
        EXPECT_EQ(f.match.keyword, c.keyword);
        EXPECT_EQ(f.match.form, c.form);
        EXPECT_EQ(f.match.numberColumn, c.numberColumn);
        EXPECT_EQ(f.match.numberLength, c.numberLength);
        // Without a title the column is compared only in state 0, so the 12 and 20 in the rows
        // with an empty title are not checked.
        if (c.titleLength > 0 || c.state == 0) { EXPECT_EQ(f.match.titleColumn, c.titleColumn); }
        EXPECT_EQ(f.match.titleLength, c.titleLength);
        EXPECT_EQ(f.title, c.title);
    }
}

TEST(ReferenceScannersTest, NumberShapesAndWhereTheyMayEnd) {
    struct Case {
        const char* text;
        const char* number;  // nullptr: nothing found
    };
    const Case cases[] = {
        {"Section 01 33 00", nullptr},    // a spaced number needs a character after it
        {"Section 01 33 00.", "01 33 00"},
        {"Section 01330", "01330"},
        {"Section 16999 x", "16999"},
        {"Section 17000 x", nullptr},
        {"Section 20000 x", nullptr},
        {"Section 51 33 00 x", nullptr},  // pairs start 0 to 4
        {"see A1010 x", "A1010"},
        {"see [Z1010] x", "Z1010"},
        {"see H1010 x", nullptr},
        {"see XA1010 x", nullptr},
        {"see 01330xy", nullptr},
        {"see 01330x", "01330"},     // the range's last character ends it
        {"see 01330, 01 33 00.13, x", "01330"},
        {"see 01 33 00.13, x", "01 33 00.13"},
        {"see x01330 y", nullptr},
        {"see 01330-1 y", "01330"},
        {"01 33 00.13] more", nullptr},
        {"01 33 00] more", "01 33 00"},
        {"01 33 00.13x", "01 33 00.13"},  // the range's last character ends a level
        {"01 33 00.13.05.77 x", nullptr},
        {"01 33 00.1 x", nullptr},
        {"013300 x", nullptr},
        {"x 01 33 00<br>next", "01 33 00"},
        {"<br>01 33 00 x", "01 33 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Found f = findFrom(c.text);
        if (c.number == nullptr) {
            EXPECT_EQ(f.offset, kNoReference);
            continue;
        }
        ASSERT_NE(f.offset, kNoReference);
        EXPECT_EQ(std::string(c.text).substr(f.offset, static_cast<std::size_t>(f.match.numberLength)), c.number);
    }
}

TEST(ReferenceScannersTest, NumberFollowedByAnotherHasNoTitleAndResumesThere) {
    // The first number fills offsets 8 to 15 and a space follows at 16, so the second starts at
    // 17. A number directly after another leaves no room for a title, hence the empty title and
    // column 0.
    Found f = findFrom("Section 01 33 00 01 35 00.");
    ASSERT_NE(f.offset, kNoReference);
    EXPECT_EQ(f.title, "");
    EXPECT_EQ(f.match.titleColumn, 0);
    EXPECT_EQ(f.next, 17);  // the 0-based position of the second number
    const Found second = findFrom("Section 01 33 00 01 35 00.", f.next);
    EXPECT_EQ(second.offset, 17u);
    // The keyword belongs to the first number only; the second is found without one.
    EXPECT_EQ(second.match.keyword, 0);

    // A letter-led number such as A1010 suppresses the title just as a spaced one does.
    f = findFrom("Section 01 33 00 A1010");
    EXPECT_EQ(f.title, "");
    EXPECT_EQ(f.match.titleColumn, 0);

    // A title can run on over later references, as ", 01 35 00" does in the table of contexts. The
    // walk must still find each of them, so resuming cannot skip the title.
    EXPECT_EQ(allNumbers("See Section 01 33 00 - Submittal Procedures, and Section 01 45 00 - Quality "
                         "Control; also 02 41 19.13 and 01 33 00.13 x"),
              (std::vector<std::string>{"01 33 00", "01 45 00", "02 41 19.13", "01 33 00.13"}));
    EXPECT_EQ(allNumbers("Sections 01 33 00 01 35 00 A1010 02220, 17000."),
              (std::vector<std::string>{"01 33 00", "01 35 00", "A1010", "02220"}));
}

TEST(ReferenceScannersTest, RangeBoundsTheNumberButNotTheTitle) {
    const std::string text = "see Section 01 33 00 - Submittal Procedures.";
    // A keyword in the first 8 characters of the range is not looked for.
    EXPECT_EQ(findFrom(text, 5).match.keyword, 1);
    // Starting at column 6 cuts the "S" off "Section", so the keyword is lost, but the number is
    // still found in its old place.
    EXPECT_EQ(findFrom(text, 6).match.keyword, 0);
    EXPECT_EQ(findFrom(text, 6).match.numberColumn, 13);
    // The range ends with the number: not found; one more character: found,
    // and the title still runs to the end of the text.
    EXPECT_EQ(findFrom(text, 1, 20).offset, kNoReference);
    // The number fills columns 13 to 20. An end of 21 gives it the one following character that a
    // spaced number needs.
    const Found f = findFrom(text, 1, 21);
    ASSERT_NE(f.offset, kNoReference);
    EXPECT_EQ(f.title, "Submittal Procedures.");
    EXPECT_EQ(findFrom(text, 1, 12).offset, kNoReference);

    std::string title(200, 'x');
    title = "Section 01 33 00 " + title;
    const Found longTitle = findFrom(title);
    // Only the reported length is capped at 140; the title string keeps its full 200 characters.
    EXPECT_EQ(longTitle.match.titleLength, 140);
    EXPECT_EQ(longTitle.title.size(), 200u);
}

TEST(ReferenceScannersTest, BadInputNeverCrashesOrStalls) {
    std::string title;
    int end = 0;
    // Both the end column and the match may be null when the caller needs only the offset.
    EXPECT_EQ(findSectionReference("", title, 1, nullptr, nullptr), kNoReference);
    EXPECT_EQ(findSectionReference("Section 01330 x", title, 99, nullptr, nullptr), kNoReference);
    // A start before column 1 counts as the beginning of the text, while one past the end, as
    // above, finds nothing.
    EXPECT_NE(findSectionReference("Section 01330 x", title, -5, nullptr, nullptr), kNoReference);
    end = 3;
    // The end, 3, lies before the start, 9, so the range is empty.
    EXPECT_EQ(findSectionReference("Section 01330 x", title, 9, &end, nullptr), kNoReference);
    // The joined text ends at its first NUL.
    EXPECT_EQ(findSectionReference(std::string("x\0 01330 x", 10), title, 1, nullptr, nullptr), kNoReference);
    // The explicit length of 11 keeps the bytes after the NUL in the string; a plain literal would
    // stop at "x" and test nothing.
    EXPECT_EQ(findStandardNumber(std::string("x\0 ASTM C90", 11), 1, nullptr, nullptr), kNoReference);
    std::size_t position = 50;
    EXPECT_EQ(parseSectionNumber(5, position, "01330"), kNoReference);
    // Even when it fails past the end of the text, the position must move on, or a loop driven by
    // it would never finish.
    EXPECT_GT(position, 50u);

    // The fixed seed gives the same texts on each run, so a failure can be repeated. The alphabet
    // leans towards digits, brackets, tags and hard spaces to hit near misses often.
    std::mt19937 random(7);
    const char alphabet[] = "0123456789  [].-ASTMCSA<br>\xB0\xFFSection/()No";
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 60, ' ');
        // One is taken off the size so that the literal's closing NUL is never drawn.
        for (char& c : text) c = alphabet[random() % (sizeof alphabet - 1)];
        int column = 1;
        for (int steps = 0;; ++steps) {
            // Texts have at most 59 characters, so 100 steps are reached only if a scan stands
            // still.
            ASSERT_LT(steps, 100) << text;
            SectionReferenceMatch m;
            int next = 9999;
            const std::size_t at = findSectionReference(text, title, column, &next, &m);
            if (at == kNoReference) break;
            ASSERT_LT(at, text.size());
            ASSERT_LE(m.titleLength, 140);
            // This allows next to equal column, which is no progress; the step limit is what
            // catches a repeat of that.
            ASSERT_GT(next + 1, column);
            column = next;
        }
        column = 1;
        for (int steps = 0;; ++steps) {
            ASSERT_LT(steps, 100) << text;
            StandardNumberMatch m;
            int next = 9999;
            const std::size_t at = findStandardNumber(text, column, &next, &m);
            if (at == kNoReference) break;
            ASSERT_LE(static_cast<std::size_t>(m.column - 1 + m.length), text.size());
            std::string formatted;
            FormatStandardNumber(formatted, text.substr(at), m.length, m.prefixIndex);
            // The match goes straight into the formatter, whose result may never exceed 85
            // characters, however odd the designation.
            ASSERT_LE(formatted.size(), 85u);
            // Moves at least one column even for a match of length 0, so this loop cannot stall on
            // its own.
            column = m.column + std::max(m.length, 1);
        }
    }
}

TEST(ReferenceScannersTest, StandardDesignations) {
    struct Case {
        const char* text;
        int start;
        int column, prefixIndex;
        const char* designation;  // nullptr: none
    };
    // The prefix index is the row of the name that matched, and the longer name wins: "CAN/CSA-"
    // gives 1, not the 8 of the "CSA" inside it. A comma or closing bracket ends a designation,
    // but a full stop at the end of the text stays in it, as in "ASTM C 90.".
    const Case cases[] = {
        {"to CSA A23.1/A23.2, and ASTM C 90.", 1, 4, 8, "CSA A23.1/A23.2"},
        {"to CSA A23.1/A23.2, and ASTM C 90.", 19, 25, 23, "ASTM C 90."},
        {"(CAN/CSA-A23.1-04) x", 1, 2, 1, "CAN/CSA-A23.1-04"},
        {"[ASTM A36]", 1, 2, 23, "ASTM A36"},
        {"ULC-S102", 1, 1, 80, "ULC-S102"},
        {"CSA C22.2 No.141 x", 1, 1, 8, "CSA C22.2 No.141"},
        {"see CSA<br>A23.1 x", 1, 5, 8, "CSA<br>A23.1"},
        {"XASTM A36 and ASTM C90", 1, 0, 0, nullptr},   // only the first ASTM is looked at
        {"NFPA X and NFPA 13 x", 1, 12, 66, "NFPA 13"},  // the search goes on past a misfit
        {"UL 5", 1, 0, 0, nullptr},                     // shorter than 5
        {"UL 51", 1, 1, 83, "UL 51"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StandardNumberMatch m;
        int next = 9999;
        const std::size_t at = findStandardNumber(c.text, c.start, &next, &m);
        if (c.designation == nullptr) {
            EXPECT_EQ(at, kNoReference);
            continue;
        }
        ASSERT_NE(at, kNoReference);
        EXPECT_EQ(at + 1, static_cast<std::size_t>(m.column));
        EXPECT_EQ(m.column, c.column);
        EXPECT_EQ(m.prefixIndex, c.prefixIndex);
        EXPECT_EQ(std::string(c.text).substr(at, static_cast<std::size_t>(m.length)), c.designation);
        // For "CSA A23.1/A23.2" at column 4 with length 15 this is 18, the offset of the comma.
        EXPECT_EQ(next, m.column + m.length - 1);  // 0-based, just after it
    }
    // The end column bounds the search.
    int end = 10;
    EXPECT_EQ(findStandardNumber("to CSA A23.1 and ASTM C90", 14, &end, nullptr), kNoReference);
}

TEST(ReferenceScannersTest, FormatStandardNumberKeepsDesignationsTogether) {
    struct Case {
        const char* source;
        int prefixIndex;
        const char* expected;
    };
    // For ASTM the space after the name becomes a hard space, and another goes between a letter
    // and the digits after it, so "A123/A123M" gains two. A space already there, as in "C 90",
    // stays an ordinary one. For CSA the hard space goes between a hyphen and "No."; the space
    // before "[" is dropped.
    const Case cases[] = {
        {"ASTM A123/A123M", 23, "ASTM\xB0" "A\xB0" "123/A\xB0" "123M"},
        {"ASTM-A123", 22, "ASTM-A\xB0" "123"},
        {"ASTM C 90", 23, "ASTM\xB0" "C 90"},
        {"CSA-No.45", 7, "CSA-\xB0No.45"},
        {"CSA C22.2-No.141", 8, "CSA C22.2-\xB0No.141"},
        {"CSA C22.2 No.141", 8, "CSA C22.2 No.141"},
        {"CSA C22.2-N\xF8" "141", 8, "CSA C22.2-\xB0N\xF8" "141"},
        {"CAN/CSA-A23.1", 1, "CAN/CSA-A23.1"},
        {"NFPA13", 66, "NFPA\xB0" "13"},
        {"CAN2-123", 13, "CAN2-123"},          // no family: copied only
        {"ASTM A36", 0, "ASTM A36"},            // not a row
        {"ASTM A36 - [04]", 23, "ASTM\xB0" "A\xB0" "36 -[04]"},
        {"CSA", 8, "CSA"},                      // the name alone gets nothing after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Old content shows that a successful call replaces the string and does not append to it.
        std::string out = "old";
        ASSERT_EQ(FormatStandardNumber(out, c.source, static_cast<int>(std::string(c.source).size()), c.prefixIndex), 1);
        EXPECT_EQ(out, c.expected);
    }

    std::string out = "untouched";
    const std::string long85(85, '1');
    // A length of 85 is refused although the source is long enough; the longest text built below
    // stays within 84. Each refusal returns 0 and must leave the output as it was.
    EXPECT_EQ(FormatStandardNumber(out, "ASTM " + long85, 85, 23), 0);
    EXPECT_EQ(FormatStandardNumber(out, "ASTM A1", 0, 23), 0);
    EXPECT_EQ(FormatStandardNumber(out, "ASTM A1", 8, 23), 0);  // source shorter than the length
    EXPECT_EQ(out, "untouched");

    // Insertions stop at the room of 86 bytes.
    std::string many = "ASTM A1";
    while (many.size() + 3 <= 84) many += "/A1";
    // The loop stops at 82 characters with 26 letter-digit pairs. A hard space in each would make
    // 108, so the result is cut at 85, and the first insertions are still made.
    ASSERT_EQ(FormatStandardNumber(out, many, static_cast<int>(many.size()), 23), 1);
    EXPECT_EQ(out.size(), 85u);
    EXPECT_EQ(out.substr(0, 8), "ASTM\xB0" "A\xB0" "1");
}

}  // namespace
