/*
 * Pins down how HDRUtils tells section formats apart and what it reads from a page header. The
 * first tests give raw bytes to chkSectionFormat and checkSectionBuffer; the later ones go through
 * loadSectionHeader, with the text in memory or in a named file, and through readSectionHeader,
 * which takes only a path. Wherever a header is to be loaded, layoutType is set and
 * resetHeaderInfo called first. A return of 1 does not prove that a header was found, so loaded()
 * is checked beside it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/ResultCodes.h"
#include "tests/headers/LegacyText.h"
#include "text/sectionheader/HDRUtils.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// The text is a std::string because several cases hold NUL bytes, which would end a C string
// early.
struct FormatCase {
    const char* name;
    std::string text;
    int format;
};

// Fills up with blanks and never shortens: the max keeps a text that is already longer whole.
// "<kvt>" padded to 120 is 5 characters and 115 blanks, so whatever is appended starts at offset
// 120.
std::string padded(std::string text, std::size_t length) {
    text.resize(std::max(text.size(), length), ' ');
    return text;
}

TEST(SectionFormat, DecidedByTheFirstBytes) {
    // Literals with NUL bytes inside carry the s suffix, as without it the string would stop at
    // the first NUL. The 120-byte limit is tried from both sides: after 108 bytes the 11-byte sect
    // tag ends at byte 119 and counts, after 120 bytes it begins outside and the result is 8.
    const FormatCase cases[] = {
        {"control line", legacy::ruler() + legacy::threeRows(), 0},
        {"control line with blank", "\x00\x03 rest of the ruler"s, 0},
        {"control line wins over sect id", "\x00\x03!<sect id=\"x\">"s, 0},
        {"doctype then sect id", "<!DOCTYPE kvt SYSTEM \"kvt.dtd\">\n  <kvt><SECT ID=\"S013300\">", 1},
        {"sect id without doctype", "<kvt lang=en><sect id=a>", 1},
        {"sect id past byte 120", padded("<kvt>", 120) + "<sect id=a>", 8},
        {"sect id inside the first 120", padded("<kvt>", 108) + "<sect id=a>", 1},
        {"a NUL ends the text looked at", "<kvt>\0<sect id=a>"s, 8},
        {"rtf", "{\\rtf1\\ansi hello}", 2},
        {"RTF in capitals", "{\\RTF1\\ANSI hello}", 2},
        {"compound document", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 more"s, 3},
        {"WordPerfect", "\xFFWPC\x10\x00\x00\x00"s, 4},
        {"marker line", "\x00"s + "A-KVT013300++\r\n", 0},
        {"plain first line without Sect", "\x00"s + "Velmoran Regional\r\n\x00Section 01\r\n"s, 0},
        {"plain first line with Sect", "\x00"s + "Velmoran   Section 01 33 00\r\n", 8},
        {"anything else", "Hello, world", 8},
        {"empty", "", 8},
    };
    for (const FormatCase& c : cases) {
        // A fresh object and a format of -1, which no case expects, so that a result left from
        // before cannot pass.
        HDRUtils h;
        int format = -1;
        EXPECT_EQ(h.chkSectionFormat(c.text, format), 0) << c.name;
        EXPECT_EQ(format, c.format) << c.name;
        EXPECT_EQ(h.format(), c.format) << c.name;
    }
}

TEST(SectionFormat, CheckSectionBufferNeedsSixteenBytes) {
    HDRUtils h;
    int format = -1;
    const std::string rtf = "{\\rtf1 0123456789";  // 16 bytes
    // These 15 bytes already show the RTF mark, but the length is checked first, and the caller's
    // format is set to FormatUnknown rather than left at -1.
    EXPECT_EQ(h.checkSectionBuffer(std::string_view(rtf).substr(0, 15), format), rc::TEXT_TOO_SHORT);
    EXPECT_EQ(format, HDRUtils::FormatUnknown);
    EXPECT_EQ(h.format(), HDRUtils::FormatUnknown);
    EXPECT_EQ(h.checkSectionBuffer(rtf, format), 0);
    EXPECT_EQ(format, HDRUtils::FormatRTF);
}

// A structured section's front matter, as the masters write it.
std::string structuredSection(const std::string& english, const std::string& number) {
    // Only the English title and the number vary; the tests rely on the fixed French title and
    // date. The paragraph further down has a title pair of its own, so taking that one instead of
    // the header's would show.
    return "<!doctype kvt system \"kvt.dtd\"><kvt><sect id=\"S099100\"><header><no>" + number +
           "</no><title><eng>" + english + "</eng><fr>PEINTURE</fr></title></header>\n"
           "<sectcon><aprvldt>2007-12-31</aprvldt><general><para><title><eng>General</eng><fr>G&eacute;n&eacute;ral"
           "</fr></title></para></general></sectcon>\n</sect></kvt>\n";
}

// Nothing is set up beforehand, as in a tool: the program's own reader
// reads the front matter.
TEST(StructuredHeader, TextsFollowTheLanguage) {
    const std::string text = structuredSection("PAINTING", "09 91 00");
    // p and s are the first and second header texts expected. Languages 0 and 1 pair a fixed
    // specification name with the title in that language; language 2 shows both titles, the French
    // one first.
    struct {
        int language;
        const char* p;
        const char* s;
    } const cases[] = {
        {0, "Velmoran Regional Master Construction Specification", "PAINTING"},
        {1, "Devis directeur de la construction en Velmor", "PEINTURE"},
        {2, "PEINTURE", "PAINTING"},
    };
    for (const auto& c : cases) {
        HDRUtils h;
        h.language = c.language;
        h.layoutType = 1;
        h.resetHeaderInfo();
        // Filled after the reset to show that loading writes fields 1 to 5 and leaves field 6
        // alone.
        h.hdrData().assign(6, "kept");
        // With an empty path the text itself is used, and FormatUnknown makes the loader work out
        // the format, which format() confirms below.
        EXPECT_EQ(h.loadSectionHeader({}, text, HDRUtils::FormatUnknown, false), 1);
        EXPECT_TRUE(h.loaded());
        EXPECT_EQ(h.format(), HDRUtils::FormatStructured);
        EXPECT_EQ(h.hdrData().text(1), c.p);
        EXPECT_EQ(h.hdrData().text(2), c.s);
        EXPECT_EQ(h.hdrData().text(3), "09 91 00");
        EXPECT_EQ(h.hdrData().text(4), "Page 1");
        EXPECT_EQ(h.hdrData().text(5), "2007-12-31");
        EXPECT_EQ(h.hdrData().text(6), "kept");
        EXPECT_EQ(h.getSectionNumberText(), "09 91 00");
        EXPECT_EQ(h.hdrData().presence, 0);
    }
}

TEST(StructuredHeader, NamedFileIsReadRatherThanTheTextAndTextsAreCut) {
    const fs::path file = fs::temp_directory_path() / ("kvt-structured-" + std::to_string(std::random_device{}()) + ".sgm");
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the load opens it.
    std::ofstream(file, std::ios::binary) << structuredSection(std::string(300, 'T'), "09 91 00");
    HDRUtils h;
    h.layoutType = 1;
    h.resetHeaderInfo();
    // Differs from the file in title and number, so the checks below tell which of the two was
    // read.
    const std::string other = structuredSection("OTHER", "01 11 00");
    EXPECT_EQ(h.loadSectionHeader(file.string(), other, HDRUtils::FormatStructured, false), 1);
    EXPECT_TRUE(h.loaded());
    EXPECT_EQ(h.hdrData().text(2), std::string(120, 'T'));
    EXPECT_EQ(h.hdrData().text(3), "09 91 00");
    std::error_code ec;
    fs::remove(file, ec);
}

TEST(LoadSectionHeader, FormatsWithoutAHeaderReportOneAndLoadNothing) {
    for (const std::string& text : {"{\\rtf1 abcdefghijklmnop"s, "\xD0\xCF\x11\xE0 abcdefghijklmnop"s,
                                    "\xFFWPC abcdefghijklmnop"s, "just some words here"s}) {
        HDRUtils h;
        h.layoutType = 1;
        h.resetHeaderInfo();
        EXPECT_EQ(h.loadSectionHeader({}, text, HDRUtils::FormatUnknown, false), 1);
        EXPECT_FALSE(h.loaded());
    }
}

// Gives each test a folder of its own, named with two random numbers so that runs at the same time
// do not meet, and removes it afterwards.
class ReadSectionHeaderFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        folder_ = fs::temp_directory_path() / ("kvt-headers-test-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The error_code form does not throw, so a file that cannot be removed does not fail a
        // test that has passed.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // Returns the full path so that a call can stand directly as an argument. Binary mode keeps
    // line ends and NUL bytes as given.
    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path p = folder_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    fs::path folder_;
};

TEST_F(ReadSectionHeaderFile, ReadsTheHeaderFromTheStartOfALongFile) {
    std::string text = legacy::ruler() + legacy::threeRows() + legacy::rule() + legacy::body();
    while (text.size() < 4000) text += legacy::line('\x01', ".1   Another paragraph of the section text.");
    HDRUtils h;
    h.layoutType = 1;
    h.resetHeaderInfo();
    EXPECT_EQ(h.readSectionHeader(write("013300.mas", text)), 1);
    EXPECT_TRUE(h.loaded());
    EXPECT_EQ(h.format(), HDRUtils::FormatLegacy);
    EXPECT_EQ(h.getSectionNumberText(), "01 33 00");
}

TEST_F(ReadSectionHeaderFile, ShortMissingAndHeaderlessFiles) {
    // One object serves the whole sequence, so loaded() staying false shows that none of these
    // reads left a header behind.
    HDRUtils h;
    h.layoutType = 1;
    h.resetHeaderInfo();
    // The bytes begin like a legacy control line, so only the length can turn this file down.
    EXPECT_EQ(h.readSectionHeader(write("short.mas", "\x00\x03! 0123456789a"s)), 0);  // 15 bytes
    EXPECT_EQ(h.readSectionHeader((folder_ / "missing.mas").string()), 0);
    EXPECT_EQ(h.readSectionHeader(""), 0);
    EXPECT_FALSE(h.loaded());
    // A legacy text whose first line has no line feed within reach holds no header.
    EXPECT_EQ(h.readSectionHeader(write("long.mas", "\x00"s + std::string(200, 'x'))), 0);
    EXPECT_FALSE(h.loaded());
}

}  // namespace
