/*
 * Checks the RTF that the Word export writes for a section. prologue() drives WordExport only as
 * far as beginDocument(), for comparison with the two golden texts, while exportLines() runs the
 * whole export through exportSectionRtf(). The tests on header and body look up a known line and
 * then check its neighbours by offset, so they depend on how the output is cut into lines as well
 * as on its content. Other tests read the joined document back through rtfreader, to prove that
 * its text survives and that it is one balanced group.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "RtfReader.h"
#include "RtfSections.h"
#include "common/HeaderLayout.h"
#include "common/SectionExportOptions.h"
#include "platform/ResultCodes.h"
#include "text/exports/SectionRtfExport.h"
#include "text/exports/WordExport.h"
#include "text/exports/WordExportRTFSettings.h"

using namespace rtfsections;
using Lines = std::vector<std::string>;

namespace {

// Cuts at line feeds. The golden texts have no line feed at their end, so no empty last line
// arises.
Lines split(const std::string& text) {
    Lines out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// An empty font name stands for no chosen font. The font must be set before beginDocument(), which
// writes the font table and the styles. The exporter gets only a pointer to the options, so they
// are declared first and outlive it.
Lines prologue(int numberedLists, const std::string& font, int size) {
    SectionExportOptions o;
    o.numberedLists = numberedLists;
    WordExport e(&o);
    if (!font.empty()) e.settings.setChosenFont(font, size);
    e.beginDocument();
    return e.outputList()->toStringList();
}

// A failed export is recorded but does not stop the test, so callers that index into the result
// first assert that the line they need was found.
Lines exportLines(const std::string& text, const SectionExportOptions* o = nullptr, int language = 0,
                  const std::string& font = {}, int size = 0) {
    Lines lines;
    EXPECT_EQ(exportSectionRtf(text, language, o, font, size, lines), 0);
    return lines;
}

// Index of the first line equal to `what` at or after `from`, or -1.
int indexOf(const Lines& lines, const std::string& what, int from = 0) {
    // The start is cast to an unsigned index, so from must not be negative; a -1 from an earlier
    // search must be caught before it is passed on.
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<std::size_t>(i)] == what) return i;
    return -1;
}

// Finds a part of a line where indexOf() needs the whole line, blanks at its end included.
int indexContaining(const Lines& lines, const std::string& what, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<std::size_t>(i)].find(what) != std::string::npos) return i;
    return -1;
}

// Sizes after \fs are in half points, so \fs20 is 10 points and \fs24 is 12. Distances are in
// twips, 1440 to the inch. Paragraph level n has style number 20+n, its tab at 720*n and its
// indent at 720*(n-1): P3 is \s23 with \li1440 and \tx2160. P1 is the exception, with a hanging
// first line.
const char* const kPrologueOff = R"({\rtf1\ansi \deff11\deflang1033
{\fonttbl
{\f11\fmodern\fcharset0\fprq1 Courier New;}
}
{\stylesheet{\widctlpar \f4\fs20 \snext0 Normal;}
{\*\cs10 \additive Default Paragraph Font;}
{\s17\nowidctlpar \f11\fs20 \sbasedon0\snext17 FontBase;}
{\s18\fi0\li0\ri0\sb0\sa0\nowidctlpar \f11\fs20 \sbasedon17\snext18 SpecNote;}
{\s19\fi0\li0\ri0\sb0\sa0\nowidctlpar \f11\fs24 \sbasedon17\snext19 Title;}
{\s20\nowidctlpar \f11\fs20 \sbasedon17\snext20 Other;}
{\s21\fi-720\li720\ri0\sb0\sa0\nowidctlpar\tx720 \f11\fs20 \sbasedon17\snext21 P1;}
{\s22\fi0\li720\ri0\sb0\sa0\nowidctlpar\tx1440 \f11\fs20 \sbasedon17\snext22 P2;}
{\s23\fi0\li1440\ri0\sb0\sa0\nowidctlpar\tx2160 \f11\fs20 \sbasedon17\snext23 P3;}
{\s24\fi0\li2160\ri0\sb0\sa0\nowidctlpar\tx2880 \f11\fs20 \sbasedon17\snext24 P4;}
{\s25\fi0\li2880\ri0\sb0\sa0\nowidctlpar\tx3600 \f11\fs20 \sbasedon17\snext25 P5;}
{\s26\fi0\li3600\ri0\sb0\sa0\nowidctlpar\tx4320 \f11\fs20 \sbasedon17\snext26 P6;}
{\s27\fi0\li4320\ri0\sb0\sa0\nowidctlpar\tx5040 \f11\fs20 \sbasedon17\snext27 P7;}
{\s28\fi0\li5040\ri0\sb0\sa0\nowidctlpar\tx5760 \f11\fs20 \sbasedon17\snext28 P8;}
{\s29\fi0\li5760\ri0\sb0\sa0\nowidctlpar\tx6480 \f11\fs20 \sbasedon17\snext29 P9;}
{\s30\fi0\li6480\ri0\sb0\sa0\nowidctlpar\tx7200 \f11\fs20 \sbasedon17\snext30 P10;}
{\s31\nowidctlpar\f11\fs24 \sbasedon17\snext31 KVTHdr;}
{\s32\fi0\li0\ri0\sb0\sa0\nowidctlpar \keepn\nowidctlpar \f11\fs24 \sbasedon17\snext32 PartName;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;
\red0\green255\blue0;
\red255\green0\blue255;\red255\green0\blue0;\red255\green255\blue0;
\red255\green255\blue255;\red0\green0\blue128;\red0\green128\blue128;
\red0\green128\blue0;\red128\green0\blue128;\red128\green0\blue0;
\red128\green128\blue0;\red128\green128\blue128;\red192\green192\blue192;})";

// Here 11 points give \fs22 throughout, and the headings and P1 get \sb240, 12 points of space
// above. PART, article and P1 are list levels 0, 1 and 2. Each \leveltext starts with its length:
// \'06 covers the five characters of "PART " and one place for the number, while \'03 covers the
// part number, a point and the article number. \levelnumbers gives the positions of those places,
// 6 for the PART and 1 and 3 for the article.
const char* const kPrologueListsAndFont = R"({\rtf1\ansi \deff11\deflang1033
{\fonttbl
{\f11\fmodern\fcharset0\fprq1 Courier New;}
{\f12\fmodern\fcharset0\fprq1 Arial Narrow;}
}
{\stylesheet{\widctlpar \f4\fs22 \snext0 Normal;}
{\*\cs10 \additive Default Paragraph Font;}
{\s17\nowidctlpar \f12\fs22 \sbasedon0\snext17 FontBase;}
{\s18\fi0\li0\ri0\sb240\sa0\nowidctlpar \f12\fs22 \sbasedon17\snext18 SpecNote;}
{\s19\fi0\li0\ri0\sb240\sa0\nowidctlpar \ls1\ilvl1 \f12\fs22 \sbasedon17\snext19 KVTTitle;}
{\s20\nowidctlpar \f12\fs22 \sbasedon17\snext20 Other;}
{\s21\fi-720\li720\ri0\sb240\sa0\nowidctlpar\tx720\ls1\ilvl2 \f12\fs22 \sbasedon17\snext21 P1;}
{\s22\fi0\li720\ri0\sb0\sa0\nowidctlpar\tx1440\ls1\ilvl3 \f12\fs22 \sbasedon17\snext22 P2;}
{\s23\fi0\li1440\ri0\sb0\sa0\nowidctlpar\tx2160\ls1\ilvl4 \f12\fs22 \sbasedon17\snext23 P3;}
{\s24\fi0\li2160\ri0\sb0\sa0\nowidctlpar\tx2880\ls1\ilvl5 \f12\fs22 \sbasedon17\snext24 P4;}
{\s25\fi0\li2880\ri0\sb0\sa0\nowidctlpar\tx3600\ls1\ilvl6 \f12\fs22 \sbasedon17\snext25 P5;}
{\s26\fi0\li3600\ri0\sb0\sa0\nowidctlpar\tx4320\ls1\ilvl7 \f12\fs22 \sbasedon17\snext26 P6;}
{\s27\fi0\li4320\ri0\sb0\sa0\nowidctlpar\tx5040 \f12\fs22 \sbasedon17\snext27 P7;}
{\s28\fi0\li5040\ri0\sb0\sa0\nowidctlpar\tx5760 \f12\fs22 \sbasedon17\snext28 P8;}
{\s29\fi0\li5760\ri0\sb0\sa0\nowidctlpar\tx6480 \f12\fs22 \sbasedon17\snext29 P9;}
{\s30\fi0\li6480\ri0\sb0\sa0\nowidctlpar\tx7200 \f12\fs22 \sbasedon17\snext30 P10;}
{\s31\nowidctlpar\f12\fs22 \sbasedon17\snext31 KVTHdr;}
{\s32\fi0\li0\ri0\sb240\sa0\nowidctlpar \keepn\nowidctlpar \ls1\f12\fs22 \sbasedon17\snext32 PartName;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;
\red0\green255\blue0;
\red255\green0\blue255;\red255\green0\blue0;\red255\green255\blue0;
\red255\green255\blue255;\red0\green0\blue128;\red0\green128\blue128;
\red0\green128\blue0;\red128\green0\blue128;\red128\green0\blue0;
\red128\green128\blue0;\red128\green128\blue128;\red192\green192\blue192;}
{\*\listtable{\list\listtemplateid-724956938
{\listlevel\levelnfc0\levelnfcn0\leveljc0\leveljcn0\levelfollow2\levelstartat1\levelspace0\levelindent0{\leveltext\'06PART \'00;}{\levelnumbers\'06;}\b0\i0\f12\fs22\ul\chbrdr\brdrnone\brdrcf1 \chshdng0\chcfpat1\chcbpat1\fbias0 \s32\fi0\li0\keepn }
{\listlevel\levelnfc0\levelnfcn0\leveljc0\leveljcn0\levelfollow2\levelstartat1\levellegal\levelspace0\levelindent0{\leveltext\'03\'00.\'01;}{\levelnumbers\'01\'03;}\b0\i0\f12\fs22\ul\chbrdr\brdrnone\brdrcf1 \chshdng0\chcfpat1\chcbpat1\fbias0 \s19\fi0\li0 }
{\listlevel\levelnfc0\levelnfcn0\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\'02.\'02;}{\levelnumbers\'02;}\b0\i0\f12\fs22\chbrdr\brdrnone\brdrcf1 \chshdng0\chcfpat1\chcbpat1\fbias0 \s21\fi0\li0\jclisttab\tx720 }
{\listlevel\levelnfc0\levelnfcn0\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\'02.\'03;}{\levelnumbers\'02;}\b0\i0\f12\fs22\chbrdr\brdrnone\brdrcf1 \chshdng0\chcfpat1\chcbpat1\fbias0 \s22\fi-720\li1440\jclisttab\tx1440 }
{\listlevel\levelnfc0\levelnfcn0\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\'02.\'04;}{\levelnumbers\'02;}\b0\i0\f12\fs22\chbrdr\brdrnone\brdrcf1 \chshdng0\chcfpat1\chcbpat1\fbias0 \s23\fi-720\li2160\jclisttab\tx2160 }
{\listlevel\levelnfc0\levelnfcn0\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\'02.\'05;}{\levelnumbers\'02;}\b0\i0\f12\fs22\chbrdr\brdrnone\brdrcf1 \chshdng0\chcfpat1\chcbpat1\fbias0 \s24\fi-720\li2880\jclisttab\tx2880 }
{\listlevel\levelnfc0\levelnfcn0\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\'02.\'06;}{\levelnumbers\'02;}\b0\i0\f12\fs22\chbrdr\brdrnone\brdrcf1 \chshdng0\chcfpat1\chcbpat1\fbias0 \s25\fi-720\li3600\jclisttab\tx3600 }
{\listlevel\levelnfc0\levelnfcn0\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\'02.\'07;}{\levelnumbers\'02;}\b0\i0\f12\fs22\chbrdr\brdrnone\brdrcf1 \chshdng0\chcfpat1\chcbpat1\fbias0 \s26\fi-720\li4320\jclisttab\tx4320 }
{\listlevel\levelnfc0\levelnfcn0\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\'02.\'08;}{\levelnumbers\'02;}\b0\i0\f12\fs22\chbrdr\brdrnone\brdrcf1 \chshdng0\chcfpat1\chcbpat1\fbias0 \s27\fi-720\li5040\jclisttab\tx5040 }
{\listname ;}\listid1212768890}}
{\*\listoverridetable{\listoverride\listid1212768890\listoverridecount0\ls1}})";

}  // namespace

TEST(WordExportPrologue, GoldenWithoutListsOrFont) { EXPECT_EQ(prologue(0, "", 0), split(kPrologueOff)); }

// The size is passed in points; 11 becomes the \fs22 of the golden text.
TEST(WordExportPrologue, GoldenWithListsAndChosenFont) {
    EXPECT_EQ(prologue(1, "Arial Narrow", 11), split(kPrologueListsAndFont));
}

// The two flags act apart: lists alone keep the fixed font and its sizes,
// a font alone adds its table entry without the list table.
TEST(WordExportPrologue, ListsAndFontAreIndependent) {
    const Lines listsOnly = prologue(1, "", 0);
    // The expected text is derived from the golden one with both flags on. Erasing entry 3 moves
    // the later lines up by one, so the indexes used below count from the shortened list.
    Lines want = split(kPrologueListsAndFont);
    want.erase(want.begin() + 3);  // no second font
    for (auto& l : want) {
        // Each loop ends because the new text does not contain the text it looks for.
        for (std::size_t p; (p = l.find("\\f12")) != std::string::npos;) l.replace(p, 4, "\\f11");
        for (std::size_t p; (p = l.find("\\fs22")) != std::string::npos;) l.replace(p, 5, "\\fs20");
    }
    // Headings keep 12 points with the fixed font.
    want[8] = "{\\s19\\fi0\\li0\\ri0\\sb240\\sa0\\nowidctlpar \\ls1\\ilvl1 \\f11\\fs24 \\sbasedon17\\snext19 KVTTitle;}";
    // Entries 20 and 21 are the styles KVTHdr and PartName, which keep \fs24 like the article
    // style before them.
    want[20] = "{\\s31\\nowidctlpar\\f11\\fs24 \\sbasedon17\\snext31 KVTHdr;}";
    want[21] = "{\\s32\\fi0\\li0\\ri0\\sb240\\sa0\\nowidctlpar \\keepn\\nowidctlpar \\ls1\\f11\\fs24 "
               "\\sbasedon17\\snext32 PartName;}}";
    want[29] = std::string(want[29]).replace(want[29].find("\\fs20\\ul"), 8, "\\fs24\\ul");
    want[30] = std::string(want[30]).replace(want[30].find("\\fs20\\ul"), 8, "\\fs24\\ul");
    EXPECT_EQ(listsOnly, want);

    const Lines fontOnly = prologue(0, "Arial Narrow", 11);
    const Lines off = split(kPrologueOff);
    // The font table entry is the only extra line, so from entry 4 on the lines sit one place
    // later than in the golden text.
    ASSERT_EQ(fontOnly.size(), off.size() + 1);
    EXPECT_EQ(fontOnly[3], "{\\f12\\fmodern\\fcharset0\\fprq1 Arial Narrow;}");
    // A chosen font also sets the size of the headings: \fs22 here, where the fixed font has
    // \fs24. The style is called Title because lists are off.
    EXPECT_EQ(fontOnly[9], "{\\s19\\fi0\\li0\\ri0\\sb0\\sa0\\nowidctlpar \\f12\\fs22 \\sbasedon17\\snext19 Title;}");
    // The last line is still the end of the colour table, which shows that no list table follows.
    EXPECT_EQ(fontOnly.back(), off.back());
}

TEST(WordExportSettings, TabStopFontNameAndSize) {
    struct Case {
        int width;
        const char* tab;
    };
    // The stop is 3744 plus 144 twips, a tenth of an inch, for each column: 20 columns give 3744 +
    // 2880 = 6624. It is held between 3744 and 7920, so 30 columns give the same stop as 29, and
    // -3 the same as 0.
    for (const Case& c : {Case{0, "\\tx3744"}, Case{20, "\\tx6624"}, Case{28, "\\tx7776"}, Case{29, "\\tx7920"},
                          Case{30, "\\tx7920"}, Case{-3, "\\tx3744"}}) {
        WordExportRTFSettings s;
        s.setNumberTabStop(c.width);
        EXPECT_EQ(s.headerTab2, c.tab) << c.width;
    }
    WordExportRTFSettings s;
    // Braces, backslashes and semicolons are taken out of the name, as they would end or break its
    // entry in the font table. The other characters stay, hence "par" within the result.
    s.setChosenFont("Ari{al}\\par;X", 10);
    EXPECT_EQ(s.chosenFontName, "ArialparX");
    EXPECT_EQ(s.chosenFontSize, 10);
    s.setChosenFont("Times", 0);  // no size: the default size, not \fs0
    EXPECT_EQ(s.chosenFontSize, 12);
    s.setChosenFont("{};\\", 9);  // nothing left: no chosen font
    // The call also drops the font chosen just before; the earlier name does not stay in force.
    EXPECT_FALSE(s.hasChosenFont());
}

TEST(WordExportCharacters, MappingEscapesWhatRtfReads) {
    WordExport e;
    struct Case {
        std::uint8_t c;
        const char* want;
    };
    // Bytes below 0x80 stand for themselves, apart from blanks, control bytes and the three
    // characters that RTF reads as syntax. Higher ones go from code page 437 to Windows-1252: 0x82
    // is é, which is 0xE9 there, so \'e9 is written. 0xB0 and 0xFF become the no-break space \~.
    const Case cases[] = {
        {0x00, " "},   {0x09, " "},      {0x20, " "},      {0xB0, "\\~"},    {0xFF, "\\~"},
        {'A', "A"},    {'\\', "\\\\"},   {'{', "\\{"},     {'}', "\\}"},     {0x7F, "\x7F"},
        {0x80, "\\'c7"}, {0x82, "\\'e9"}, {0xE0, "\\'b0"}, {0x9B, "\\'9b"},
    };
    // The cast makes a failure print the byte's number instead of a raw character.
    for (const Case& c : cases) EXPECT_EQ(e.mapChar(c.c), c.want) << int(c.c);
}

TEST(WordExportCharacters, AttributeSwitches) {
    WordExport e;
    std::string out;
    // Only the bits that differ between the old and the new state are written. Going from 0 to 2
    // switches underline on, 2 to 3 adds bold, and 3 to 0 switches both off. The return value is
    // the state to pass to the next call.
    int a = e.switchAttributes(out, 0, 2, 1);
    a = e.switchAttributes(out, a, 3, 1);
    a = e.switchAttributes(out, a, 0, 1);
    EXPECT_EQ(a, 0);
    // Nothing is written early: the switches stay in the line being built.
    EXPECT_EQ(out, "\\ul \\b \\ul0 \\b0 ");
    // No document was begun, so there is no output list yet.
    EXPECT_EQ(e.outputList(), nullptr);
}

// Every byte a section can hold is written as RTF reads it back, and none
// can open, close or escape anything: a reader gets the text in
// Windows-1252 and the document stays one group.
TEST(WordExportCharacters, EveryByteOfTheCodePage) {
    ANSI_OEM_Cnvrt tables;
    std::vector<std::string> expected;
    // This loop must run as the one in everyByteSection() does, with 64 codes to a line and
    // without NUL, LF and CR, or the expected lines would not match the text.
    for (int first = 0; first < 256; first += 64) {
        std::string want;
        for (int b = first == 0 ? 1 : first; b < first + 64; ++b) {
            if (b == '\n' || b == '\r') continue;
            const auto c = static_cast<std::uint8_t>(b);
            // Restates the mapping as a reader sees it after the escapes are resolved: blanks for
            // codes up to 0x20, 0xA0 for the two no-break bytes, plain ASCII as it is, and the
            // conversion table for the rest.
            want += c <= 0x20 ? ' ' : (c == 0xB0 || c == 0xFF) ? '\xA0' : c < 0x80 ? static_cast<char>(c)
                                                                                    : static_cast<char>(tables.toAnsi(c));
        }
        expected.push_back("Bytes: " + want + " end");
    }
    const std::string text = everyByteSection();
    // The same text is exported with typed and with automatic numbers, as the two settings produce
    // different markup around the text.
    for (int lists = 0; lists <= 1; ++lists) {
        SectionExportOptions o;
        o.numberedLists = lists;
        const std::string doc = rtfreader::joinLines(exportLines(text, &o));
        const auto st = rtfreader::structureOf(doc);
        EXPECT_TRUE(st.oneOuterGroup);
        const std::string got = rtfreader::textOf(doc);
        for (const std::string& want : expected) EXPECT_NE(got.find(want), std::string::npos) << want;
        EXPECT_NE(got.find("LAST LINE"), std::string::npos);
        // The header: braces and backslashes as text, tabs as tabs, and a
        // tab byte of the row itself as a blank.
        const std::string head = rtfreader::textOf(doc, true);
        EXPECT_NE(head.find("Project {A} \\ B\tTitle }{"), std::string::npos) << head;
        // Two tabs follow each other because the row has no title. The page number is missing
        // after "Page " since the export writes it as a field.
        EXPECT_NE(head.find("Sub\\par\t\tPage "), std::string::npos) << head;
    }
}

TEST(WordExportHeader, RowsPageFieldAndGroups) {
    const Lines lines = exportLines(englishSection());
    const int header = indexContaining(lines, "{\\header ");
    ASSERT_GE(header, 0);
    // The three stops lead to the title, the number and the right edge. The middle one is at its
    // upper limit of 7920.
    EXPECT_EQ(lines[static_cast<std::size_t>(header)],
              "{\\header \\pard\\plain \\s31 \\ri0\\nowidctlpar\\tx3744\\tx7920\\tx10080 \\f11\\fs24");
    // The field needs a group of its own, so the text group closes after "Page " and a new one
    // opens behind the field. The rule is 72 columns wide and the date starts in column 57, which
    // leaves 16 columns: ten for the date, five blanks and a closing no-break space that carries
    // the underline to the end.
    const Lines want = {
        "{Velmoran Regional\\tab SUBMITTAL PROCEDURES\\tab Section 01 33 00\\tab ",
        "\\par",
        "Master Construction\\tab \\tab Page }",
        "{\\field {\\*\\fldinst {\\f11 PAGE }}{\\fldrslt {\\f11\\lang1024 1}}}",
        "{",
        "\\par",
        // The rule under the last row runs to the end of the row.
        "{\\ul Specification\\tab \\tab 2024-05-01     \\~}",
        "\\par",
        "\\pard \\sl-240\\slmult0\\nowidctlpar {\\f11\\fs20 \\par }}}",
    };
    EXPECT_EQ(Lines(lines.begin() + header + 1, lines.begin() + header + 1 + static_cast<long>(want.size())), want);
    // Page set-up before it; mirror margins from the options only.
    EXPECT_EQ(lines[static_cast<std::size_t>(header - 3)],
              "\\margl1440\\margr504\\margt864\\margb864 \\widowctrl\\ftnbj\\aenddoc");
    // Default options switch mirror margins on, while passing no options at all leaves them out.
    SectionExportOptions o;
    const Lines mirrored = exportLines(englishSection(), &o);
    EXPECT_EQ(mirrored[static_cast<std::size_t>(indexContaining(mirrored, "\\margl1440"))],
              "\\margl1440\\margr504\\margt864\\margb864 \\widowctrl\\ftnbj\\aenddoc\\margmirror");
}

TEST(WordExportHeader, PageRowKeepsTheRestAfterTheField) {
    const Lines lines = exportLines(pageRowSection());
    // The word keeps the case it was typed in; only the number after it is replaced.
    const int page = indexOf(lines, "PAGE }");
    ASSERT_GE(page, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(page + 1)],
              "{\\field {\\*\\fldinst {\\f11 PAGE }}{\\fldrslt {\\f11\\lang1024 1}}}");
    // The digit 3 is gone, as the field supplies the number, and " of 9" follows in the group
    // opened again behind it.
    EXPECT_EQ(lines[static_cast<std::size_t>(page + 2)], "{ of 9\\tab \\tab ");
}

TEST(WordExportHeader, LayoutTabStopAndFirstRow) {
    HeaderLayout narrow;
    narrow.reset();
    narrow.setLayoutType(HeaderLayout::LayoutKVT);
    // The title item starts in column 27, so a last column of 46 makes it 20 wide, which by the
    // tab rule gives 6624.
    narrow.item(HeaderLayout::ItemS).lastColumn = 46;  // 20 columns
    SectionExportOptions o;
    o.headerLayout = &narrow;
    o.firstHeaderRow = 0;
    const Lines lines = exportLines(englishSection(), &o);
    EXPECT_NE(indexOf(lines, "{\\header \\pard\\plain \\s31 \\ri0\\nowidctlpar\\tx3744\\tx6624\\tx10080 \\f11\\fs24"),
              -1);
    // The first row is printed blank; its tabs stay.
    EXPECT_NE(indexOf(lines, "{\\tab \\tab \\tab "), -1);

    // The copy has its own column, while the options hold only a pointer, which is set again
    // below. At 30 columns the stop reaches its limit.
    HeaderLayout wide = narrow;
    wide.item(HeaderLayout::ItemS).lastColumn = 56;  // 30 columns
    o.headerLayout = &wide;
    EXPECT_NE(indexContaining(exportLines(englishSection(), &o), "\\tx3744\\tx7920\\tx10080"), -1);
}

// A "Section" word that fills the number item to column 72 moves one column
// left in rows 2 to 4, so that the number fits beside the title.
TEST(WordExportHeader, SectionWordShift) {
    // "Section 01 33 00" has 16 characters and starts in column 57, so it ends exactly in column
    // 72. In row 3 the x stands in column 56.
    const Lines lines = exportLines(sectionWordSection());
    EXPECT_NE(indexOf(lines, "Line two\\tab TITLE\\tab Section 01 33 00"), -1);
    // Row 3 loses the character before the word's column.
    EXPECT_NE(indexOf(lines, "Line three\\tab TITLE\\tab 2024-05-01"), -1);

    // A word found far right in row 2 leaves a shorter row 3 alone.
    const std::string far = line(0, "Project") + line(0, at(at("Two", 57, "xxxxx"), 100, "Section 01")) +
                            line(0, at("Three", 57, "2024"));
    const Lines farLines = exportLines(section(far, ""));
    // The blank after \tab only ends the control word; the second one is text. It is column 56,
    // which now belongs to the item because of the shift, and is kept in front of the date.
    EXPECT_NE(indexOf(farLines, "Three\\tab \\tab  2024"), -1);
}

TEST(WordExportBody, TableRowsAndCells) {
    // The paragraph opening repeated before each cell end and row end.
    const std::string P = "\\pard\\plain\\nowidctlpar\\intbl";
    const Lines lines = exportLines(tableRowsSection());
    // The left cell for headings ends at 3312 twips and the right one for paragraphs at 10224.
    const int row = indexOf(lines, "\\trowd \\trleft0\\cellx3312\\cellx10224");
    ASSERT_GE(row, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(row + 1)], "{\\s32\\keepn");
    // PART, then an article: the PART's row ends with an empty right cell
    // and the article follows without a new row definition.
    const int partEnd = indexOf(lines, "\\par}", row);
    // The first cell mark closes the PART's own cell, the second the empty one beside it, and then
    // the row ends.
    EXPECT_EQ(Lines(lines.begin() + partEnd + 1, lines.begin() + partEnd + 7),
              (Lines{P, "{\\cell}", P, "{\\cell}", P, "{\\row}"}));
    EXPECT_EQ(lines[static_cast<std::size_t>(partEnd + 7)], "\\pard\\plain\\s19\\fi0\\li0\\ri0\\sb0\\sa0\\nowidctlpar\\intbl");
    // The row definition is written once and stays in force for the rows that follow, so a second
    // one must not appear.
    EXPECT_EQ(indexOf(lines, "\\trowd \\trleft0\\cellx3312\\cellx10224", row + 1), -1);
    // An article after paragraphs closes the right cell and the row.
    const int second = indexContaining(lines, "1.2  MORE");
    // Only one cell mark is needed here, because the left cell was closed when the paragraphs
    // beside the article began.
    EXPECT_EQ(Lines(lines.begin() + second - 5, lines.begin() + second - 1),
              (Lines{P, "{\\cell}", P, "{\\row}"}));
    EXPECT_EQ(lines[static_cast<std::size_t>(indexContaining(lines, "First."))], "\\tab First. ");
    // The paragraph's set-up comes two lines before its text and places the tab at 720, to which
    // the \tab before "First." moves.
    EXPECT_EQ(lines[static_cast<std::size_t>(indexContaining(lines, "First.")) - 2],
              "\\pard\\plain\\s21\\fi-720\\li720\\ri0\\sb0\\sa0\\nowidctlpar\\intbl\\tx720");
    // Running text leaves the table.
    const int text = indexContaining(lines, "Running text.");
    // A fresh paragraph set-up without \intbl is what takes the text out of the table, and the row
    // must be closed before it.
    EXPECT_EQ(lines[static_cast<std::size_t>(text - 1)], "\\pard\\plain\\f11\\fs20\\widctlpar");
    EXPECT_EQ(lines[static_cast<std::size_t>(text - 2)], "{\\row}");
    // The brace after the section mark closes the group opened by the first line of the prologue.
    EXPECT_EQ(lines.back(), "\\sect}");
}

TEST(WordExportBody, NumberedListsReplaceTypedNumbers) {
    SectionExportOptions o;
    o.numberedLists = 1;
    const Lines lines = exportLines(numberedSection(), &o);
    // The group \listtext holds the number as plain text for readers that do not know lists. It
    // says PART 1 although the section was typed as PART 2.
    EXPECT_NE(indexOf(lines, "{\\listtext\\pard\\plain\\s32 \\intbl\\f11\\ul \\hich\\af2\\dbch\\af0\\loch\\f11 PART "
                             "1\\tab}{\\s32\\fi0\\li0\\ri0\\sb240\\sa0\\nowidctlpar\\ls1\\f11\\fs24\\keepn"),
              -1);
    // The first blank ends \fs24 and the second belongs to the text. It parts the word from the
    // number, since the list level puts nothing after it.
    EXPECT_NE(indexOf(lines, "{\\f11\\fs24  PRODUCTS "), -1);
    EXPECT_NE(indexOf(lines, "{\\ls1\\ilvl1\\f11\\fs24\\tx2592   STEEL "), -1);
    EXPECT_NE(indexOf(lines, "\\pard\\plain\\s21\\ls1\\ilvl2\\fi-720\\li720\\ri0\\sb240\\sa0\\nowidctlpar\\intbl\\tx720"),
              -1);
    // The number goes and so does the blank after it; Word numbers.
    EXPECT_EQ(indexContaining(lines, ".1"), -1);
    EXPECT_EQ(indexContaining(lines, ".2"), -1);
    EXPECT_NE(indexOf(lines, "Plates. "), -1);
    // The blank lines after the PART heading and the paragraph are Word's
    // spacing, not empty paragraphs.
    EXPECT_EQ(indexContaining(lines, " \\par}"), -1);
}

TEST(WordExportBody, BracesAndBackslashesInTextAreEscaped) {
    const Lines lines = exportLines(bracesSection());
    // Without the doubled backslash, "\par" in the path would start a new paragraph instead of
    // being printed.
    EXPECT_NE(indexOf(lines, "\\tab Use \\{braces\\} and C:\\\\dir\\\\par here. "), -1);
    EXPECT_TRUE(rtfreader::structureOf(rtfreader::joinLines(lines)).oneOuterGroup);
}

TEST(WordExportEntry, ChosenFontLanguageAndEmptyText) {
    SectionExportOptions o;
    o.numberedLists = 1;
    const std::string french = frenchSection();
    const Lines lines = exportLines(french, &o, 1, "Arial", 11);
    // Entry 3 is where a chosen font goes in the font table, straight after the fixed one.
    EXPECT_EQ(lines[3], "{\\f12\\fmodern\\fcharset0\\fprq1 Arial;}");
    // "PARTIE" is the French PART word whose number Word writes.
    EXPECT_NE(indexOf(lines, "{\\f12\\fs22  G\\'c9N\\'c9RALIT\\'c9S "), -1);
    EXPECT_TRUE(rtfreader::structureOf(rtfreader::joinLines(lines)).oneOuterGroup);

    // The list starts with an old line to show that the export empties it even when it returns an
    // error.
    Lines out = {"stale"};
    EXPECT_EQ(exportSectionRtf("", 0, nullptr, "", 0, out), rc::NO_STORED_TEXT);
    EXPECT_TRUE(out.empty());
    // A ruler line alone still makes a whole, empty document.
    const Lines bare = exportLines(englishRuler());
    EXPECT_TRUE(rtfreader::structureOf(rtfreader::joinLines(bare)).oneOuterGroup);
}

// Whatever the lines hold, the document stays one balanced group.
TEST(WordExportBody, StructureSurvivesAnyLines) {
    // The seed is fixed, so each run makes the same 200 texts and a failure can be repeated from
    // the round number in its message. Adding or removing a draw changes the texts that come after
    // it.
    std::uint32_t seed = 12345;
    // Unsigned overflow wraps by definition. The low eight bits are dropped because they repeat
    // after few steps in a generator of this kind, and the 24 bits left fit into an int without
    // becoming negative.
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 200; ++round) {
        std::string text = englishRuler();
        const int count = static_cast<int>(next() % 30);
        for (int i = 0; i < count; ++i) {
            const int kind = static_cast<int>(next() % 6);
            std::string t;
            const int len = static_cast<int>(next() % 90);
            for (int k = 0; k < len; ++k) {
                // The pool mixes what could upset the output: braces, backslashes, control and
                // high bytes, and pieces of PART words, fill-ins and notes.
                static const char pool[] = " .1234PARTIE{}\\$*_%abc\x82\xB0\xFF\x02\t[______]SPEC NOTE";
                // One is taken off the size so that the closing NUL of the array is never drawn.
                t += pool[next() % (sizeof pool - 1)];
            }
            if (kind == 0) text += line(0, "");
            else if (kind == 1) text += line(static_cast<std::uint8_t>(1 + next() % 10), t);
            else if (kind == 2) text += line(0, "PART " + std::to_string(1 + next() % 3) + " " + t);
            else if (kind == 3) text += line(0, at("1.1 X", 22, ".1 " + t));
            else text += line(0, t);
            // About one line in four gets an attribute row, which may be longer or shorter than
            // the text above it or even empty.
            if (next() % 4 == 0) text += attr(static_cast<char>('@' + next() % 3), std::string(next() % 80, '_'));
        }
        // Both settings get the same text, since they open and close different groups.
        for (int lists = 0; lists <= 1; ++lists) {
            SectionExportOptions o;
            o.numberedLists = lists;
            Lines lines;
            ASSERT_EQ(exportSectionRtf(text, static_cast<int>(next() % 2), &o, "", 0, lines), 0);
            const auto st = rtfreader::structureOf(rtfreader::joinLines(lines));
            // Stops at the first unbalanced document, so that the message names the round that
            // caused it.
            ASSERT_TRUE(st.oneOuterGroup) << "round " << round << " lists " << lists;
        }
    }
}
