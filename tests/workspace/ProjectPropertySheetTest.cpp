// The project property sheet's pages and OK, without a display, over
// projects kept in memory (and one with a file for the embedded texts).

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/RecordingMessageSink.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "store/SectionCriteria.h"
#include "store/TransactionState.h"
#include "tests/InterfaceTexts.h"
#include "tests/store/MemoryProject.h"
#include "tests/store/SaveFaults.h"
#include "tests/store/SettingsTestSupport.h"
#include "workspace/propertysheets/ProjectPropertySheetModel.h"
#include "workspace/propertysheets/ProjectSheetHost.h"

namespace fs = std::filesystem;

namespace {

// Plays the window side of the sheet: it returns preset answers and counts notifications. The
// counters are never reset, so a test that compares them uses a fresh host.
struct FakeHost : ProjectSheetHost {
    // At 72 characters per line there is nothing to refit, so tests that expect a refit set
    // another value first.
    int n = 72;
    int headerChanged = 0;
    int headerDocumentsClosed = 0;
    int depth = 0;
    int optionChanges = 0;
    std::optional<std::string> file;
    std::optional<std::string> title;
    int charactersPerLine(int) override { return n; }
    void projectHeaderChanged(int) override { ++headerChanged; }
    void closeHeaderDocument() override { ++headerDocumentsClosed; }
    int numberingDepth() override { return depth; }
    std::optional<std::string> pickTextFile() override { return file; }
    void optionsChanged() override { ++optionChanges; }
    std::optional<std::string> activeProjectTitle() override { return title; }
};

// One project kept in memory, without a file, plus the host and message sink a sheet needs. The
// sink is not handed to the sheet; it has to exist while the sheet runs, and answers are queued in
// it beforehand.
struct Fixture {
    KVTPIO pio;
    int slot = 0;
    FakeHost host;
    RecordingMessageSink messages;

    explicit Fixture(std::uint8_t layoutType = 1) {
        EXPECT_EQ(pio.createProject(3, slot, 0, layoutType, nullptr, false), rc::OK);
        // Margins are held in hundredths, so 25 is shown as 0.25.
        header().margins = {25, 25, 25, 25};
    }
    ProjectHeader& header() { return *pio.slotAt(slot)->header; }
    ProjectSlot& projectSlot() { return *pio.slotAt(slot); }
    // The pages are filled from the header and host when the sheet is built, so set those up
    // before calling this. Letting the sheet go without applyAll amounts to Cancel.
    ProjectPropertySheetModel sheet() { return ProjectPropertySheetModel(pio, slot, host); }
};

// Turns the header into its stored bytes, so one comparison covers all stored fields. The buffer
// starts zeroed, so bytes that writeTo might leave alone compare equal.
std::array<std::uint8_t, ProjectHeader::kSize> bytesOf(const ProjectHeader& h) {
    std::array<std::uint8_t, ProjectHeader::kSize> out{};
    h.writeTo(out.data());
    return out;
}

}  // namespace

TEST(ProjectSheet, OkWithoutChangesWritesNothing) {
    for (std::uint8_t type : {1, 2}) {
        Fixture f(type);
        const codenum c = memproj::add(f.pio, f.slot);
        const SectionRecord before = memproj::rec(f.pio, c);
        // Four bytes, because the terminating zero is copied along. Without this, OK would turn an
        // empty suffix into "000" and count as a change.
        std::memcpy(f.header().contentsNumberSuffix.data(), "000", 4);  // the page shows and stores three digits
        const auto headerBefore = bytesOf(f.header());
        ProjectPropertySheetModel sheet = f.sheet();
        // check returns the text of a problem, or nothing when the pages can be applied.
        ASSERT_FALSE(sheet.check());
        sheet.applyAll();
        // The cast makes a failure print the type as a number; an 8-bit value would be printed as
        // a character.
        EXPECT_EQ(bytesOf(f.header()), headerBefore) << int(type);
        EXPECT_EQ(f.projectSlot().headerChanged, 0);
        EXPECT_TRUE(memproj::rec(f.pio, c) == before);
        EXPECT_FALSE(TransactionState::current().isOpen());
        EXPECT_EQ(f.host.headerChanged, 0);
        EXPECT_TRUE(f.messages.messages.empty());
    }
}

