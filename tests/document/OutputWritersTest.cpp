/*
 * Checks byte for byte what the output sinks write, by pushing lines, records and events into them
 * as a formatter would and comparing the result. The sinks are built on an OutputWriters, whose
 * target is an open file first, a memory buffer second, and otherwise nothing, in which case lines
 * are dropped. A test therefore calls startBuffer or opens a file before it expects any text.
 * Traces and the API dump need a trace folder as well, and their files are closed before a test
 * reads them back from a temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "document/output/ApiDumpOptions.h"
#include "document/output/ApiDumpSink.h"
#include "document/output/FlatDumpSink.h"
#include "document/output/OutputWriters.h"
#include "document/output/PlainOptions.h"
#include "document/output/SgmlWriterSink.h"
#include "document/output/TextBufferSink.h"
#include "document/output/TraceSink.h"
#include "platform/RecordingProcessLauncher.h"
#include "platform/ResultCodes.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// A directory of its own for one test. Two random numbers in the name keep test runs at the same
// time out of each other's files, and the destructor removes the whole tree.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("kvt-writers-test-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload reports a failed removal instead of throwing, since an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string path() const { return path_.string(); }
    // Binary mode keeps the \r\n pairs and zero bytes that the tests compare. A file that cannot
    // be opened reads as an empty string, so it shows up as a failed comparison and not as an
    // exception.
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    fs::path path_;
};

// One cell per character, all of one attribute. The length comes from the std::string and not from
// a terminator, so a text with a zero byte inside keeps the cells behind it.
std::vector<Cell> cells(const std::string& text, std::uint8_t attr = 0x10) {
    std::vector<Cell> c(text.size());
    packCells(c.data(), text, attr, static_cast<int>(text.size()));
    return c;
}

class WriterTest : public ::testing::Test {
protected:
    // The sink is built from writers, so writers has to stay declared before it: members are
    // initialised in the order of their declaration. Without startBuffer there would be no target
    // and the lines would be lost.
    WriterTest() : sink(writers) { writers.target().startBuffer(); }

    // A formatted line of these cells, as the formatter hands it over.
    std::string write(const std::vector<Cell>& line) {
        // The buffer grows over the whole test. Remembering its size first lets the call return
        // what this one line added.
        const std::size_t before = writers.target().buffer().size();
        sink.formattedLine(0, line, 0, static_cast<int>(line.size()), 1);
        return writers.target().buffer().substr(before);
    }

    OutputWriters writers;
    TextBufferSink sink;
};

// Levels 1 to 9 begin after 16 + 5 * level blanks, and blanks beyond that are written out. So 25
// blanks are level 1 (21) and 4 blanks, and 26 are level 2 with none left. Fewer than 21 stay as
// they are behind a zero byte, and 71 is held at level 9 (61) with 10 blanks over.
TEST_F(WriterTest, LeadingBlanksBecomeTheLevelByte) {
    struct Case {
        int blanks;
        std::string written;
    };
    const Case cases[] = {
        {0, "\x00" "x\r\n"s},
        {20, "\x00"s + std::string(20, ' ') + "x\r\n"},
        {21, "\x01x\r\n"},
        {25, "\x01    x\r\n"},
        {26, "\x02x\r\n"},
        {30, "\x02    x\r\n"},
        {45, "\x05    x\r\n"},
        {61, "\x09x\r\n"},
        {71, "\x09" + std::string(10, ' ') + "x\r\n"},
    };
    // The blank count is streamed into the message, because the written bytes alone hardly show
    // which case failed.
    for (const auto& c : cases) {
        EXPECT_EQ(write(cells(std::string(static_cast<std::size_t>(c.blanks), ' ') + "x")), c.written) << c.blanks;
    }
    // 72 blanks are level 9 at 61 and 11 more, so a line of nothing but blanks goes through the
    // same sum as a lead before text.
    EXPECT_EQ(write(cells(std::string(72, ' '))), "\x09" + std::string(11, ' ') + "\r\n");  // never trimmed
}

TEST_F(WriterTest, UnderlinedCellsGiveAnAttributeLineLevelledOnItsOwn) {
    std::vector<Cell> line = cells(std::string(22, ' ') + "Title" + std::string(18, ' ') + "ab");
    // 22 blanks, 5 letters and 18 blanks put "ab" in cells 45 and 46. Level 5 begins at 41, which
    // leaves 4 blanks, and the attribute line gives its level as a letter counted from '@', here
    // 'E'.
    for (int i = 45; i < 47; ++i) line[static_cast<std::size_t>(i)].attr = 0x90;
    // text at level 1 (22 blanks), marks after 45 blanks: level 5, 4 blanks left
    EXPECT_EQ(write(line), "\x01 Title" + std::string(18, ' ') + "ab\r\n" + "E    __\r\n");

    std::vector<Cell> rule = cells("A-KVT012345++", 0x80);
    const std::vector<Cell> pad(59, Cell{0xB6, 0x80});
    // 13 characters and 59 fillers make 72 cells. The fillers are left out of the text line, but
    // their attribute still counts, so the mark line has all 72 underscores.
    rule.insert(rule.end(), pad.begin(), pad.end());
    EXPECT_EQ(write(rule), "\x00" "A-KVT012345++\r\n@"s + std::string(72, '_') + "\r\n");

    // nothing left of the text after the level: no attribute line
    std::vector<Cell> empty = cells(std::string(26, ' '));
    empty.push_back(Cell{0xB6, 0x80});
    EXPECT_EQ(write(empty), "\x02\r\n");
    empty.insert(empty.begin(), 4, Cell{});  // four blanks of text left: marks follow
    EXPECT_EQ(write(empty), "\x02    \r\nB    _\r\n");
    // Fillers alone leave no text either, so the marks are dropped even though all five cells
    // carry 0x80.
    EXPECT_EQ(write(std::vector<Cell>(5, Cell{0xB6, 0x80})), "\x00\r\n"s);
}

TEST_F(WriterTest, RulerLineStopsAtItsNulAndKeepsItsTrailingBlanks) {
    const unsigned char ruler[] = {3,  33,  33,  54,  32,  54,  59,  64, 69, 74, 79, 84, 89, 94, 99, 104,
                                   104, 104, 104, 104, 104, 33, 33, 32, 33, 32, 33, 32, 35, 33};
    std::string text(reinterpret_cast<const char*>(ruler), sizeof ruler);
    // The 30 ruler bytes, 15 blanks and the zero byte make 46 cells. The zero byte is added as a
    // char, since as part of a literal it would end the string.
    text += std::string(14, ' ') + " " + '\0';
    const std::vector<Cell> line = cells(text);
    ASSERT_EQ(line.size(), 46u);
    const std::string written = write(line);
    // One level byte, 45 characters up to the zero byte, and \r\n make 48.
    EXPECT_EQ(written.size(), 48u);
    EXPECT_EQ(written, "\x00"s + text.substr(0, 45) + "\r\n");
}

// The formatter hands most lines over as their blank lead and their text:
// written as the whole line would be, levels, marks, NUL and fillers alike.
TEST_F(WriterTest, ALineGivenAsBlankLeadAndTextIsWrittenAsTheWholeLine) {
    // Texts that could go wrong when the lead is not given as cells: empty, blanks at both ends, a
    // zero byte inside, and marks that start inside the text or run on over fillers.
    std::vector<std::vector<Cell>> texts = {{}, cells("x"), cells("Title  ab", 0x90), cells("   a b  "),
                                            cells(std::string("ab\0cd", 5)), cells("under", 0x80)};
    std::vector<Cell> marked = cells("Title" + std::string(18, ' ') + "ab");
    for (int i = 2; i < 25; i += 3) marked[static_cast<std::size_t>(i)].attr = 0x90;
    texts.push_back(marked);
    std::vector<Cell> filled = cells("rule", 0x80);
    filled.insert(filled.end(), 30, Cell{0xB6, 0x80});
    texts.push_back(filled);
    std::vector<Cell> nulMarked = cells(std::string("a\0b", 3), 0x80);
    texts.push_back(nulMarked);
    for (const auto& text : texts) {
        // The leads lie on both sides of the level borders, such as 20 and 21 or 25 and 26, and go
        // on past the last level, which begins at 61.
        for (int lead : {0, 1, 5, 20, 21, 25, 26, 45, 51, 63, 64, 65, 70, 100}) {
            std::vector<Cell> whole(static_cast<std::size_t>(lead), Cell{});
            whole.insert(whole.end(), text.begin(), text.end());
            // The line written from whole cells is the yardstick, so a change to both ways at once
            // is not noticed here but in the tests with literal bytes.
            const std::string expected = write(whole);
            // Taken again after the write above, which has itself made the buffer longer.
            const std::size_t before = writers.target().buffer().size();
            EXPECT_TRUE(sink.formattedText(0, lead, text, 1));
            EXPECT_EQ(writers.target().buffer().substr(before), expected) << lead << " + " << text.size();
        }
    }
}

// A table's row lines come as a blank lead and characters of one
// attribute: written as the whole line of cells would be.
TEST_F(WriterTest, ALineGivenAsBlankLeadAndCharactersIsWrittenAsTheWholeLine) {
    const std::string texts[] = {"",
                                 "x",
                                 "   a b  ",
                                 "Title" + std::string(18, ' ') + "ab",
                                 std::string("ab\0cd", 5),
                                 std::string("\0ab", 3),
                                 "rule" + std::string(30, '\xB6'),
                                 std::string(12, '\xB6'),
                                 "  cut \xB6 filler\xB6\xB6  ",
                                 std::string(72, ' ')};
    // 0x10 gives no marks while 0x80 and 0x90 do, so each text is compared both without and with
    // an attribute line.
    for (const std::uint8_t attr : {std::uint8_t{0x10}, std::uint8_t{0x80}, std::uint8_t{0x90}}) {
        for (const std::string& text : texts) {
            for (int lead : {0, 1, 5, 20, 21, 25, 26, 45, 51, 63, 64, 65, 70, 100}) {
                std::vector<Cell> whole(static_cast<std::size_t>(lead), Cell{});
                const std::vector<Cell> chars = cells(text, attr);
                whole.insert(whole.end(), chars.begin(), chars.end());
                const std::string expected = write(whole);
                const std::size_t before = writers.target().buffer().size();
                EXPECT_TRUE(sink.formattedChars(0, lead, text, attr, 1));
                EXPECT_EQ(writers.target().buffer().substr(before), expected)
                    << lead << " + " << text.size() << " attr " << int{attr};
            }
        }
    }
}

TEST_F(WriterTest, LinesAreDroppedWithoutABufferAndGoToAnOpenFileFirst) {
    writers.target().dropBuffer();
    // A dropped line still answers 1, so the caller cannot tell from the result that nothing was
    // kept.
    EXPECT_EQ(sink.formattedLine(0, cells("lost"), 0, 4, 1), 1);
    EXPECT_EQ(writers.target().buffer(), "");

    TempDir dir;
    writers.target().startBuffer();
    // The buffer is running as well, but while the file is open it takes the line. After closeFile
    // the next line lands in the buffer, which holds that line alone.
    ASSERT_EQ(writers.target().openFile(dir.path() + "/ES012345.ENG"), rc::OK);
    write(cells("to the file"));
    writers.target().closeFile();
    write(cells("to the buffer"));
    EXPECT_EQ(dir.read("ES012345.ENG"), "\x00" "to the file\r\n"s);
    EXPECT_EQ(writers.target().buffer(), "\x00" "to the buffer\r\n"s);

    const std::vector<Cell> line = cells("abc");
    sink.formattedLine(0, line, 2, 50, 1);  // a stretch past the line is cut to it
    // Start 2 in "abc" leaves one cell of the 50 asked for. The literal is split after \x00
    // because the c would otherwise be read as another hex digit.
    EXPECT_EQ(writers.target().buffer().substr(writers.target().buffer().size() - 4), "\x00" "c\r\n"s);
}

// The last argument ends the line. With 0 the record stays open, and what follows is added to it
// until a call passes 1: ".1" fills the label field of the first line and "Text" comes after it.
TEST(FlatRecords, OneLinePerItemWithKindAndLabelFields) {
    OutputWriters writers;
    writers.target().startBuffer();
    FlatDumpSink flat(writers);
    const FlatKindRecord para{FlatKindRecord::kPara, 0, 0, 0};
    const FlatKindRecord blank{FlatKindRecord::kBlank, 0, 0, 0};
    const FlatKindRecord entry{FlatKindRecord::kTableEntry, 1, 3, 2};
    const FlatKindRecord head{FlatKindRecord::kTableEntry, 0, 12, 1};
    const FlatKindRecord odd{99, 0, 0, 0};

    flat.flatRecord(&para, ".1", 0);
    flat.flatRecord(nullptr, "Text", 1);
    // For this kind the text goes into the label field, which is 10 wide, so "a long label" is cut
    // to "a long lab".
    flat.flatRecord(&para, "a long label", 0);
    flat.flatRecord(&blank, "more", 0);  // a record is open: no new head
    flat.flatRecord(nullptr, std::nullopt, 1);
    // A table entry builds its label from the record's numbers: 1, 3, 2 gives "BODY  3: 2" and 0,
    // 12, 1 gives "HEAD 12: 1". The first number chooses the word, and the other two are padded to
    // a width of 2 or 3.
    flat.flatRecord(&entry, "cell", 1);
    flat.flatRecord(&head, "h", 1);
    flat.flatRecord(&blank, "alone", 1);
    flat.flatRecord(nullptr, std::nullopt, 1);  // nothing open: nothing written
    // A kind without a name gets an empty kind field, and the empty text still opens and ends a
    // line.
    flat.flatRecord(&odd, "", 1);
    EXPECT_EQ(writers.target().buffer(),
              "[PARA      ][.1        ]Text\r\n"
              "[PARA      ][a long lab]more\r\n"
              "[TBL ENTRY ][BODY  3: 2]cell\r\n"
              "[TBL ENTRY ][HEAD 12: 1]h\r\n"
              "[          ]            alone\r\n"
              "[          ]            \r\n");
}

// Names are padded with blanks to 8 characters, and isEmptyElement is asked with the padded form,
// so "BR" without its blanks would not match.
class FakeTags : public SgmlTagTable {
public:
    // The view points into the strings of the map, so it holds as long as the entry is not
    // changed. An unknown tag gives an empty view.
    std::string_view tagName(int tag) const override {
        const auto it = names.find(tag);
        return it == names.end() ? std::string_view() : std::string_view(it->second);
    }
    bool isEmptyElement(std::string_view name) const override { return name == "BR      "; }
    std::map<int, std::string> names = {{25, "SECT    "}, {38, "PARA    "}, {39, "SUBPARA "}, {46, "TEXT    "},
                                        {57, "SUP     "}, {100, "BR      "}};
};

TEST(SgmlWriter, BlocksOnNewLinesInlinesInTheTextAndNoEndForEmptyElements) {
    OutputWriters writers;
    writers.target().startBuffer();
    FakeTags tags;
    SgmlWriterSink sgml(writers, tags);
    sgml.sgmlEvent(1, 25, "id", "S012345");
    sgml.sgmlEvent(1, 38, std::nullopt, std::nullopt);
    // An attribute without a value is written as it stands, whereas "id" with a value becomes
    // id="S012345".
    sgml.sgmlEvent(1, 39, "privpub=\"public\"", std::nullopt);
    // In text \xB7 comes out as a blank and \xB6 disappears, which gives " Heated to 20". The
    // literal is split because the e would extend the hex escape.
    sgml.sgmlEvent(3, 0, "\xB7Heat\xB6" "ed to 20", std::nullopt);
    sgml.sgmlEvent(1, 57, std::nullopt, std::nullopt);
    sgml.sgmlEvent(3, 0, "o", std::nullopt);
    sgml.sgmlEvent(2, 57, std::nullopt, std::nullopt);  // after text: same line
    sgml.sgmlEvent(1, 52, std::nullopt, std::nullopt);  // ignored altogether
    sgml.sgmlEvent(2, 52, std::nullopt, std::nullopt);
    sgml.sgmlEvent(0, 46, std::nullopt, std::nullopt);  // other events: nothing
    sgml.sgmlEvent(2, 39, std::nullopt, std::nullopt);  // after a tag: new line
    sgml.sgmlEvent(1, 100, std::nullopt, std::nullopt);
    // The end of an empty element writes nothing, so the next end tag follows <br> and begins a
    // new line.
    sgml.sgmlEvent(2, 100, std::nullopt, std::nullopt);
    sgml.sgmlEvent(2, 38, std::nullopt, std::nullopt);
    EXPECT_EQ(writers.target().buffer(),
              "\r\n<sect id=\"S012345\">"
              "\r\n<para>"
              "\r\n<SubPara privpub=\"public\"> Heated to 20<sup>o</sup>"
              "\r\n</SubPara>"
              "\r\n<br>"
              "\r\n</para>");
}

TEST(TraceAndDumpFiles, GoIntoTheTraceFolderOnlyWhenOneIsSet) {
    OutputWriters writers;
    TraceSink trace(writers);
    // Opening without a trace folder answers OK, so callers need no test of their own for whether
    // tracing is on.
    EXPECT_EQ(writers.openTraceFile("PBACK.TRC", false), rc::OK);
    EXPECT_FALSE(writers.traceFileOpen());  // tracing off
    trace.formattedLine(0, cells("dropped"), 0, 7, 1);

    TempDir dir;
    writers.setTraceFolder(dir.path());
    // A name that leads out of the trace folder is refused, and the last check of this test
    // confirms that no such file appeared.
    EXPECT_EQ(writers.openTraceFile("../escape.TRC", false), rc::BAD_ARGUMENT);
    ASSERT_EQ(writers.openTraceFile("PDIV.TRC", false), rc::OK);
    trace.formattedLine(0, cells("   003 Div     div"), 3, 15, 1);
    writers.closeTraceFile();
    // With true the file is continued and not begun anew, which is why the text read back holds
    // both lines.
    ASSERT_EQ(writers.openTraceFile("PDIV.TRC", true), rc::OK);
    // The trace line ends at the zero byte although 10 cells were given, and unlike a buffer line
    // it has no level byte.
    trace.formattedLine(0, cells("second\0cut"s), 0, 10, 1);
    writers.closeTraceFile();
    EXPECT_EQ(dir.read("PDIV.TRC"), "003 Div     div\r\nsecond\r\n");
    EXPECT_FALSE(fs::exists(dir.path() + "/../escape.TRC"));
}

// The dump opens and is shown only when the sink passed in is the ApiDumpSink. The launcher is not
// handed to writers, yet its list of calls is where a start of the viewer appears.
TEST(TraceAndDumpFiles, ApiDumpIsWrittenAndShownOnlyForTheApiDumpSink) {
    RecordingProcessLauncher launcher;
    OutputWriters writers;
    ApiDumpSink api(writers);
    FlatDumpSink flat(writers);
    const FlatKindRecord part{FlatKindRecord::kPart, 0, 0, 0};

    // without a trace folder nothing is written or shown
    EXPECT_EQ(writers.openApiDump(api), rc::OK);
    api.flatRecord(&part, "PART 1", 1);
    EXPECT_EQ(writers.closeApiDump(api), rc::OK);
    EXPECT_TRUE(launcher.calls.empty());

    TempDir dir;
    writers.setTraceFolder(dir.path());
    EXPECT_EQ(writers.openApiDump(flat), rc::OK);  // not the dump sink: nothing opens
    EXPECT_FALSE(writers.target().fileOpen());
    ASSERT_EQ(writers.openApiDump(api), rc::OK);
    EXPECT_TRUE(writers.target().fileOpen());
    api.flatRecord(&part, "PART 1", 1);
    // Closing with another sink answers OK and starts no viewer. The close with the dump sink two
    // lines on is the one that does.
    EXPECT_EQ(writers.closeApiDump(flat), rc::OK);
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_EQ(writers.closeApiDump(api), rc::OK);
    EXPECT_FALSE(writers.target().fileOpen());
    EXPECT_EQ(dir.read("APIWord.txt"), "[PART      ]            PART 1\r\n");
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_TRUE(launcher.calls[0].wait);
    EXPECT_EQ(launcher.calls[0].argv.back(), dir.path() + "/APIWord.txt");

    launcher.setAvailable(false);  // no way to start the viewer: the dump is still written
    // The close answers OK without a viewer too, and the count stays at the 1 from the earlier
    // close.
    ASSERT_EQ(writers.openApiDump(api), rc::OK);
    EXPECT_EQ(writers.closeApiDump(api), rc::OK);
    EXPECT_EQ(launcher.calls.size(), 1u);
}

TEST(OutputCallbacks, EachAnswersItsOwnLetterOnly) {
    OutputWriters writers;
    TextBufferSink text(writers);
    TraceSink trace(writers);
    PlainOptions plain;
    ApiDumpOptions api;
    FlatDumpSink flat(writers);
    struct Case {
        OutputCallback* cb;
        int yes;
    };
    // The 0 for the flat sink lies outside 'n' to 'z', so it has to answer no to each letter
    // tried.
    for (const Case c : {Case{&text, 'r'}, Case{&trace, 't'}, Case{&plain, 'o'}, Case{&api, 'w'}, Case{&flat, 0}}) {
        for (int letter = 'n'; letter <= 'z'; ++letter) EXPECT_EQ(c.cb->queryOption(letter) != 0, letter == c.yes);
    }
}

TEST(RttiClassName, TakesTheNameBetweenThePrefixAndTheFirstAt) {
    EXPECT_EQ(rttiClassName(".?AVTagTop@@"), "TagTop");
    // The name is cut at 24 characters. Only the first AV belongs to the prefix, so the second one
    // stays as the start of the name.
    EXPECT_EQ(rttiClassName(".?AVAVeryLongClassNameBeyondTwentyFour@@"), "AVeryLongClassNameBeyond");
    EXPECT_EQ(rttiClassName(".?AV"), "");
}

}  // namespace
