#include <gtest/gtest.h>

#include <string>

#include "common/FixedText.h"
#include "store/SectionRecord.h"

namespace {

struct ParseCase {
    std::string text;
    int result;
    std::string number;  // as stored, without the terminator
    std::uint8_t level1;
};

}  // namespace

TEST(SectionNumber, ParseByForm) {
    const ParseCase cases[] = {
        {"09900", 0, "09900", 0},
        {"011100", 0, "011100", 0},
        {"01 11 00", 0, "011100", 0},
        {"01 11 00.13", 1, "011100", 0x8D},
        {"01 11 00.13.02", 1, "011100", 0x8D},  // the second level is the caller's
        {"01-11-00/07", 1, "011100", 0x87},     // any single separators
        {"01 11 00.", 1, "011100", 0x80},       // separator without digits: level 0
        {"01 11 00.1", 1, "011100", 0x81},
        {"01 11 00.x5", 1, "011100", 0x80},     // leading digits only
        {"01 11 00.5x", 1, "011100", 0x85},
        // Too short for the three-pair form: nothing is read.
        {"", 0, "", 0},
        {"0", 0, "", 0},
        {"0111", 0, "", 0},
        {"01 110", 0, "", 0},  // six characters with a blank
        {"01 11 0", 0, "", 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        SectionRecord r;
        r.parseNumber("99 88 77.66");  // fields full of an earlier number
        r.level2 = 0x85;
        EXPECT_EQ(r.parseNumber(c.text), c.result);
        EXPECT_EQ(fixedText(r.number), c.number);
        EXPECT_EQ(r.number[6], '\0');
        EXPECT_EQ(r.level1, c.level1);
        EXPECT_EQ(r.level2, 0);
        if (c.number.size() < 6) {
            EXPECT_EQ(r.number[5], '\0');
        }
    }
}

TEST(SectionNumber, Format) {
    struct Case {
        std::string number;
        std::uint8_t level1, level2;
        std::string full, base;
    };
    const Case cases[] = {
        {"011100", 0, 0, "01 11 00", "01 11 00"},
        {"011100", 0x8D, 0, "01 11 00.13", "01 11 00"},
        {"011100", 0x8D, 0x82, "01 11 00.13.02", "01 11 00"},
        {"011100", 0, 0x82, "01 11 00", "01 11 00"},   // no second without a first
        {"011100", 0x0D, 0x82, "01 11 00", "01 11 00"}, // value without the present bit
        {"011100", 0x80, 0, "01 11 00.00", "01 11 00"},
        {"09900", 0x8D, 0x82, "09900", "09900"},       // 1995 numbers stay bare
        {"", 0x8D, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        SectionRecord r;
        setFixedText(r.number, c.number);
        r.level1 = c.level1;
        r.level2 = c.level2;
        EXPECT_EQ(r.formatNumber(), c.full);
        EXPECT_EQ(r.formatBaseNumber(), c.base);
    }
}

TEST(SectionNumber, ParsedNumbersShowAsTyped) {
    for (const std::string text : {"09900", "01 11 00", "01 11 00.13", "48 99 10.99"}) {
        SectionRecord r;
        r.parseNumber(text);
        EXPECT_EQ(r.formatNumber(), text);
    }
    SectionRecord r;
    r.parseNumber("011100");
    EXPECT_EQ(r.formatNumber(), "01 11 00");
}