TEST(ProjectSheet, GeneralPageStoresTitleAndLanguage) {
    Fixture f;
    ProjectPropertySheetModel sheet = f.sheet();
    // One character more than is stored, so the last T must be cut off.
    sheet.general.title = std::string(81, 'T');
    sheet.general.language = 1;
    sheet.applyAll();
    EXPECT_EQ(f.header().nameText(), std::string(80, 'T'));
    EXPECT_EQ(f.header().language, 1);
    EXPECT_EQ(f.projectSlot().headerChanged, 1);
    EXPECT_EQ(f.host.headerChanged, 0);  // no refit for title or language
    EXPECT_FALSE(TransactionState::current().isOpen());
}

TEST(ProjectSheet, OverridesResetOnlyOnOk) {
    Fixture f;
    const codenum c = memproj::add(f.pio, f.slot);
    // The reset must clear 0x08 here and 0x04 in auxFlags and leave the other bits alone: 0x89
    // becomes 0x81 and 0x84 becomes 0x80.
    memproj::rec(f.pio, c).format.flags = 0x80 | 0x08 | 0x01;
    memproj::rec(f.pio, c).format.auxFlags = 0x80 | 0x04;
    {
        // The block ends this sheet's life before the next one is built, so arming the reset must
        // leave no trace in the record or in the new sheet.
        ProjectPropertySheetModel sheet = f.sheet();
        f.messages.answers.push_back(MessageAnswer::Ok);
        sheet.general.onResetOverrides();
        EXPECT_TRUE(sheet.general.resetArmed);
        EXPECT_FALSE(sheet.general.resetEnabled);
        // Cancel: the sheet goes without applying.
    }
    EXPECT_EQ(memproj::rec(f.pio, c).format.flags, 0x89);
    EXPECT_EQ(memproj::rec(f.pio, c).format.auxFlags, 0x84);

    ProjectPropertySheetModel sheet = f.sheet();
    // No answer is queued at this point, so the sink's own reply counts as declining.
    sheet.general.onResetOverrides();  // declined (Cancel): not armed
    EXPECT_FALSE(sheet.general.resetArmed);
    f.messages.answers.push_back(MessageAnswer::Ok);
    sheet.general.onResetOverrides();
    sheet.applyAll();
    EXPECT_EQ(memproj::rec(f.pio, c).format.flags, 0x81);
    EXPECT_EQ(memproj::rec(f.pio, c).format.auxFlags, 0x80);
    EXPECT_FALSE(TransactionState::current().isOpen());
}

