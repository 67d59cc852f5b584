// Structured sections converted end to end: the legacy text of a master,
// privacy-filtered copies, header reads from files and memory, the section
// filter, the log of the document walk, the other output styles and their
// files, and malformed input.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "SectionTestSupport.h"
#include "common/SRSummaryLangPtrs.h"
#include "document/formatter/Formatter.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/ApiDumpSink.h"
#include "document/output/MasterTextConverter.h"
#include "document/output/TextBufferSink.h"
#include "document/parser/DocumentDrivers.h"
#include "platform/RecordingProcessLauncher.h"
#include "store/KVTPIO.h"
#include "text/lineform/KVTParser.h"
#include "text/sectionheader/HDRUtils.h"

namespace {

using namespace sectiontest;

// Adds two helpers to SectionTest. walk() drives the parser step by step with a sink the test
// picks, where convert() hands back the finished legacy text; section() builds a small input
// around a given root, header and body. The parser and the output writers are reached through
// accessor functions and keep their state between calls, which is why a test can look at the
// header, the statistics and the options after a conversion has returned.
class DocumentConversionTest : public SectionTest {
protected:
    // Walks the selected text with a callback of the test's choosing; the
    // writers' output (SGML, flat records, legacy lines) is returned.
    std::string walk(std::string_view text, OutputCallback& cb, int traceFlag = 0,
                     SRSummaryCollection* owner = nullptr) {
        // The order of steps matters: the input is set and opened before the walk, and the buffer
        // is started before processDocument so that the writers have somewhere to put their text.
        // The text is taken out before the buffer is dropped, and the input is closed last, so the
        // next call in the same test starts afresh.
        SGMLParser& p = sgmlParser();
        p.setInputBuffer(text);
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and does not
        // compile in a function that returns a string.
        EXPECT_EQ(p.openInput(), 1);
        // The range spans all six-digit numbers, so the filter does not hold back the sections
        // these tests walk; the filter has a test of its own below.
        p.addSectionFilter({SectionFilterEntry::kRange, "000000", "999999"});
        outputWriters().target().startBuffer();
        p.processDocument(0, traceFlag, 0, 0, nullptr, owner, cb);
        std::string out = outputWriters().target().takeBuffer();
        outputWriters().target().dropBuffer();
        p.closeInput();
        return out;
    }

