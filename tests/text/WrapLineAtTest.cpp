/*
 * Runs wrapLineAt over a table of texts, widths and line numbers, and compares both the line it
 * stores and the length it returns. Line numbers count from 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/WrapLineAt.h"

TEST(WrapLineAtTest, GivesTheNthLineOfTheWrappedText) {
    struct Case {
        const char* text;
        int width;
        int n;
        const char* line;  // empty: none
    } cases[] = {
        {"Common Work Results for Existing Conditions", 20, 1, "Common Work Results"},
        {"Common Work Results for Existing Conditions", 20, 2, "for Existing"},
        {"Common Work Results for Existing Conditions", 20, 3, "Conditions"},
        {"Common Work Results for Existing Conditions", 20, 4, ""},
        {"Exactly twenty chars next", 20, 1, "Exactly twenty chars"},  // the blank just past the width
        {"one   two", 4, 2, "two"},                                     // blanks at the line start skipped
        {"Supercalifragilistic word", 10, 1, ""},                       // a word longer than the width
        {"short Supercalifragilistic", 10, 1, "short"},
        {"short Supercalifragilistic", 10, 2, ""},
        {"", 10, 1, ""},
        {"text", 0, 1, ""},
    };
    for (const Case& c : cases) {
        // Starts with old content, so the rows that expect no line also prove that the string is
        // emptied.
        std::string line = "old";
        const int length = wrapLineAt(line, c.width, c.text, c.n);
        EXPECT_EQ(line, c.line) << c.text << " / " << c.n;
        // The length excludes the blank at the break: "Common Work Results" gives 19 at width 20,
        // and a missing line gives 0.
        EXPECT_EQ(length, static_cast<int>(line.size()));
    }
}
