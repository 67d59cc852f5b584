#include <gtest/gtest.h>

#include <string>

#include "headers/SectionNumberText.h"

TEST(SectionNumberText, DisplayFormByLength) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"011100", "01 11 00"},
        {"01113105", "01 11 31.05"},
        {"011131.05", "01 11 31.05"},
        {"0111310502", "01 11 31.05.02"},
        {"01 11 00", "01 11 00"},
        {"09900", "09900"},
        {"0111000", "0111000"},
        {"", ""},
        {"01 11 00.13", "01 11 00.13"},
        {"A1B2C3", "A1 B2 C3"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatSectionNumberText(c.in), c.out) << '"' << c.in << '"';
}