    // The root may carry attributes, as in "sect id=S1", and an empty header string gives a
    // section without a header. The end tag is sect whatever the root was, for instance sectl2: an
    // end tag closes the open element whatever its name. The line breaks are wanted too, since a
    // header read from a file that is one single line finds no date.
    static std::string section(std::string_view root, std::string_view header, std::string_view body) {
        std::string s = "<kvt>\n<" + std::string(root) + ">" + std::string(header) + "\n<sectcon>" +
                        std::string(body) + "</sectcon>\n</sect></kvt>\n";
        return s;
    }
};

// Answers yes to the letters given; formatted lines go to the text buffer.
class SelectingSink : public TextBufferSink {
public:
    explicit SelectingSink(std::set<int> yes) : TextBufferSink(outputWriters()), yes_(std::move(yes)) {}
    // The walk asks by letter what to write, and the answer selects the style: in these tests 'u'
    // gives SGML, 'v' gives flat records, and 'q' with 'r' gives the trace and section files.
    // Letters outside the set are answered with 0. The chars in a test's braces widen to the int
    // that arrives here.
    int queryOption(int letter) override { return yes_.count(letter) ? 1 : 0; }

private:
    std::set<int> yes_;
};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// ---------------------------------------------------------------- the legacy text

TEST_F(DocumentConversionTest, MasterBecomesLegacySectionText) {
    const std::string out = convert(kMaster);
    const std::vector<std::string> l = lines(out);
    // Stops the test when the text is too short, since the checks below index the lines directly.
    ASSERT_GT(l.size(), 20u);

    // The first line is the 48-byte ruler that the store replaces by its own.
    ASSERT_GE(out.size(), 48u);
    // The length is given because the text begins with a zero byte; built from the bare literal,
    // the string would be empty.
    EXPECT_EQ(out.substr(0, 2), std::string("\0\x03", 2));
    EXPECT_EQ(out.substr(46, 2), "\r\n");
    // 46 bytes of ruler and the two of the line end make the 48; lines() returns its lines without
    // the line end.
    EXPECT_EQ(l[0].size(), 46u);

    // The first byte of a line is a control byte and not text: zero before ordinary lines, '@'
    // before the rule of 72 underscores. The text columns therefore start at index 1.
    EXPECT_EQ(l[1], std::string(1, '\0') + "A-KVT092116++");
    EXPECT_EQ(l[2], "@" + std::string(72, '_'));
    EXPECT_EQ(l[3], std::string(1, '\0') +
                        "Velmoran Regional         Gypsum Board Assemblies       Section 09 21 16");
    // The three header lines share one right-hand column, which begins after 56 characters of
    // text: 19 + 37 here, 13 + 43 in the next line, and 26 + 30 in the line above. "Section 09 21
    // 16" is 16 long and so ends exactly at column 72.
    EXPECT_EQ(l[4], std::string(1, '\0') + "Master Construction" + std::string(37, ' ') + "Page  1");
    EXPECT_EQ(l[5], std::string(1, '\0') + "Specification" + std::string(43, ' ') + "2005-05-17");
    EXPECT_EQ(l[6], "@" + std::string(72, '_'));

    // The body follows in document order.
    std::size_t at = 0;
    for (const char* expected : {"PART 1 - GENERAL", "1.1 SECTION", ".1   Gypsum board on steel framing.",
                                 "SPEC NOTE: Edit to suit the project.", "PART 2 - PRODUCTS", "2.1 MATERIALS",
                                 "Thickness: [12.7 mm].", "PART 3 - EXECUTION", "3.1 INSTALLATION",
                                 "Finish as in 09 29 00."}) {
        // The search starts where the previous text was found, so a text that stands only earlier
        // in the output counts as missing. That makes this a check of order as well as of
        // presence.
        const std::size_t found = out.find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected;
        at = found;
    }
    // The control byte makes a raw line one longer than its text, so the limit of 72 is applied to
    // what indented() returns. Byte 0xB6 begins the mark that ends a text run inside the
    // formatter, and it must be used up before a line is finished.
    for (const std::string& line : l) {
        EXPECT_LE(indented(line).size(), 72u) << line;
        EXPECT_EQ(line.find('\xB6'), std::string::npos) << line;
    }

    // The legacy reader takes it: ruler line first, every line within bounds.
    KVTParser reader;
    reader.setInput(out);
    // A line counts only while the reader is still in its Reading state, so whatever it returns on
    // reaching an end or an error is left out.
    int count = 0;
    while (reader.readLine() && reader.endState() == KVTParser::Reading) ++count;
    EXPECT_FALSE(reader.rulerLine().empty());
    EXPECT_GE(count, 20);

    // The header record and the statistics stay behind.
    const SectionHeaderFields& h = sgmlParser().header();
    // These fields were filled while the section was read and outlast the conversion; the next
    // read replaces them.
    EXPECT_EQ(h.number, "09 21 16");
    EXPECT_EQ(h.id, "S092116");
    EXPECT_EQ(h.englishTitle, "Gypsum Board Assemblies");
    // Byte 0x83 is the a with circumflex in the DOS code page. The SGML output further down writes
    // the same letter as an entity.
    EXPECT_EQ(h.frenchTitle, "Assemblages de plaques de pl\x83tre");
    EXPECT_EQ(h.approvalDate, "");  // only a header read sets it
    const SectionStats& s = sgmlParser().stats();
    // The one private subparagraph stands in part 2 and is counted again in the totals, next to
    // the two unmarked ones of the whole section.
    EXPECT_EQ(s[SectionStats::kPart2][StatsKindRecord::kSubParagraphs].privateCount, 1);
    EXPECT_EQ(s[SectionStats::kTotals][StatsKindRecord::kSubParagraphs].privateCount, 1);
    EXPECT_EQ(s[SectionStats::kTotals][StatsKindRecord::kSubParagraphs].unmarkedCount, 2);
    EXPECT_TRUE(log.contains("Process section 'S092116', number 09 21 16, 'Gypsum Board Assemblies'..."));
}

TEST_F(DocumentConversionTest, FrenchCopyHasItsOwnMarkerTitlesAndHeadings) {
    // The second argument is the language: 0, the default, gives English and 1 gives French.
    const std::string out = convert(kMaster, 1);
    const std::vector<std::string> l = lines(out);
    ASSERT_GT(l.size(), 8u);
    EXPECT_EQ(l[0].back(), '!');  // the language mark
    EXPECT_EQ(l[1], std::string(1, '\0') + "A-QEL092116++");
    // The French title has 32 characters and the middle column, gap included, only 30. It breaks
    // after "plaques de", which is 25 long, and the last word moves to the next header line.
    EXPECT_EQ(l[3], std::string(1, '\0') + "Devis directeur           Assemblages de plaques de     Section 09 21 16");
    EXPECT_EQ(l[4].substr(0, 33), std::string(1, '\0') + "de la construction        pl\x83tre");
    EXPECT_TRUE(contains(out, "PARTIE 1 - GENERALITES"));
    EXPECT_TRUE(contains(out, "REDACTEUR: Modifier selon le projet."));
    // One source holds both languages, so this makes sure that the English runs were left out and
    // not merely joined by the French ones.
    EXPECT_FALSE(contains(out, "Gypsum board"));
    EXPECT_TRUE(log.contains("number 09 21 16, 'Assemblages de plaques de pl\x83tre'..."));
}

TEST_F(DocumentConversionTest, NumberModesAndRevisionLabelsShapeTheHeader) {
    const std::string master = section("sect id=S0111310502",
                                       "<header><no>01 11 31.05.02</no><title><eng>Doors</eng></title></header>",
                                       "<aprvldt>2005-05-17</aprvldt><general></general>");
    // The last two arguments choose how the number is spelled and how the date is labelled. With 3
    // and 1 the number keeps its blanks and dots and the date becomes the end of its quarter; with
    // 0 and 0, further down, the number is closed up and the date stays as approved.
    std::vector<std::string> l = lines(convert(master, 0, 0, 3, 1));
    ASSERT_GT(l.size(), 6u);
    EXPECT_EQ(l[1], std::string(1, '\0') + "A-KVT0111310502++");
    // The right-hand column moves left for a long number so that the line still ends at 72. This
    // text has 22 characters and starts at index 51, and 51 + 22 = 73, the control byte plus 72
    // columns. The closed-up form below has 18 and starts at 55. The date line follows the same
    // start.
    EXPECT_EQ(l[3].substr(51), "Section 01 11 31.05.02");
    // 17 May 2005 lies in the second quarter, which ends on 30 June; the log names the same
    // quarter as 2005-02.
    EXPECT_EQ(l[5].substr(51), "2005-06-30");  // the quarter's end
    EXPECT_TRUE(log.contains("2005-02: approved on 2005-05-17"));

    l = lines(convert(master, 0, 0, 0, 0));
    EXPECT_EQ(l[3].substr(55), "Section 0111310502");
    EXPECT_EQ(l[5].substr(55), "2005-05-17");
}

// ---------------------------------------------------------------- privacy

// Private and public marks at every level a mark can stand.
constexpr std::string_view kMarked =
    "<kvt><sect id=\"S010000\"><header><no>01 00 00</no><title><eng>Marks</eng></title></header>\n"
    "<sectcon>\n"
    "<general>\n"
    "<para><title><eng>OPEN ONE</eng></title>\n"
    "<SubPara><text><eng>Open a <options privpub=private>SECRET-OPTION</options> "
    "<options privpub=public>PUBLIC-OPTION</options> <action privpub=private>SECRET-ACTION</action> "
    "<empty privpub=private> end.</eng></text></SubPara>\n"
    "<SubPara privpub=private><text><eng>SECRET-SUBPARA</eng></text></SubPara>\n"
    "<SubPara privpub=public><text><eng>PUBLIC-SUBPARA</eng></text></SubPara>\n"
    "<SubPara><text><eng>Open b.</eng></text><SubPara privpub=private><text><eng>SECRET-NESTED</eng></text></SubPara>"
    "</SubPara>\n"
    "<SubPara><text><eng>Open c.</eng><eng privpub=private>SECRET-RUN</eng></text>"
    "<text privpub=private><eng>SECRET-TEXT-IN-SUBPARA</eng></text></SubPara>\n"
    "<SpecNote privpub=private><text><eng>SECRET-NOTE-IN-PARA</eng></text></SpecNote>\n"
    "<para privpub=private><title><eng>SECRET-INNER-TITLE</eng></title>"
    "<SubPara><text><eng>SECRET-UNDER-INNER</eng></text></SubPara></para>\n"
    "</para>\n"
    "<para privpub=private><title><eng>SECRET-PARA-TITLE</eng></title>"
    "<SubPara><text><eng>SECRET-PARA-BODY</eng></text></SubPara></para>\n"
    "<SpecNote privpub=private><text><eng>SECRET-NOTE-IN-PART</eng></text></SpecNote>\n"
    "<SpecNote><text><eng>Open note.</eng></text></SpecNote>\n"
    "</general>\n"
    "<products privpub=private><para><title><eng>SECRET-PART-PARA</eng></title>"
    "<SubPara><text><eng>SECRET-PART-BODY</eng></text></SubPara></para></products>\n"
    "<SpecNote privpub=private><text><eng>SECRET-SECTION-NOTE</eng></text></SpecNote>\n"
    "<SpecNote privpub=public><text><eng>PUBLIC-SECTION-NOTE</eng></text></SpecNote>\n"
    "<text privpub=private><eng>SECRET-SECTION-TEXT</eng></text>\n"
    "</sectcon></sect></kvt>\n";

TEST_F(DocumentConversionTest, FilteredCopiesHoldNoTextOfTheOtherPrivacyFromAnywhere) {
    // The third argument is the privacy filter. With 0 nothing is held back; with kPublic or
    // kPrivate the texts carrying the other mark go, while unmarked text stays in both copies, as
    // the first loop shows.
    const std::string everything = convert(kMarked, 0, 0);
    const std::string publicCopy = convert(kMarked, 0, Tag::kPublic);
    const std::string privateCopy = convert(kMarked, 0, Tag::kPrivate);

    for (const char* open : {"OPEN ONE", "Open a", "end.", "Open b.", "Open c.", "Open note."}) {
        EXPECT_TRUE(contains(everything, open)) << open;
        EXPECT_TRUE(contains(publicCopy, open)) << open;
        EXPECT_TRUE(contains(privateCopy, open)) << open;
    }
    // Each private text in kMarked begins with SECRET, so this single search covers all the levels
    // at once. A new private text added there needs the same prefix to be covered.
    EXPECT_FALSE(contains(publicCopy, "SECRET")) << publicCopy;
    EXPECT_FALSE(contains(publicCopy, "[______]"));  // the private fill-in
    EXPECT_FALSE(contains(privateCopy, "PUBLIC")) << privateCopy;
    // Guards against an empty success: if the unfiltered copy did not hold these texts either,
    // their absence from the filtered copies would prove nothing.
    for (const char* marked : {"SECRET-OPTION", "SECRET-ACTION", "SECRET-SUBPARA", "SECRET-NESTED", "SECRET-RUN",
                               "SECRET-NOTE-IN-PART", "SECRET-PARA-TITLE", "SECRET-SECTION-NOTE",
                               "PUBLIC-SUBPARA", "PUBLIC-SECTION-NOTE"}) {
        EXPECT_TRUE(contains(everything, marked)) << marked;
    }
    EXPECT_TRUE(contains(privateCopy, "SECRET-SECTION-NOTE"));
    EXPECT_TRUE(contains(publicCopy, "PUBLIC-SECTION-NOTE"));
    // The caller's options are copied: the counts stay in the parser.
    EXPECT_GT(sgmlParser().options().skipped[12], 0);
}

// ---------------------------------------------------------------- header reads

TEST_F(DocumentConversionTest, HeaderIsReadFromMemoryAndFromFiles) {
    struct Case {
        std::string text;
        const char* number;
        const char* id;
        const char* english;
        // A date may come back changed: 2005-05-17 reads as 2005-06-30 and 2002-12-15 as
        // 2002-12-31, the ends of their quarters, while 1999-12-01 is kept as written.
        const char* date;
    };
    // Enough blanks to push the approval date beyond the stretch of text that a header read
    // examines. The number does not suffer, because it is taken from the id at the root.
    const std::string far = std::string(700, ' ');
    // Written on more than one line, as files are: a file read to its end
    // before the date is looked for yields none.
    const Case cases[] = {
        {std::string(kMaster), "09 21 16", "S092116", "Gypsum Board Assemblies", "2005-06-30"},
        // Front matter before the root is read and dropped.
        {"<front><pubttl>Publication</pubttl><effdt></front>\n" + section("sect id=S1",
                                                                         "<header><no>12345</no></header>",
                                                                         "<aprvldt>2002-12-15</aprvldt>"),
         "12345", "S1", "", "2002-12-31"},
        // Inside a division the section's header counts, not the division's.
        {"<kvt><div id=D09><header><no>09</no><title><eng>FINISHES</eng></title></header>\n"
         "<sect id=S092116><header><no>09 21 16</no><title><eng>Boards</eng></title></header>\n"
         "<sectcon><aprvldt>1999-12-01</aprvldt></sectcon>\n</sect></div></kvt>",
         "09 21 16", "S092116", "Boards", "1999-12-01"},
        // No number: the id without its S; the date too far in.
        {"<sectl2 id=S012345>" + far + "<sectcon><aprvldt>2005-05-17</aprvldt></sectcon></sectl2>", "012345", "", "",
         ""},
        {"<front><pubttl>Only front matter</pubttl></front>", "", "", "", ""},
        {"", "", "", "", ""},
    };
    // One parser serves all cases on purpose. A field that a read failed to reset would carry the
    // value of the case before, and the two last cases expect everything empty.
    SGMLParser& p = sgmlParser();
    TempDir dir;
    for (const Case& c : cases) {
        // Setting a buffer or a file also chooses the mode, and the read that follows has to match
        // it. The same text goes through both ways and must give the same number, title and date.
        p.setInputBuffer(c.text);
        p.readHeaderFromBuffer();
        EXPECT_EQ(p.header().number, c.number) << c.text;
        EXPECT_EQ(p.header().englishTitle, c.english) << c.text;
        EXPECT_EQ(p.header().approvalDate, c.date) << c.text;
        EXPECT_EQ(p.header().id, c.id) << c.text;

        dir.write("s.sgm", c.text);
        p.setInputFile(dir.file("s.sgm"));
        p.readHeaderFromFile(0);
        EXPECT_EQ(p.header().number, c.number) << c.text;
        EXPECT_EQ(p.header().englishTitle, c.english) << c.text;
        EXPECT_EQ(p.header().approvalDate, c.date) << c.text;
    }

    // A missing file reads as no header; an offset starts the read further in.
    p.setInputBuffer(section("sect id=S0", "<header><no>00000</no></header>", ""));
    // Fills the header first, so that the empty number after the missing file shows that the
    // failed read cleared the old values and did not merely leave an untouched header.
    p.readHeaderFromBuffer();
    ASSERT_EQ(p.header().number, "00000");
    p.setInputFile(dir.file("missing.sgm"));
    p.readHeaderFromFile(0);
    EXPECT_EQ(p.header().number, "");
    const std::string first = section("sect id=S1", "<header><no>11111</no></header>", "");
    const std::string second = section("sect id=S2", "<header><no>22222</no></header>", "");
    dir.write("two.sgm", first + second);
    p.setInputFile(dir.file("two.sgm"));
    // The offset counts bytes. The length of the first section is exactly where the second begins,
    // so the read finds 22222 and not 11111.
    p.readHeaderFromFile(static_cast<std::uint32_t>(first.size()));
    EXPECT_EQ(p.header().number, "22222");
    p.readHeaderFromBuffer();  // the wrong mode: nothing
    EXPECT_EQ(p.header().number, "22222");
}

TEST_F(DocumentConversionTest, HeaderToolsReadStructuredSectionsWithoutAnySetUp) {
    TempDir dir;
    dir.write("092116.sgm", kMaster);
    HDRUtils header;
    // The reset and the language come before the read. Language 0 makes slot 2 the English title;
    // slot 3 is the number and slot 5 the date, here again moved to the end of its quarter.
    header.resetHeaderInfo();
    header.language = 0;
    ASSERT_TRUE(header.readSectionHeader(dir.file("092116.sgm")));
    EXPECT_EQ(header.hdrData().text(2), "Gypsum Board Assemblies");
    EXPECT_EQ(header.hdrData().text(3), "09 21 16");
    EXPECT_EQ(header.hdrData().text(5), "2005-06-30");
}

// ---------------------------------------------------------------- filter, log and drivers

TEST_F(DocumentConversionTest, OnlyNumbersThatPassTheFilterProduceOutput) {
    struct Case {
        const char* number;
        bool output;
    };
    const Case cases[] = {
        {"09 21 16", true}, {"A1 23 45", true}, {"5", true}, {"F1 23 45", false}, {"", false},
    };
    for (const Case& c : cases) {
        const std::string header = std::string("<header><no>") + c.number + "</no></header>";
        // The body holds one private paragraph so that the statistics have something to count. The
        // count of 1 is expected for refused numbers as well, which shows that the filter holds
        // back the output but not the reading.
        const std::string text = section("sect", header,
                                         "<general><para privpub=private><title><eng>X</eng></title>"
                                         "<text>x</text></para></general>");
        const std::string out = convert(text);
        EXPECT_EQ(!out.empty(), c.output) << c.number;
        // Refused sections still leave their header and statistics.
        EXPECT_EQ(sgmlParser().header().number, c.number);
        EXPECT_EQ(sgmlParser().stats()[SectionStats::kPart1][StatsKindRecord::kParagraphs].privateCount, 1)
            << c.number;
    }

    // Two sections: both, one after the other.
    const std::string two = section("sect", "<header><no>11 11 11</no></header>", "<general></general>") +
                            section("sect", "<header><no>22 22 22</no></header>", "<general></general>");
    const std::string out = convert(two);
    // A missing second marker would make find return npos, the largest value, and this comparison
    // would still pass. The line after it rules that out; a missing first marker already fails
    // here.
    EXPECT_LT(out.find("A-KVT111111++"), out.find("A-KVT222222++"));
    EXPECT_NE(out.find("A-KVT222222++"), std::string::npos);

    // Without an output buffer the text is read and nothing written.
    SGMLParser& p = sgmlParser();
    p.setInputBuffer(kMaster);
    // Starts at -1 so that the 0 expected afterwards must have been written by the call.
    int written = -1;
    p.parseBufferToText(0, 0, 0, 0, nullptr, written, static_cast<int>(kMaster.size()), ParseOptions{});
    EXPECT_EQ(written, 0);
    EXPECT_EQ(p.header().number, "09 21 16");
}

TEST_F(DocumentConversionTest, RootsAreLoggedAndTheirHeadersCopiedToBound) {
    struct Case {
        std::string text;
        const char* number;
        const char* id;
        const char* logged;
    };
    const std::string longTitle(300, 'T');
    // The header fields are bounded: an 18-digit number is cut to 14 characters and a long id to
    // 11. Without a number in the header, a section takes it from its id, less a leading S:
    // S012345 gives 012345, and X9 stays whole. The id field is then left empty, as it is for a
    // minispec or a division. The blanks before "Process" show the level: 3 for sect, 7 for
    // sectl2, 11 for sectl3.
    const Case cases[] = {
        {section("sect id=S1", "<header><no>  12  </no></header>", ""), "  12 ", "S1",
         "   Process section 'S1', number   12 ..."},
        {section("sectl3 id=S2", "<header><no>01 23 45</no><title><eng>A</eng><fr>B</fr></title></header>", ""),
         "01 23 45", "S2", "           Process section 'S2', number 01 23 45, 'A'..."},
        {section("sectl2 id=S012345", "", ""), "012345", "", "       Process section 'S012345'..."},
        {section("sect id=X9", "", ""), "X9", "", "   Process section 'X9'..."},
        {section("sect id=S0123456789ABCDEF", "<header><no>012345678901234567</no><title><eng>" + longTitle +
                                                  "</eng></title></header>",
                 ""),
         "01234567890123", "S0123456789", nullptr},
        {"<minispec id=MS-01-0001><sectcon></sectcon></minispec>", "-0001", "", "   Process minispec 'MS-01-0001'..."},
        {"<minispec id=M1><header><no>13 34 19</no><title><eng>Metal</eng><fr>Metal F</fr></title></header>"
         "<sectcon></sectcon></minispec>",
         "13 34 19", "", "   Process minispec 'M1', number 13 34 19, 'Metal'..."},
        {"<div id=D09><header><no>09</no><title><eng>FINISHES</eng></title></header></div>", "", "",
         "   Process division 'D09', number '09', 'FINISHES'..."},
    };
    for (const Case& c : cases) {
        // The log grows over the whole test, so without this a line from an earlier case could
        // satisfy the check of a later one.
        log.lines.clear();
        convert(c.text);
        const SectionHeaderFields& h = sgmlParser().header();
        EXPECT_EQ(h.number, c.number) << c.text;
        EXPECT_EQ(h.id, c.id) << c.text;
        EXPECT_LE(h.englishTitle.size(), SectionHeaderFields::kMaxTitle);
        // A null entry means that the case is about the bounds only and its log line is not
        // checked. The first log line is printed on failure, guarded against an empty log.
        if (c.logged) { EXPECT_TRUE(log.contains(c.logged)) << c.text << "\n" << (log.lines.empty() ? "" : log.lines[0]); }
    }
}

// ---------------------------------------------------------------- output styles and files

TEST_F(DocumentConversionTest, SgmlReEmissionReadsBackToTheSameSection) {
    SelectingSink sgml({'u'});
    const std::string rewritten = walk(kMaster, sgml);
    // rfind with position 0 can match only at the very start, so this reads as "starts with". The
    // output begins at the sect element; the kvt root around it is not written.
    EXPECT_EQ(rewritten.rfind("\r\n<sect ID=\"S092116\">", 0), 0u) << rewritten;
    EXPECT_TRUE(contains(rewritten, "pl&acirc;tre"));
    // The closing tag has 7 characters. Line breaks go in front of tags, so none follows the last
    // one.
    EXPECT_EQ(rewritten.substr(rewritten.size() - 7), "</sect>");

    // The two sources are compared by what they convert to, since the rewritten SGML need not
    // match the original byte for byte. English, French and the public copy are each checked, so
    // texts of both languages and the privacy marks have to survive the rewriting.
    EXPECT_EQ(convert(rewritten), convert(kMaster));
    EXPECT_EQ(convert(rewritten, 1), convert(kMaster, 1));
    EXPECT_EQ(convert(rewritten, 0, Tag::kPublic), convert(kMaster, 0, Tag::kPublic));
}

TEST_F(DocumentConversionTest, FlatDumpWritesTheHeaderRecordsAndTheContent) {
    SelectingSink flat({'v'});
    const std::string out = walk(kMaster, flat);
    // A record is a label of 12 characters in brackets, 12 blanks, and then the content, so the
    // content starts at column 24. The number is written closed up here, as 092116, unlike in the
    // legacy text above.
    EXPECT_EQ(out.rfind("[HDR PRJNAM]            Velmoran Regional Master Construction Specification\r\n"
                        "[HDR TITLE ]            Gypsum Board Assemblies\r\n"
                        "[HDR NUMBER]            Section   092116\r\n"
                        "[HDR PAGENO]            Page  1\r\n"
                        "[HDR DATE  ]            2005-05-17\r\n",
                        0),
              0u)
        << out;
    EXPECT_TRUE(contains(out, "[PART      ]            PART 1 - GENERAL"));
    EXPECT_FALSE(contains(out, "SECTN TOPL"));  // only the API dump has the top line
}

TEST_F(DocumentConversionTest, TraceAndSectionFilesStayInTheTraceFolder) {
    TempDir root;
    const std::string folder = root.file("trace");
    // The trace folder sits inside a temporary root, so that the listing of the root further down
    // reveals any file written beside the folder.
    std::filesystem::create_directories(folder);
    outputWriters().setTraceFolder(folder);

    // One piece of each kind that gets a trace file: front matter, a division, a section and back
    // matter. The section number holds a slash and a backslash to test how file names are built.
    const std::string text = "<front><pubttl>P</pubttl></front><div id=D1><header><no>09</no></header></div>" +
                             section("sect id=S1", "<header><no>09/21\\16</no></header>", "<general></general>") +
                             "<bm><glossary>g</glossary></bm>";
    SelectingSink file({'q', 'r'});
    const std::string buffer = walk(text, file, 1);
    EXPECT_EQ(buffer, "");  // the section went into its own file

    // Had the slashes of the number gone into a path unchanged, the files would have landed
    // elsewhere or not opened at all. In the names they become underscores, while the text of the
    // section keeps them.
    EXPECT_EQ(root.names(), std::vector<std::string>{"trace"});
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // A directory iterator returns its entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ES09_21_16.ENG", "PBACK.TRC", "PDIV.TRC", "PFRONT.TRC",
                                               "X09_21_16.TRC"}));
    // Binary mode keeps the zero byte and the line ends exactly as they were written.
    std::ifstream in(folder + "/ES09_21_16.ENG", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str().substr(0, 2), std::string("\0\x03", 2));
    EXPECT_TRUE(contains(s.str(), "A-KVT09/21\\16++"));
    EXPECT_EQ(traceFileName("X", "a/b\\c", ".TRC"), "Xa_b_c.TRC");
}