TEST(ProjectSheet, MarginAndWidthTexts) {
    struct Case { const char* text; long limit; std::optional<long> value; };
    // Digits past the second are cut, not rounded: 0.255 gives 25. But 0.29 must give 29, although
    // 0.29 * 100 is slightly below 29 in binary floating point. The limit itself is allowed:
    // 655.35 gives 65535, while 655.36 gives nothing. A text that is no number gives 0, and a
    // negative or overflowing one gives no value.
    const Case cases[] = {
        {"0.29", 0xFFFF, 29},   {"0.255", 0xFFFF, 25},     {"1.005", 0xFFFF, 100}, {"abc", 0xFFFF, 0},
        {"7.50", 0x7FFF, 750},  {"700", 0x7FFF, std::nullopt}, {"-1", 0xFFFF, std::nullopt},
        {"655.35", 0xFFFF, 65535}, {"655.36", 0xFFFF, std::nullopt}, {"1e400", 0xFFFF, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ProjectPPPageFormat::hundredths(c.text, c.limit), c.value) << c.text;

    Fixture f;
    ProjectPropertySheetModel sheet = f.sheet();
    sheet.pageFormat.margins = {"0.29", "0.255", "1.005", "x"};
    // Each text fails for its own reason: 700 becomes 70000, above 0x7FFF; -1 is negative; 1e400
    // is beyond the range of a double.
    for (const char* bad : {"700", "-1", "1e400"}) {
        sheet.pageFormat.width = bad;
        EXPECT_TRUE(sheet.check()) << bad;
    }
    sheet.pageFormat.width = "6.60";
    // The width is valid by now, so this refusal can come only from the fourth margin.
    sheet.pageFormat.margins[3] = "-0.5";
    EXPECT_TRUE(sheet.check());
    sheet.pageFormat.margins[3] = "x";
    ASSERT_FALSE(sheet.check());
    sheet.applyAll();
    EXPECT_EQ(f.header().margins, (std::array<std::uint16_t, 4>{29, 25, 100, 0}));
    EXPECT_EQ(f.header().defaultFormat.width, 660);
}

// A width or margin the fields can hold is stored, 0 and a text that is no
// number (stored as 0) included; only what would overflow them is refused.
TEST(ProjectSheet, ZeroAndEmptyWidthsAndMarginsAreStored) {
    struct Case { const char* width; const char* margin; bool refused; };
    // The width and margin limits differ: 327.67 is 32767, the largest width, while a margin may
    // go up to 655.35, or 65535. One hundredth more is refused in either field.
    const Case cases[] = {
        {"", "", false},       {"0", "0", false},     {"x", "abc", false},      {"-1", "1", true},
        {"1", "-1", true},     {"327.68", "1", true}, {"1", "655.36", true},    {"327.67", "655.35", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("width \"") + c.width + "\", margin \"" + c.margin + "\"");
        Fixture f;
        ProjectPropertySheetModel sheet = f.sheet();
        sheet.pageFormat.width = c.width;
        sheet.pageFormat.margins = {c.margin, c.margin, c.margin, c.margin};
        const std::optional<std::string> problem = sheet.check();
        EXPECT_EQ(problem.has_value(), c.refused);
        if (c.refused) continue;
        sheet.applyAll();
        // The optional may be read without a test, because refused cases have already left the
        // loop.
        const long w = *ProjectPPPageFormat::hundredths(c.width, 0x7FFF);
        const long m = *ProjectPPPageFormat::hundredths(c.margin, 0xFFFF);
        // Compares the low 15 bits only; the top bit of the field is not part of the width, which
        // is also why its limit is 0x7FFF.
        EXPECT_EQ(f.header().defaultFormat.width & 0x7FFF, w);
        EXPECT_EQ(f.header().margins, (std::array<std::uint16_t, 4>{static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(m),
                                                                    static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(m)}));
    }
}

TEST(ProjectSheet, WiderPageRefitsTheDefaultLayoutOnce) {
    Fixture f;
    f.host.n = 80;
    ProjectPropertySheetModel sheet = f.sheet();
    // The new project's default width is 660 hundredths, the starting point for the change to 750
    // below.
    EXPECT_EQ(sheet.pageFormat.width, "6.60");
    EXPECT_EQ(sheet.pageFormat.note, "Line length is 80 characters.");
    sheet.pageFormat.width = "7.50";
    sheet.applyAll();
    EXPECT_EQ(f.header().defaultFormat.width & 0x7FFF, 750);
    // Fitting the layout to 80 columns makes it the project's own, which customLayout marks. The
    // host is told once for the whole OK, not once for each changed field.
    EXPECT_EQ(f.header().customLayout, 1);
    EXPECT_EQ(f.header().layout.columnCount, 80);
    EXPECT_EQ(f.header().layout.layoutType, 1);
    EXPECT_EQ(f.host.headerChanged, 1);
    EXPECT_FALSE(TransactionState::current().isOpen());
}

TEST(ProjectSheet, LineLengthsTheColumnCountCannotHoldAreNotFitted) {
    // Values on both sides of what can be fitted: nothing positive at one end, and 256, one more
    // than a byte can hold, at the other. The new width is still applied, but the layout stays at
    // 72 columns and the host hears nothing.
    for (int n : {-1, 0, -5, 256, 400}) {
        Fixture f;
        f.host.n = n;
        ProjectPropertySheetModel sheet = f.sheet();
        if (n == -1) {
            // A length of -1 has a note of its own, saying that 72 is used instead.
            EXPECT_EQ(sheet.pageFormat.note, "Line length set to 72 characters.");
        }
        sheet.pageFormat.width = "7.50";
        sheet.applyAll();
        EXPECT_EQ(f.header().customLayout, 0) << n;
        EXPECT_EQ(f.header().layout.columnCount, 72) << n;
        EXPECT_EQ(f.host.headerChanged, 0) << n;
    }
    EXPECT_EQ(ProjectPPPageFormat::lineLengthNote(66), "Line length is 66 characters.");
    // Switches the interface texts for the rest of the test, so the English notes have to be
    // checked before it.
    const InterfaceTexts french(true);
    // The texts use one byte per accented letter, not UTF-8.
    EXPECT_EQ(ProjectPPPageFormat::lineLengthNote(-1), "\xC9tablir longueur de ligne \xE0 72 caract\xE8res.");
    EXPECT_EQ(ProjectPPPageFormat::lineLengthNote(66), "Longueur de ligne 66 caract\xE8res.");
}

TEST(ProjectSheet, FontPage) {
    Fixture f;
    // Any length other than 72 would do; it gives the refit something to change, so that its run
    // shows in headerChanged.
    f.host.n = 70;
    {
        ProjectPropertySheetModel sheet = f.sheet();
        sheet.font.choose("courier new", 11);  // letter case alone
        sheet.applyAll();
        // The stored name keeps its old spelling, since the new one differs in letter case only.
        EXPECT_EQ(f.header().defaultFormat.fontNameText(), "Courier New");
        EXPECT_EQ(f.host.headerChanged, 1);  // reported as a change: the refit ran
    }
    ProjectPropertySheetModel sheet = f.sheet();
    // The name is converted before it is cut. "A Very Long Font Face Name " has 27 characters and
    // the three letters after it take one byte each, which makes 30; as UTF-8 they would take
    // five.
    sheet.font.choose("A Very Long Font Face Name \xC3\xA9t\xC3\xA9 And More", 12);
    EXPECT_EQ(sheet.font.face, "A Very Long Font Face Name \xE9t\xE9");
    EXPECT_EQ(sheet.font.face.size(), 30u);
    // The euro sign has a place in the single-byte code page, 0x80; the Chinese character has none
    // and becomes one question mark, not one for each of its three bytes.
    EXPECT_EQ(ProjectPPFont::faceForField("Sans \xE2\x82\xAC\xE4\xB8\xAD"), "Sans \x80?");
    EXPECT_EQ(sheet.font.sizeText(), " 12");
    sheet.applyAll();
    EXPECT_EQ(f.header().defaultFormat.fontNameText(), "A Very Long Font Face Name \xE9t\xE9");
    EXPECT_EQ(f.header().defaultFormat.fontSize, 12);
}

TEST(ProjectSheet, ParagraphPage) {
    Fixture f;
    ProjectPropertySheetModel sheet = f.sheet();
    ProjectPPParaFormat& p = sheet.paraFormat;
    p.onInitDialog();
    // A format's button is off while the page already shows that format. A new project starts with
    // the KVT indents, so only CSC can be chosen.
    EXPECT_FALSE(p.kvtEnabled);
    EXPECT_TRUE(p.cscEnabled);
    EXPECT_EQ(p.labels.substr(0, 14), "SpecNote\nTitle");
    EXPECT_NE(p.labels.find("\n\t. 9"), std::string::npos);
    p.onCSCFormat();
    // Column texts are padded to two characters with a leading space.
    EXPECT_EQ(p.titleIndent, " 2");
    EXPECT_EQ(p.columns[0], " 5");
    EXPECT_EQ(p.columns[8], "45");
    EXPECT_FALSE(p.cscEnabled);
    EXPECT_TRUE(p.kvtEnabled);
    // Coming back to the page must keep the format just chosen and not read the header again,
    // which still holds the KVT values.
    p.onSetActive();
    EXPECT_FALSE(p.cscEnabled);

    // Returns to the KVT values first, so that the edits below are the only differences.
    p.onKVTFormat();
    p.first[1] = "17";
    p.second[1] = "18";
    p.columns[2] = "300";
    p.justified = true;
    sheet.applyAll();
    const ParaIndents& t = f.header().defaultFormat.indents;
    // 0x12 is the low four bits of 17 and of 18, namely 1 and 2, side by side in one byte.
    EXPECT_EQ(t.levelValues[1], 0x12);
    // The column keeps one byte: 300 - 256 = 44.
    EXPECT_EQ(t.levelColumns[2], 44);
    EXPECT_EQ(t.levelColumns[9], 67);  // levels 10-13 keep the factory columns
    EXPECT_TRUE(f.header().defaultFormat.flags & 0x02);
    EXPECT_TRUE(f.header().defaultFormat.flags & 0x40);
    EXPECT_FALSE(TransactionState::current().isOpen());

    // Recognition looks at levels 1-8 and the first value bytes only.
    ParaIndents kvt;
    kvt.setDefaults();
    // Index 8 is level 9, just outside the levels compared, so neither this column nor the value
    // below changes the result.
    kvt.levelColumns[8] = 99;
    kvt.levelValues[8] = 0x33;
    EXPECT_EQ(ProjectPPParaFormat::recognise(kvt), ProjectPPParaFormat::Format::KVT);
    EXPECT_EQ(ProjectPPParaFormat::recognise(ProjectPPParaFormat::cscFormat()), ProjectPPParaFormat::Format::CSC);
    // Index 7 is level 8, the last one compared, so the same odd value now makes the format
    // unknown.
    kvt.levelColumns[7] = 99;
    EXPECT_EQ(ProjectPPParaFormat::recognise(kvt), ProjectPPParaFormat::Format::Other);
}

TEST(ProjectSheet, OtherHighLevelsAreReplacedOnOk) {
    Fixture f;
    f.header().defaultFormat.indents.levelColumns[9] = 50;  // CSC column of level 10
    ProjectPropertySheetModel sheet = f.sheet();
    sheet.applyAll();
    // OK writes the factory column for level 10 even though nothing was edited on the page. For a
    // header that already holds it, as in OkWithoutChangesWritesNothing, the same step changes
    // nothing.
    EXPECT_EQ(f.header().defaultFormat.indents.levelColumns[9], 67);
    EXPECT_EQ(f.projectSlot().headerChanged, 1);
}

TEST(ProjectSheet, HeaderTypeSwitch) {
    {   // No stored type-2 layout: the default type-2 layout is refitted and kept.
        Fixture f;
        f.host.n = 70;
        ProjectPropertySheetModel sheet = f.sheet();
        // With no layout of its own the project has nothing to reset.
        EXPECT_FALSE(sheet.header.resetEnabled());
        sheet.header.chooseType(2);
        sheet.applyAll();
        EXPECT_EQ(f.header().chosenLayoutType, 2);
        EXPECT_EQ(f.header().customLayout, 1);
        EXPECT_EQ(f.header().layout.layoutType, 2);
        EXPECT_EQ(f.header().layout.columnCount, 70);
        // The header document is closed when the layout type changes, apart from the notice that
        // the header changed.
        EXPECT_EQ(f.host.headerDocumentsClosed, 1);
        EXPECT_EQ(f.host.headerChanged, 1);
    }
    {   // A stored type-2 word becomes the project's own layout; its word is cleared.
        Fixture f;
        HeaderLayout stored;
        stored.reset();
        stored.setLayoutType(2);
        // The word is built from the layout as it stands, so the type has to be set before
        // packing.
        stored.packType2();
        const std::uint32_t word = stored.packedType2;
        // A word of 0 means that no type-2 layout is stored, which would turn this case into the
        // previous one.
        ASSERT_NE(word, 0u);
        f.header().layout.packedType2 = word;
        ProjectPropertySheetModel sheet = f.sheet();
        EXPECT_FALSE(sheet.header.resetEnabled());
        sheet.header.chooseType(2);
        // Choosing type 2 brings in the stored layout, and now there is something to reset.
        EXPECT_TRUE(sheet.header.resetEnabled());
        sheet.applyAll();
        EXPECT_EQ(f.header().customLayout, 1);
        EXPECT_EQ(f.header().layout.layoutType, 2);
        EXPECT_EQ(f.header().layout.packedType2, 0u);
        EXPECT_EQ(f.host.headerChanged, 0);  // 72 characters per line: nothing to fit
    }
}

TEST(ProjectSheet, HeaderResetProposesTheWidthOfSeventyTwoColumns) {
    for (MessageAnswer answer : {MessageAnswer::Ok, MessageAnswer::Cancel}) {
        Fixture f;
        f.header().customLayout = 1;
        f.header().layout.setLayoutType(1);
        // Going from 80 to 72 columns scales the width in proportion: 660 * 72 / 80 = 594, shown
        // as 5.94 in the second message.
        f.header().layout.columnCount = 80;
        const codenum c = memproj::add(f.pio, f.slot);
        memproj::rec(f.pio, c).format.width = 660;
        ProjectPropertySheetModel sheet = f.sheet();
        ASSERT_TRUE(sheet.header.resetEnabled());
        // The answers are used in order: the first confirms the reset, the second replies to the
        // proposed width.
        f.messages.answers = {MessageAnswer::Ok, answer};
        sheet.header.onResetLayout(false);
        EXPECT_FALSE(sheet.header.resetEnabled());
        sheet.applyAll();
        ASSERT_EQ(f.messages.messages.size(), 2u);
        EXPECT_NE(f.messages.messages[0].text.find("KVT"), std::string::npos);
        EXPECT_NE(f.messages.messages[1].text.find("5.94"), std::string::npos);
        if (answer == MessageAnswer::Ok) {
            EXPECT_EQ(f.header().defaultFormat.width & 0x7FFF, 594);
            // Accepting narrows the section along with the project default.
            EXPECT_EQ(memproj::rec(f.pio, c).format.width & 0x7FFF, 594);
            EXPECT_EQ(f.header().customLayout, 0);
        } else {
            // Declining the width also gives up the reset: the project keeps its own layout as
            // well as its 660.
            EXPECT_EQ(f.header().defaultFormat.width & 0x7FFF, 660);
            EXPECT_EQ(f.header().customLayout, 1);
        }
        EXPECT_FALSE(TransactionState::current().isOpen());
    }
    // Without a column count there is nothing to propose: the reset goes on.
    Fixture f;
    f.header().customLayout = 1;
    f.header().layout.setLayoutType(1);
    // With 0 columns no proportion can be worked out, so only the reset question appears and the
    // width stays at 660.
    f.header().layout.columnCount = 0;
    ProjectPropertySheetModel sheet = f.sheet();
    f.messages.answers = {MessageAnswer::Ok};
    sheet.header.onResetLayout(false);
    sheet.applyAll();
    EXPECT_EQ(f.messages.messages.size(), 1u);
    EXPECT_EQ(f.header().customLayout, 0);
    EXPECT_EQ(f.header().defaultFormat.width & 0x7FFF, 660);
}

TEST(ProjectSheet, ContentsNumber) {
    struct Case { const char* typed; const char* stored; };
    // The number is brought to exactly three digits: short entries get zeros in front, longer ones
    // lose their end, and an empty one becomes 000.
    for (const Case& c : {Case{"7", "007"}, Case{"1234", "123"}, Case{"", "000"}, Case{"42", "042"}}) {
        Fixture f;
        ProjectPropertySheetModel sheet = f.sheet();
        sheet.contents.number = c.typed;
        sheet.applyAll();
        EXPECT_STREQ(f.header().contentsNumberSuffix.data(), c.stored) << c.typed;
    }
    Fixture f;
    f.host.depth = 3;
    ProjectPropertySheetModel sheet = f.sheet();
    // With no suffix stored yet, the page proposes one from the host's numbering depth, here 3.
    EXPECT_EQ(sheet.contents.number, "111");
    sheet.contents.switches = {false, true, true, true, false};
    sheet.applyAll();
    EXPECT_STREQ(f.header().contentsNumberSuffix.data(), "111");
    // The three middle switches are on and give the bits 2, 4 and 8, together 0x0E.
    EXPECT_EQ(f.header().contentsOptions, 0x0E);
}

TEST(ProjectSheet, EmbeddedContentsTexts) {
    const fs::path dir = fs::path(KVT_TEST_BINARY_DIR) / "property-sheet-loc";
    // Cleared at the start, so files left by an earlier run cannot affect the counts.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto write = [&](const char* name, const std::string& text) {
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // its path is returned. Binary mode keeps the \r\n as written.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    const std::string topA = write("top-a.txt", "Top text\r\n");
    const std::string topB = write("top-b.txt", "Another top\r\n");
    const std::string empty = write("empty.txt", "");
    // This text of 8001 bytes and the empty one are the two that must be refused.
    const std::string large = write("large.txt", std::string(8001, 'x'));

    KVTPIO pio;
    int slot = 0;
    const std::string project = (dir / "loc.spp").string();
    ASSERT_EQ(pio.createProject(3, slot, 0, 1, &project, true), rc::OK);
    FakeHost host;
    RecordingMessageSink messages;
    SectionCriteria all;
    all.reset();
    all.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    // Counts entries of types 1 and 2 over all divisions, retired ones included. A replaced text
    // therefore raises the count, while a refused or repeated one leaves it alone.
    const auto entries = [&] {
        int n = 0;
        for (int type : {1, 2})
            for (int d = 1; d <= pio.slotAt(slot)->divisions->count; ++d)
                for (int i = 1; i <= pio.slotAt(slot)->divisions->blockOf(d)->sectionCount; ++i)
                    if (pio.slotAt(slot)->divisions->blockOf(d)->record(i).entryType == type) ++n;
        return n;
    };
    // Works like opening the sheet anew, picking a file for the top text and pressing OK. A new
    // sheet for each call means the page must find the current text in the project, not remember
    // it.
    const auto apply = [&](std::optional<std::string> file) {
        ProjectPropertySheetModel sheet(pio, slot, host);
        host.file = file;
        sheet.contents.onPickFile(1, host);
        sheet.applyAll();
        return sheet.contents.top.path;
    };

    apply(topA);
    const codenum first = pio.findSectionByType(slot, 1);
    ASSERT_FALSE(isNoSection(first));
    EXPECT_EQ(entries(), 1);
    {
        ProjectPropertySheetModel sheet(pio, slot, host);
        EXPECT_EQ(sheet.contents.top.path, topA);
    }
    apply(topA);  // the same file again: nothing stored
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(pio.findSectionByType(slot, 1), first);

    // A refusal gives one message and leaves the text already embedded in use.
    for (const std::string& refused : {empty, large}) {
        messages.messages.clear();
        apply(refused);
        EXPECT_EQ(messages.messages.size(), 1u) << refused;
        EXPECT_EQ(entries(), 1);
        EXPECT_EQ(pio.findSectionByType(slot, 1), first);
    }

    apply(topB);
    // A different file adds an entry and retires the old one instead of overwriting it, so there
    // are two entries while the search by type finds only the new one.
    EXPECT_EQ(entries(), 2);
    const codenum second = pio.findSectionByType(slot, 1);
    EXPECT_NE(second, first);
    EXPECT_TRUE(pio.getSectionRecord(first)->retired.isSet());
    std::string text;
    std::size_t length = 0;
    ASSERT_EQ(pio.copySectionText(second, text, length, 100), rc::OK);
    EXPECT_EQ(text, "Another top\r\n");
    EXPECT_FALSE(TransactionState::current().isOpen());
}


using GeneralPageDefaults = SettingsRegistry;

// Buttons 1177 and 1178 write the new-project defaults at once (not on OK)
// and enable each other by what the stored defaults now hold.
TEST_F(GeneralPageDefaults, ButtonsWriteAtOnceAndEnableEachOther) {
    KVTPIO pio;
    SYSIO sysio;
    // Needed before any call that takes a slot number, since SYSIO reads the project's values
    // through this table.
    sysio.setProjectTable(&pio);
    // Starts from the factory defaults, so that what the buttons show does not depend on values
    // stored earlier.
    ASSERT_EQ(sysio.writeProjectDefaults(SYSIO::kFactoryProject), rc::OK);
    int slot = 0;
    ASSERT_EQ(pio.createProject(3, slot, 0, 1, nullptr, false), rc::OK);
    // Makes the project differ from the stored defaults. That enables making it the default, while
    // the factory button stays off because the stored values are still the factory ones.
    pio.slotAt(slot)->header->margins = {40, 40, 40, 40};
    FakeHost host;
    ProjectPropertySheetModel sheet(pio, slot, host);
    sheet.general.onSetActive(sysio);
    EXPECT_TRUE(sheet.general.makeDefaultsEnabled);
    EXPECT_FALSE(sheet.general.factoryDefaultsEnabled);

    messages.answers = {MessageAnswer::Ok};
    sheet.general.onMakeDefaults(sysio);
    EXPECT_FALSE(sheet.general.makeDefaultsEnabled);
    EXPECT_TRUE(sheet.general.factoryDefaultsEnabled);
    EXPECT_TRUE(sysio.projectMatchesDefaults(slot));

    // No answer is queued, so the question counts as declined.
    sheet.general.onFactoryDefaults(sysio);  // declined: nothing changes
    EXPECT_TRUE(sysio.projectMatchesDefaults(slot));
    messages.answers = {MessageAnswer::Ok};
    sheet.general.onFactoryDefaults(sysio);
    EXPECT_FALSE(sheet.general.factoryDefaultsEnabled);
    EXPECT_TRUE(sheet.general.makeDefaultsEnabled);
    EXPECT_TRUE(sysio.projectMatchesDefaults(SYSIO::kFactoryProject));
}


// With auto-save on, a new TOP text is written to the project file at once:
// a write failing at any point leaves the file as it was or as it would be.
TEST(ProjectSheet, AutoSavedContentsTextSurvivesWriteFailures) {
    // A directory of its own, apart from the one used by EmbeddedContentsTexts, so neither test
    // deletes the other's files.
    const fs::path dir = fs::path(KVT_TEST_BINARY_DIR) / "property-sheet-loc-faults";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The seed is written once and then only copied; the runs change the work file, so each starts
    // from the same bytes.
    const std::string seed = (dir / "seed.spp").string();
    const std::string work = (dir / "work.spp").string();
    const std::string first = (dir / "first.txt").string();
    const std::string second = (dir / "second.txt").string();
    std::ofstream(first, std::ios::binary) << "First top\r\n";
    std::ofstream(second, std::ios::binary) << "Second top\r\n";
    RecordingMessageSink messages;
    FakeHost host;
    {
        KVTPIO pio;
        int slot = 0;
        ASSERT_EQ(pio.createProject(3, slot, 0, 1, &seed, true), rc::OK);
        pio.slotAt(slot)->autoSave = 1;
        ProjectPropertySheetModel sheet(pio, slot, host);
        host.file = first;
        sheet.contents.onPickFile(1, host);
        sheet.applyAll();
        // Commits the first text to the seed, so the runs below replace a text instead of adding
        // the first one.
        ASSERT_EQ(pio.commitAndCloseProject(slot), rc::OK);
    }
    // One run replacing the TOP text, failing at operation failAt (0: none).
    const auto run = [&](int failAt) {
        fs::copy_file(seed, work, fs::copy_options::overwrite_existing);
        KVTPIO pio;
        int slot = 0;
        // A project that fails to open reads like a run without a fault and would end the loop
        // below; the check on failurePoints at the end catches that.
        if (pio.openProject(work, 2, slot) != rc::OK || pio.loadProjectIndex(slot) != rc::OK) return false;
        pio.slotAt(slot)->autoSave = 1;
        ProjectPropertySheetModel sheet(pio, slot, host);
        host.file = second;
        sheet.contents.onPickFile(1, host);
        // Created only after opening and loading, so operation 1 is the first one of the save
        // itself.
        savefaults::FaultInjector faults(failAt);
        sheet.contents.saveBuffer(sheet.contents.top, 1);
        // Taken before the project is closed, so that a fault met while closing is not counted as
        // one in the save.
        const bool failed = faults.failed;
        // A failed save may already have released the slot, so it is closed only if the store
        // still knows it.
        if (pio.checkSlot(slot) == rc::OK) pio.closeProject(slot);
        // The transaction state is shared by all runs; one left open by a failed save would carry
        // over into the next.
        TransactionState::current().end(99);
        return failed;
    };
    fs::copy_file(seed, work, fs::copy_options::overwrite_existing);
    const std::string before = savefaults::projectState(work, false);
    run(0);
    const std::string after = savefaults::projectState(work, false);
    // If both states were equal, the comparison in the loop would accept anything and prove
    // nothing.
    ASSERT_NE(before, after);
    int failurePoints = 0;
    // Moves the fault one operation further each time, until a run finishes without reaching it.
    // If the save takes k operations, the loop stops at k + 1 with failurePoints at k; 200 only
    // bounds the search.
    for (int failAt = 1; failAt < 200; ++failAt, ++failurePoints) {
        if (!run(failAt)) break;
        const std::string state = savefaults::projectState(work, false);
        EXPECT_TRUE(state == before || state == after)
            << "failing operation " << failAt << "\n" << savefaults::differences(state, after);
    }
    // Guards against a loop that ended at once and so tested hardly any failures.
    EXPECT_GT(failurePoints, 3);
}
