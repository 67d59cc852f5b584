#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/ANSI_OEM_Cnvrt.h"
#include "text/lineform/CodePageText.h"

namespace {

struct Case {
    const char* name;
    std::string text;
    TextSource source;
    CodePage target;
    std::string bytes;
    std::vector<char32_t> unstorable;
};

TEST(CodePageTextTest, ConvertsAndNamesWhatTheTargetCannotHold) {
    const Case cases[] = {
        {"utf8 accents to 437", "INT\xC3\x89RIEURE caf\xC3\xA9", TextSource::Utf8, CodePage::Oem437,
         "INT\x90RIEURE caf\x82", {}},
        {"utf8 accents to 1252", "INT\xC3\x89RIEURE", TextSource::Utf8, CodePage::Windows1252, "INT\xC9RIEURE", {}},
        {"oe ligature from 1252", "main-d'\x9Cuvre", TextSource::Windows1252, CodePage::Oem437, "main-d'\xA9uvre", {}},
        {"oe ligature from utf8", "main-d'\xC5\x93uvre", TextSource::Utf8, CodePage::Oem437, "main-d'\xA9uvre", {}},
        {"capital OE has no pair", "\xC5\x92uvre", TextSource::Utf8, CodePage::Oem437, "?uvre", {0x152}},
        {"capital I circumflex stays itself in section text", "\xC3\x8Ele", TextSource::Utf8, CodePage::Oem437,
         "\xCEle", {}},
        {"capital I circumflex is in 1252", "\xC3\x8Ele", TextSource::Utf8, CodePage::Windows1252, "\xCEle", {}},
        {"omega in neither", "Division \xCE\xA9", TextSource::Utf8, CodePage::Windows1252, "Division ?", {0x3A9}},
        {"omega to 437", "\xCE\xA9\xCE\xA9 x \xCE\xA9", TextSource::Utf8, CodePage::Oem437, "?? x ?", {0x3A9}},
        {"copyright sign lost its place to oe", "\xA9 1998", TextSource::Windows1252, CodePage::Oem437, "? 1998",
         {0xA9}},
        {"typographic marks become plain", "\xE2\x80\x99" "a\xE2\x80\x93" "b\xC2\xA0", TextSource::Utf8,
         CodePage::Oem437, "'a-b ", {}},
        {"degree and tilde as the tables pair them", "90\xB0 ~", TextSource::Windows1252, CodePage::Oem437,
         "90\xF8 \xB0", {}},
        {"line ends pass", "a\r\nb\tc", TextSource::Utf8, CodePage::Oem437, "a\r\nb\tc", {}},
        {"guess: 1252 text", "caf\xE9", TextSource::Guess, CodePage::Oem437, "caf\x82", {}},
        {"guess: utf8 text", "caf\xC3\xA9", TextSource::Guess, CodePage::Oem437, "caf\x82", {}},
        {"malformed utf8", "a\xC3", TextSource::Utf8, CodePage::Windows1252, "a?", {0xFFFD}},
        {"euro sign to 437", "5 \xE2\x82\xAC", TextSource::Utf8, CodePage::Oem437, "5 ?", {0x20AC}},
        {"euro sign to 1252", "5 \xE2\x82\xAC", TextSource::Utf8, CodePage::Windows1252, "5 \x80", {}},
    };
    for (const Case& c : cases) {
        const CodePageConversion r = CodePageText::convert(c.text, c.source, c.target);
        EXPECT_EQ(r.bytes, c.bytes) << c.name;
        EXPECT_EQ(r.unstorable, c.unstorable) << c.name;
        // never shorter than given: one byte a character
        EXPECT_FALSE(r.bytes.empty()) << c.name;
    }
}

TEST(CodePageTextTest, Utf8IsRecognisedOnlyWhenWellFormedAndBeyondAscii) {
    EXPECT_FALSE(CodePageText::isUtf8("plain ASCII"));
    EXPECT_TRUE(CodePageText::isUtf8("caf\xC3\xA9"));
    EXPECT_FALSE(CodePageText::isUtf8("caf\xE9"));
    EXPECT_FALSE(CodePageText::isUtf8("\xC0\xAF"));          // overlong slash
    EXPECT_FALSE(CodePageText::isUtf8("\xED\xA0\x80"));      // a surrogate
    EXPECT_FALSE(CodePageText::isUtf8("ab\xE2\x80"));        // cut short
    EXPECT_TRUE(CodePageText::isUtf8("\xF0\x9F\x98\x80"));   // beyond the first plane
}

TEST(CodePageTextTest, CharactersAreNamedForTheMessage) {
    EXPECT_EQ(CodePageText::describe(U'\u00CE'), "\xCE (U+00CE)");
    EXPECT_EQ(CodePageText::describe(U'\u0152'), "\x8C (U+0152)");
    EXPECT_EQ(CodePageText::describe(U'\u03A9'), "U+03A9");
    EXPECT_EQ(CodePageText::describe(std::vector<char32_t>{0x3A9, 0xCE}), "U+03A9, \xCE (U+00CE)");
}

// French capitals with accents are section text: the tables carry every
// Windows byte they do not pair over as itself, and back.
TEST(CodePageTextTest, FrenchCapitalsAreKeptInSectionText) {
    const std::string utf8 =
        "FEN\xC3\x8ATRES, B\xC3\x82TIMENT, \xC3\x80 LA, \xC3\x8ELE, H\xC3\x94TEL, \xC3\x88RE, PL\xC3\x82TRE "
        "\xC3\x80 \xC3\x82 \xC3\x84 \xC3\x87 \xC3\x88 \xC3\x89 \xC3\x8A \xC3\x8B \xC3\x8E \xC3\x8F \xC3\x94 \xC3\x96 "
        "\xC3\x99 \xC3\x9B \xC3\x9C";
    const std::string windows = "FEN\xCATRES, B\xC2TIMENT, \xC0 LA, \xCELE, H\xD4TEL, \xC8RE, PL\xC2TRE "
                                "\xC0 \xC2 \xC4 \xC7 \xC8 \xC9 \xCA \xCB \xCE \xCF \xD4 \xD6 \xD9 \xDB \xDC";
    for (const auto& [text, source] : {std::pair{utf8, TextSource::Utf8}, std::pair{windows, TextSource::Windows1252}}) {
        const CodePageConversion r = CodePageText::convert(text, source, CodePage::Oem437);
        EXPECT_TRUE(r.complete()) << CodePageText::describe(r.unstorable);
        EXPECT_EQ(ANSI_OEM_Cnvrt::shared().toAnsiText(r.bytes), windows);
    }
    // The pairs the tables list: Ç, É, Ä, Ö and Ü have their own code.
    EXPECT_EQ(CodePageText::convert("\xC7\xC9\xC4\xD6\xDC", TextSource::Windows1252, CodePage::Oem437).bytes,
              "\x80\x90\x8E\x99\x9A");
}

// What a section cannot hold is exactly what the tables give no
// counterpart; everything else comes back as it went in.
TEST(CodePageTextTest, OnlyCodesWithoutCounterpartAreRefused) {
    std::set<int> none = {0xA1, 0xA2, 0xA3, 0xAC, 0xAE, 0xAF, 0xF1, 0xF8, 0xFD};
    none.insert(0xA9);  // the copyright sign: its place went to the oe
    for (int a = 0x80; a <= 0x9A; ++a) none.insert(a);
    // typographic marks and the non-breaking space have plain forms
    const std::set<int> plain = {0x82, 0x84, 0x8B, 0x91, 0x92, 0x93, 0x94, 0x96, 0x97, 0xA0};
    const ANSI_OEM_Cnvrt& t = ANSI_OEM_Cnvrt::shared();
    for (int a = 0x20; a <= 0xFF; ++a) {
        const std::string one(1, static_cast<char>(a));
        const CodePageConversion r = CodePageText::convert(one, TextSource::Windows1252, CodePage::Oem437);
        const bool refused = none.count(a) > 0 && plain.count(a) == 0;
        EXPECT_EQ(r.complete(), !refused) << std::hex << a;
        if (!refused && plain.count(a) == 0) {
            EXPECT_EQ(t.toAnsiText(r.bytes), one) << std::hex << a;
        }
    }
}

// The oe pair goes both ways: section text A9 is the Windows oe, so the RTF
// export and the editor's round trip give back what was imported.
TEST(CodePageTextTest, OeLigatureRoundTripsThroughTheTables) {
    const ANSI_OEM_Cnvrt& t = ANSI_OEM_Cnvrt::shared();
    EXPECT_EQ(t.toAnsi(0xA9), 0x9C);
    EXPECT_EQ(t.toOem(0x9C), 0xA9);
    const std::string oem = CodePageText::convert("main-d'\xC5\x93uvre", TextSource::Utf8, CodePage::Oem437).bytes;
    EXPECT_EQ(t.toAnsiText(oem), "main-d'\x9Cuvre");
}

}  // namespace