TEST_F(DocumentConversionTest, ApiDumpGoesToItsFileAndIsShown) {
    TempDir dir;
    outputWriters().setTraceFolder(dir.path());
    // Not passed to anyone, yet it records the call made below: constructing it is what puts it in
    // place, so it must exist before the parse starts.
    RecordingProcessLauncher launcher;
    SGMLParser& p = sgmlParser();
    p.setInputBuffer(kMaster);
    int written = -1;
    // The second argument, 1, asks for the dump. The text goes to a file in the trace folder, so
    // no output buffer is given and the count comes back as 0.
    p.parseBufferToText(0, 1, 0, 0, nullptr, written, static_cast<int>(kMaster.size()), ParseOptions{});
    EXPECT_EQ(written, 0);
    const std::string dump = dir.read("APIWord.txt");
    EXPECT_EQ(dump.rfind("[SECTN TOPL]            A-KVT092116++\r\n[HDR PRJNAM]", 0), 0u) << dump;
    EXPECT_TRUE(contains(dump, "[SPEC NOTE ]"));
    EXPECT_EQ(launcher.calls.size(), 1u);
}

TEST_F(DocumentConversionTest, SectionSummariesGoToTheCallersCollection) {
    struct Collection : SRSummaryCollection {
        // The collection takes over the summary and returns a plain pointer for the parser to fill
        // in further. Since the vector holds unique_ptrs, its growth moves only the pointers, and
        // an address returned earlier stays valid.
        SRSummaryLangPtrs* addSummary(std::unique_ptr<SRSummaryLangPtrs> summary) override {
            entries.push_back(std::move(summary));
            return entries.back().get();
        }
        std::vector<std::unique_ptr<SRSummaryLangPtrs>> entries;
    } owner;
    SelectingSink sgml({'u'});
    // The joined string is a temporary, but it lives until the end of this statement and so
    // outlasts the view that walk() works on.
    walk(std::string(kMaster) + section("sect", "<header><no>01 33 00</no></header>", ""), sgml, 0, &owner);
    ASSERT_EQ(owner.entries.size(), 2u);
    // The key is the number without its blanks.
    EXPECT_EQ(owner.entries[0]->key, "092116");
    EXPECT_EQ(owner.entries[1]->key, "013300");
    EXPECT_TRUE(owner.entries[0]->english && owner.entries[0]->french);
}

TEST_F(DocumentConversionTest, MasterConverterGivesTheStoreTheLegacyText) {
    // An old value that must be replaced by the first call; the last call must likewise empty the
    // result and not leave the earlier text in it.
    std::string result = "stale";
    EXPECT_EQ(convertMasterText(kMaster, 1, 0, Tag::kPublic, result), 0);
    EXPECT_EQ(result, convert(kMaster, 1, Tag::kPublic));
    EXPECT_FALSE(contains(result, "12,7 mm"));  // the private subparagraph
    // An input without a section also returns 0, so a caller learns that there is no text from the
    // empty result and not from the return value.
    EXPECT_EQ(convertMasterText("<kvt></kvt>", 0, 0, 0, result), 0);
    EXPECT_EQ(result, "");
}

TEST_F(DocumentConversionTest, AParagraphOfAMegabyteKeepsEveryWordInOrder) {
    // Words w0 w1 w2 ... over several lines of one subparagraph, past any
    // buffer the reader keeps ready.
    std::string body;
    int words = 0;
    // Runs up to 1,048,576 bytes. The line breaks come after each twelfth word, the first one
    // after w11.
    while (body.size() < (1u << 20)) {
        body += "w" + std::to_string(words++);
        body += (words % 12 == 0) ? "\n" : " ";
    }
    const std::string master = "<kvt>\n<sect id=\"S012345\"><header><no>01 23 45</no>"
                               "<title><eng>Long</eng></title></header>\n<sectcon><general><para><title><eng>"
                               "LONG</eng></title>\n<SubPara><text><eng>" +
                               body + "</eng></text></SubPara></para></general></sectcon></sect></kvt>\n";
    const std::string out = convert(master);
    // Every word appears as a whole word, in order.
    std::string flat;
    // Drops the control byte of each line and puts a blank at both ends, so that a word at the
    // edge of a line is also surrounded by blanks. The min is for empty lines, where substr(1)
    // would throw.
    for (const std::string& line : lines(out)) flat += " " + line.substr(std::min<std::size_t>(1, line.size())) + " ";
    std::size_t at = flat.find("LONG");
    ASSERT_NE(at, std::string::npos);
    for (int i = 0; i < words; ++i) {
        // The blanks on both sides keep w1 from matching the start of w10.
        const std::string word = " w" + std::to_string(i) + " ";
        const std::size_t found = flat.find(word, at);
        ASSERT_NE(found, std::string::npos) << "word " << i << " of " << words;
        // Steps back by one so that the blank after this word can serve as the blank before the
        // next: in " w0 w1 " the next search starts at the blank between them.
        at = found + word.size() - 1;
    }
    EXPECT_FALSE(log.contains("dropped"));
}

TEST_F(DocumentConversionTest, ConvertingADefinitionListLeavesACleanExit) {
    // The program's formatter lives until exit, and the lines of list terms
    // come from a pool of the thread's: a conversion with a definition list
    // and then the program's end must destroy nothing out of order.
    std::string master(kMaster);
    // The list goes in at the end of part 2. The end tag must be present in kMaster, since insert
    // throws when find returns npos.
    master.insert(master.find("</products>"),
                  "<para><title><eng>TERMS</eng><fr>TERMES</fr></title><SubPara><text><eng><DL><DT><eng>Stud</eng>"
                  "</DT><DD><eng>A vertical member.</eng></DD></DL></eng></text></SubPara></para>\n");
    // The block runs in a child process, because it has to end the program for real. std::exit
    // first destroys the objects of the calling thread and then the static ones, which is the
    // order under test. Code 3 means that the text came out wrong; a crash during the destruction
    // is not a normal exit and fails as well.
    EXPECT_EXIT(
        {
            const std::string out = convert(master);
            std::exit(contains(out, "Stud  A vertical member.") ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------- malformed input

TEST_F(DocumentConversionTest, MalformedSectionsAreLoggedAndReadOn) {
    // 3000 p elements that are never closed, to show that depth alone does not bring the reader
    // down.
    const std::string deep = [] {
        std::string s = "<sect id=S012345><header><no>012345</no></header><sectcon><general><para><title>"
                        "<eng>DEEP</eng></title><SubPara><text><eng>";
        for (int i = 0; i < 3000; ++i) s += "<p>";
        s += "bottom";
        return s;
    }();
    static const char raw[] = "<sect id=S012345><header><no>01\0 23 45</no></header><sectcon>\0\x01\xFF<general>";
    // The explicit size keeps the zero bytes inside the text; the 1 taken off is the zero that
    // ends the literal.
    const std::string withNuls(raw, sizeof raw - 1);
    const std::string cases[] = {
        "",
        "<sect id=S1><header><no>01 23 45",
        "<sectcon><general><para><title><eng>T</eng></title></para></general></sectcon>",
        "<sect id=S012345><sectcon><general><para><title><eng>A</title></para></eng></general>"
        "</sectcon></sect><sectcon><foo>x</foo></sectcon>",
        "</sect></sectcon></kvt>text<<>>&&&;;<!-- open",
        withNuls,
        "<sect id=S012345><header><no>01 23 45</no><title><eng>" + std::string(3000, 'W') +
            "</eng></title></header><sectcon><general><para><title><eng>" + std::string(500, 'x') +
            " y</eng></title><SubPara><text><eng>" + std::string(30000, 'z') + "</eng></text></SubPara></para>"
            "</general></sectcon></sect>",
        deep,
        "<sect id=S012345><header><no>012345</no></header><sectcon><general><para><title><eng>X</eng></title>"
        "<para><para><para><para><para><para><para><para><para><para><para><para><title><eng>Y</eng></title>"
        "<SubPara><SubPara><SubPara><SubPara><SubPara><SubPara><SubPara><SubPara><SubPara><SubPara><SubPara>"
        "<text><eng>very deep</eng></text>",
    };
    for (const std::string& text : cases) {
        const std::string out = convert(text);
        // Empty output is acceptable for broken input, but whatever does come out must begin with
        // a ruler like any other section.
        if (!out.empty()) { EXPECT_EQ(out.substr(0, 2), std::string("\0\x03", 2)) << text.substr(0, 80); }
        // The limit is looser than the 72 columns expected of a well-formed master.
        for (const std::string& line : lines(out)) EXPECT_LE(indented(line).size(), 160u);
        // Paragraph definitions opened during a conversion must all be closed again, even when the
        // input ends inside open elements; the formatter is shared, so a leftover would carry over
        // into the next case.
        EXPECT_EQ(formatter().paraDefDepth(), 0) << text.substr(0, 80);
    }
    // The log is not cleared between the cases, so one check after the loop is enough; the unknown
    // tag stands in the fourth case.
    EXPECT_TRUE(log.contains("WARNING: Tag 'foo' not found in the tag array."));
}

}  // namespace
