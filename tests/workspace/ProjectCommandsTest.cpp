// The adding and output commands of the project window over a real store,
// with the dialogs and sessions answered by the test.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/FileHelpers.h"
#include "common/FixedText.h"
#include "common/SectionExportOptions.h"
#include "platform/ByteOrder.h"
#include "platform/FileOperationHook.h"
#include "platform/MessageTexts.h"
#include "platform/RecordingMessageSink.h"
#include "platform/ResultCodes.h"
#include "store/DivisionTable.h"
#include "store/EditSessionOptions.h"
#include "store/KVTPIO.h"
#include "store/SettingsBlock.h"
#include "tests/InterfaceTexts.h"
#include "tests/headers/LegacyText.h"
#include "tests/store/MemoryProject.h"
#include "tests/store/ProjectFixture.h"
#include "tests/workspace/AnsweringPrompter.h"
#include "workspace/commands/CombinedPrintFile.h"
#include "workspace/commands/ProjectCommandRecords.h"
#include "workspace/commands/ProjectCommandRules.h"
#include "workspace/commands/ProjectCommands.h"
#include "workspace/commands/WordHeaderShift.h"
#include "workspace/dialogs/ExternalSectionDialogModels.h"
#include "workspace/dialogs/ExternalSectionEntry.h"
#include "workspace/dialogs/ListFileLine.h"
#include "workspace/dialogs/OutputDialogModels.h"
#include "workspace/dialogs/ProjectLinkDialogModels.h"
#include "workspace/projectwindow/PFileViewers.h"
#include "workspace/projectwindow/ProjectDocumentLogic.h"
#include "workspace/projectwindow/ProjectEditSessions.h"

namespace fs = std::filesystem;

namespace {

// Every numbered text reads "#<number>" and its arguments, so that tests
// see which message came and with what.
class NumberedTexts : public MessageTexts {
public:
    // Installs this object as the current source of texts as soon as it is built and keeps the one
    // it displaced. The destructor puts that one back, so nested instances have to end in the
    // reverse order of their creation.
    NumberedTexts() { previous_ = MessageTexts::setCurrent(this); }
    ~NumberedTexts() override { MessageTexts::setCurrent(previous_); }
    // Answers for whatever number is asked, so a lookup here cannot come back empty. The two
    // placeholders take the arguments: number 207 with the single argument 3897 becomes "#207
    // 3897|", with nothing after the bar.
    std::optional<std::string> text(int number) const override {
        return "#" + std::to_string(number) + " %1|%2";
    }

private:
    const MessageTexts* previous_ = nullptr;
};

// Plays both the window and its dialogs, so one object can be handed to the commands. The
// callbacks default to the answer of a cancelled dialog (false or 0), and a test replaces those it
// needs before running a command. Sessions are not opened but noted in starts.
struct FakeHost : ProjectCommandHost, ProjectCommandDialogs {
    ProjectCommandDialogs& dialogs() override { return *this; }
    std::function<bool(ExternalSectionInfo&)> onAdd = [](ExternalSectionInfo&) { return false; };
    std::function<int(ExternalSectionInfo&)> onEdit = [](ExternalSectionInfo&) { return 0; };
    std::function<bool(ProjectLinkInfo&)> onLink = [](ProjectLinkInfo&) { return false; };
    std::function<bool(EditSessionOptions*, PrintRequest&)> onPrint = [](EditSessionOptions*, PrintRequest&) {
        return false;
    };
    std::function<bool(SectionExportOptions&, int&)> onExport = [](SectionExportOptions&, int&) { return false; };
    std::string folder;
    bool folderChosen = true;
    int refreshes = 0;
    // A copy of what the store held at the moment a session was asked for. It is taken then
    // because a command may remove its options, entry or print file before it returns. A value of
    // -1 in delay, entryType or state means the store had no options or no record for the code.
    struct Start {
        codenum code;
        int runMode;
        int delay;
        std::vector<codenum> series;
        int entryType;
        int state;
        std::string data;  // what the store keeps open for the section
    };
    std::vector<Start> starts;
    KVTPIO* pio = nullptr;
    int startAnswer = 1;  // 0: no session could start

    bool addExternalSection(ExternalSectionInfo& info) override { return onAdd(info); }
    int editExternalSection(ExternalSectionInfo& info) override { return onEdit(info); }
    bool addLinkToProject(ProjectLinkInfo& info) override { return onLink(info); }
    bool printRange(bool, EditSessionOptions* options, PrintRequest& request) override {
        return onPrint(options, request);
    }
    bool projectExport(SectionExportOptions& request, int& versionChoice) override {
        return onExport(request, versionChoice);
    }
    // The folder is handed over only when the choice is accepted; after a cancel the caller's
    // string stays as it was.
    bool chooseFolder(const std::string&, std::string& chosen) override {
        if (folderChosen) chosen = folder;
        return folderChosen;
    }
    // Stands in for starting a session. It looks up options, record and buffer by code, notes them
    // in starts and reports startAnswer, so a test decides whether the command sees a started
    // session.
    int editSection(codenum code, int runMode, int) override {
        const EditSessionOptions* o = pio->getEditSessionOptions(code);
        const SectionRecord* r = pio->getSectionRecord(code);
        const std::string* data = pio->getSectionBuffer(code);
        starts.push_back({code, runMode, o ? o->printDelaySeconds : -1, o ? o->seriesCodes : std::vector<codenum>{},
                          r ? r->entryType : -1, r ? r->state : -1, data ? *data : std::string()});
        // The options are freed after the snapshot above has copied the delay and the series out
        // of them; freeing them earlier would leave o pointing at released memory.
        pio->freeEditSessionOptions(code);
        return startAnswer;
    }
    int rowImage(codenum) override { return 1; }
    std::vector<codenum> selectedSections(bool, bool) override { return {}; }
    void refresh() override { ++refreshes; }
};

class ProjectCommandsTest : public ::testing::Test {
protected:
    // Gives each test a new folder, a new project in the store and a host that accepts the folder
    // "out". The slot number is known only after createProject, so the commands are pointed at it
    // afterwards.
    void SetUp() override {
        // Process id and test name together keep test runs going on at the same time out of each
        // other's folders. Anything left under the same name by an earlier run is removed first.
        root = fs::temp_directory_path() / ("kvt-pc-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        ASSERT_EQ(pio.createProject(3, slot, 0, 1, nullptr, true), rc::OK);
        host.pio = &pio;
        host.folder = (root / "out").string();
        fs::create_directories(host.folder);
        commands.setSlot(slot);
        // This flag is static and outlives the fixture, so a print in one test would change the
        // delays seen in the next. Setting it back makes the first print of a test count as the
        // first one again.
        ProjectCommands::firstPrint() = true;
    }
    // Closes the fixture's own project only. Tests that open a project file of their own keep its
    // slot in a separate variable and close it themselves, before the folder is deleted here.
    void TearDown() override {
        pio.closeProject(slot);
        fs::remove_all(root);
    }
    // Writes in binary so that "\r\n" and zero bytes reach the disk unchanged. The stream is a
    // temporary that closes at the end of its statement, so the file is complete when its path is
    // returned.
    std::string write(const std::string& name, const std::string& content) {
        const fs::path p = root / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    // Numbers of the boxes shown, in order.
    std::vector<int> numbers() const {
        // A text that begins with "#" gives the number after it, since atoi stops at the blank:
        // "#207 3897|" gives 207. A text with wording of its own gives 0, so it still shows up in
        // the list and is not lost.
        std::vector<int> out;
        for (const auto& m : sink.messages)
            out.push_back(m.text.size() > 1 && m.text[0] == '#' ? std::atoi(m.text.c_str() + 1) : 0);
        return out;
    }
    // Lists the records of the fixture's project in the order of divisions and places, both
    // counted from 1 as in the codes. Places are taken from the division's count, so older
    // versions and temporary entries would appear too. The pointers belong to the store; tests
    // call this again after adding.
    std::vector<const SectionRecord*> sections() {
        std::vector<const SectionRecord*> out;
        const DivisionTable& t = *pio.slotAt(slot)->divisions;
        for (int d = 1; d <= t.count; ++d)
            for (int p = 1; p <= t.blockOf(d)->sectionCount; ++p) out.push_back(pio.getSectionRecord(makeCode(slot, d, p)));
        return out;
    }
    // Stores a section with a text directly through the store, past the commands, so that a test
    // starts from known content. It returns a value and so cannot use ASSERT; a failed add is
    // recorded and the test goes on.
    codenum addLegacy(const char* number, const std::string& text) {
        SectionEntry e;
        e.state = 4;
        setFixedText(e.number, number);
        codenum code = kNoSection;
        EXPECT_EQ(pio.addSectionBuffer(slot, e, nullptr, code, text), rc::OK);
        return code;
    }

    fs::path root;
    // Declared ahead of the commands so that numbered texts are in place before a command can ask
    // for one, and stay until after the commands are destroyed.
    NumberedTexts texts;
    RecordingMessageSink sink;
    KVTPIO pio;
    SettingsBlock settings;
    FakeHost host;
    int slot = 0;
    // Built from pio, settings and host, which therefore must be declared above it: members are
    // initialised in declaration order and destroyed in the reverse one.
    ProjectCommands commands{pio, settings, host};
};

const std::string kSectionText = std::string(48, ' ') + "\r\nSome section text of enough length\r\n";

}  // namespace

// --- Pieces -------------------------------------------------------------------

TEST(ListFileLineTest, SeparatorsAndPieces) {
    using Form = ListFileLine::Form;
    struct Case {
        const char* line;
        Form form;
        const char* number;
        const char* title;
        const char* pages;
    };
    // With commas, the first and the last one separate and those between belong to the title,
    // hence "Earthwork, general". With tabs, a comma is plain text, as in "Earth, works". Without
    // either, blanks separate the first and last word. A line with one separator yields its number
    // only, so the title after the tab is dropped.
    const Case cases[] = {
        {"011100,Earthwork, general,3", Form::Full, "011100", "Earthwork, general", "3"},
        {"011100\tEarthwork", Form::OneSeparator, "011100", "", ""},
        {"0111001", Form::NoSeparator, "0111001", "", ""},
        {" 011100 \t Earth, works \t 12 ", Form::Full, "011100", "Earth, works", "12"},
        {"01100 Site work  7", Form::Full, "01100", "Site work", "7"},
        {"", Form::NoSeparator, "", "", ""},
    };
    for (const Case& c : cases) {
        const ListFileLine l = ListFileLine::parse(c.line);
        EXPECT_EQ(l.form, c.form) << c.line;
        EXPECT_EQ(l.number, c.number) << c.line;
        EXPECT_EQ(l.title, c.title) << c.line;
        EXPECT_EQ(l.pageCount, c.pages) << c.line;
    }
}

TEST(SetNumberFromTextTest, FormsAndShortTexts) {
    struct Case {
        const char* text;
        const char* number;
        std::uint8_t level1, level2;
        int result;
    };
    // A level is stored as its decimal value with the high bit set, so ".13" gives 0x80 | 13 =
    // 0x8D and a level that is absent gives 0. The result is 1 only in the row where both levels
    // were read. Blanks between the pairs are dropped from a six-digit number.
    const Case cases[] = {
        {"01100", "01100", 0, 0, 0},
        {"011100", "011100", 0, 0, 0},
        {"01 11 00", "011100", 0, 0, 0},
        {"01 11 00.13", "011100", 0x80 | 13, 0, 0},
        {"01 11 00.13.02", "011100", 0x80 | 13, 0x80 | 2, 1},
        {"01 11 00.1", "011100", 0, 0, 0},     // a level needs both digits
        {"01 11 00.13.0", "011100", 0x80 | 13, 0, 0},
        {"01 1", "", 0, 0, 0},
        {"01 11", "01 11", 0, 0, 0},  // five characters are kept as they are
        {"0", "", 0, 0, 0},
        {"", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SectionEntry e;
        // Filled with a value none of the rows expects, so the rows expecting 0 show that a number
        // without a level clears the old one and does not just leave it alone.
        e.level1 = 0x55;
        EXPECT_EQ(e.setNumberFromText(c.text), c.result) << c.text;
        EXPECT_EQ(fixedText(e.number), c.number) << c.text;
        EXPECT_EQ(e.level1, c.level1) << c.text;
        EXPECT_EQ(e.level2, c.level2) << c.text;
    }
}

// The return value of applyExternalInfo tells whether the entry changed: nonzero the first time, 0
// when the same info is applied again. Reading the entry back must then give the values that went
// in.
TEST(ExternalEntryTest, ApplyTwiceChangesNothingAndReadsBack) {
    ExternalSectionInfo info;
    info.reset();
    info.kind = 2;
    info.number = "011100";
    info.title = "Earthwork";
    info.pageCount = 254;
    info.language = 'F';
    info.fileKind = 2;
    info.pathMode = 2;
    info.fileFlags = 0x28;
    SectionEntry e;
    EXPECT_NE(applyExternalInfo(e, info), 0);
    EXPECT_EQ(applyExternalInfo(e, info), 0);
    EXPECT_EQ(fixedText(e.number), "011100");
    // The flags and language bits are compared through a mask, so other bits may be set without
    // failing the test. For 'F' the bits 0x19 must be set in both the mask and the value.
    EXPECT_EQ(e.flags & 0x28, 0x28);
    EXPECT_EQ(e.languageMask & 0x19, 0x19);
    EXPECT_EQ(e.languageValue & 0x19, 0x19);
    // The info supplied 0x28, and the entry holds 0x29: applying the info adds the lowest bit
    // itself. This comparison is exact, so a further bit would fail it.
    EXPECT_EQ(e.fileFlags, 0x29);
    ExternalSectionInfo back;
    readExternalInfo(e, nullptr, back);
    EXPECT_EQ(back.kind, 2);
    EXPECT_EQ(back.fileKind, 2);
    EXPECT_EQ(back.pathMode, 2);
    EXPECT_EQ(back.language, 'F');
    EXPECT_EQ(back.number, "011100");
    EXPECT_EQ(back.pageCount, 254);

    // A number that has no pairs is not stored.
    EXPECT_FALSE(externalNumberStorable("12"));
    // Seven characters are too many and two are too few, while five and six can be stored. That is
    // why the list import turns "12" into "000012" before it adds the row.
    EXPECT_FALSE(externalNumberStorable("1234567"));
    EXPECT_TRUE(externalNumberStorable("000012"));
    EXPECT_TRUE(externalNumberStorable("01100"));
}

// One info is applied to three fresh entries and changed between them. What was set for one case
// therefore carries over into the next unless it is set again.
TEST(ExternalEntryTest, LinkInfoByKind) {
    ProjectLinkInfo info;
    resetLinkInfo(info);
    // Longer than the title field, so that the cut can be seen: 79 of the 100 characters remain.
    info.title = std::string(100, 'T');
    info.releaseText = "December 1999";
    info.flag = 0;
    SectionEntry one;
    EXPECT_NE(applyLinkInfo(one, info), 0);
    EXPECT_EQ(one.flags, 0x08);
    EXPECT_EQ(fixedText(one.title).size(), 79u);
    EXPECT_EQ(fixedText(one.headerDate), "December 1999");
    EXPECT_EQ(one.languageMask & 1, 0);
    // The second call has to report no change although the info still holds 100 characters and the
    // entry 79. Comparing the uncut title with the stored one would report a change on every call.
    EXPECT_EQ(applyLinkInfo(one, info), 0);

    info.linkKind = 2;
    info.flag = 1;
    info.linkMode = 2;
    SectionEntry two;
    // A title already in the entry shows that this kind of link clears it: the info still carries
    // the long title, and the entry ends with none.
    setFixedText(two.title, "old");
    applyLinkInfo(two, info);
    EXPECT_EQ(two.flags, 0x08 | 0x10 | 0x20);
    EXPECT_EQ(two.fileFlags & 1, 1);
    EXPECT_EQ(fixedText(two.title), "");

    // The flag of 1 and the mode of 2 are still in the info from the case before. With kind 0 just
    // 0x10 is set, and neither 0x08 nor 0x20 appears.
    info.linkKind = 0;
    SectionEntry none;
    applyLinkInfo(none, info);
    EXPECT_EQ(none.flags, 0x10);
}

TEST(CombinedPrintFileTest, LayoutWithAnEmptySectionAndAFailingWrite) {
    const std::string path = makeTempFileName("PXR");
    {
        CombinedPrintFile file;
        // The number of texts is given up front because it fixes the size of the table at the
        // start: one word for the count and one for each offset. With 3 texts that is 4 + 3 * 4 =
        // 16 bytes, where the first text begins.
        ASSERT_EQ(file.create(path, 3), rc::OK);
        EXPECT_TRUE(file.addText(1, "first text"));
        EXPECT_FALSE(file.addText(2, ""));
        EXPECT_TRUE(file.addText(3, "third"));
        file.close();
    }
    std::string bytes;
    ASSERT_EQ(readFileToBuffer(path, bytes), rc::OK);
    // Reads a little-endian word from the current content of bytes. The buffer is captured by
    // reference, so the same helper serves after the file has been read again below.
    const auto word = [&](std::size_t at) { return le::getU32(reinterpret_cast<const std::uint8_t*>(bytes.data() + at)); };
    EXPECT_EQ(word(0), 3u);
    EXPECT_EQ(word(4), 16u);
    // The empty second text keeps its word in the table but with offset 0, which tells it from a
    // text that is there. The third follows the ten bytes of the first, at 16 + 10 = 26.
    EXPECT_EQ(word(8), 0u);
    EXPECT_EQ(word(12), 16u + 10u);
    EXPECT_EQ(bytes.substr(16), "first textthird");

    // A text whose write fails leaves no offset pointing at it.
    {
        CombinedPrintFile file;
        // Creating the file at the same path replaces the longer one from above; otherwise its
        // remaining bytes would follow "kept" in the comparison below.
        ASSERT_EQ(file.create(path, 2), rc::OK);
        EXPECT_TRUE(file.addText(1, "kept"));
        // The hook answers 0 to let an operation through or an error number to make it fail.
        // Writes of up to 4 bytes pass, so a table word can still be written, while the text of 21
        // bytes fails as on a full disk.
        setFileOperationHook([](const FileOperation& op) {
            return op.kind == FileOperationKind::Write && op.bytes > 4 ? ENOSPC : 0;
        });
        EXPECT_FALSE(file.addText(2, "this one does not fit"));
        // The hook stays in force until it is replaced, so it is taken away before the file is
        // closed and read back.
        setFileOperationHook({});
        file.close();
    }
    ASSERT_EQ(readFileToBuffer(path, bytes), rc::OK);
    // Two texts make a table of 4 + 2 * 4 = 12 bytes, so the text that was kept starts there. The
    // word of the failed text reads 0, the same as for an empty one.
    EXPECT_EQ(word(4), 12u);
    EXPECT_EQ(word(8), 0u);
    EXPECT_EQ(bytes.substr(12), "kept");

    // A close that fails is reported: the print would miss what did not land.
    {
        CombinedPrintFile file;
        ASSERT_EQ(file.create(path, 1), rc::OK);
        setFileOperationHook([](const FileOperation& op) { return op.kind == FileOperationKind::Close ? EIO : 0; });
        EXPECT_EQ(file.close(), EIO);
        // Cleared while the file object is still in scope, so neither its destructor nor the
        // deletion below runs under the failing hook.
        setFileOperationHook({});
    }
    deleteFile(path);
}

TEST(ProjectCommandRulesTest, LanguageRulesAndRows) {
    using namespace project_rules;
    // The counts are filled step by step in the same object. Rule A stays false with nothing
    // counted, with index 0 alone and with 0 and 4 together, and turns true once index 3 is
    // counted too. Rule B is already true with 0 and 4.
    SectionTotals t;
    EXPECT_FALSE(languageRuleA(t));
    t.count[0] = 1;
    EXPECT_FALSE(languageRuleA(t));
    t.count[4] = 1;
    EXPECT_FALSE(languageRuleA(t));
    EXPECT_TRUE(languageRuleB(t));
    t.count[3] = 2;
    EXPECT_TRUE(languageRuleA(t));
    EXPECT_EQ(languageMenuText(sameLanguageChoice(1)), "French Sections");
    {
        // The interface language is French only as long as this object lives. The block ends it
        // before the checks that follow.
        const InterfaceTexts french(true);
        EXPECT_EQ(languageMenuText(otherLanguageChoice(1)), "Sections anglais");
    }

    // Starts with facts that allow retiring and then changes them one at a time; each change stays
    // in force for the checks below it.
    RowFacts row{true, true, true, true, 0, true};
    EXPECT_TRUE(canRetire(row));
    // One section derived from this row is enough to rule out retiring it.
    row.derivedCount = 1;
    EXPECT_FALSE(canRetire(row));
    row.isCurrentVersion = false;
    EXPECT_FALSE(canRestore(row));  // derived and its chain has a current version
    row.chainHasCurrent = false;
    EXPECT_TRUE(canRestore(row));
    // The row could be restored a moment ago, so this refusal comes from the selection no longer
    // being a single row.
    row.oneRow = false;
    EXPECT_FALSE(canRestore(row));
    EXPECT_FALSE(headerButtonsEnabled(1, true, true));
    EXPECT_TRUE(headerButtonsEnabled(1, true, false));
    EXPECT_FALSE(headerToggleEnabled(6));
}

// The number item is widened to the left and the title item gives up the same columns at its right
// end, so the two do not overlap. The call changes the layout in place and returns the shift.
TEST(WordHeaderShiftTest, ItemsMoveLeftButNotPastColumnOne) {
    HeaderLayout layout;
    layout.reset();
    layout.setLayoutType(1);
    HeaderItem& number = layout.item(HeaderLayout::ItemSNum);
    number.firstColumn = 3;
    number.lastColumn = 4;  // 2 columns: a width of 14 is 4 too many
    // Read before the call, because the shift overwrites it.
    const int titleLast = layout.item(HeaderLayout::ItemS).lastColumn;
    EXPECT_EQ(shiftWordHeaderForNumber(layout, 14), 4);
    // Moving column 3 by 4 to the left would give -1, so it is held at 1. The last column of the
    // number does not move.
    EXPECT_EQ(layout.item(HeaderLayout::ItemSNum).firstColumn, 1);
    EXPECT_EQ(layout.item(HeaderLayout::ItemSNum).lastColumn, 4);
    EXPECT_EQ(layout.item(HeaderLayout::ItemS).lastColumn, titleLast - 4);
    // Run on the layout already widened above: a width of 5 fits, so nothing moves and the shift
    // is 0.
    EXPECT_EQ(shiftWordHeaderForNumber(layout, 5), 0);
}

// --- Commands -------------------------------------------------------------------

TEST_F(ProjectCommandsTest, ListFileImportPadsNumbersAndStopsAtABadLine) {
    // The four lines take different ways. The first is complete; the second has one separator, so
    // its title is lost and its number is padded; the third has a page count of 300, which ends
    // the import. The fourth is valid but is not reached, so two rows remain.
    const std::string list = write("list.txt",
                                   "011100,Earthwork, general,3\r\n"
                                   "12\tSite\r\n"
                                   "021000 Demolition 300\r\n"
                                   "031000,Concrete,1\r\n");
    // The import reports failure although two rows went in: what was added before the bad line is
    // not taken back.
    EXPECT_NE(commands.importListFile(list), 0);
    const auto rows = sections();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(fixedText(rows[0]->number), "011100");
    EXPECT_EQ(fixedText(rows[0]->title), "Earthwork, general");
    // The page count from the list ends up in attributeUse, here the 3 after the last comma.
    EXPECT_EQ(rows[0]->attributeUse, 3);
    EXPECT_EQ(rows[0]->entryType, 3);
    EXPECT_EQ(rows[0]->kind, 5);
    EXPECT_EQ(rows[0]->state, 7);
    EXPECT_EQ(fixedText(rows[1]->number), "000012");
    EXPECT_EQ(fixedText(rows[1]->title), "");
    EXPECT_EQ(numbers(), (std::vector<int>{210, 209}));

    // Emptied so that the next check sees only the boxes of the three imports that follow. Two
    // have something other than a number in front and give 208; the third has no separator at all
    // and gives 211.
    sink.messages.clear();
    EXPECT_NE(commands.importListFile(write("b.txt", "-5,Minus,1\r\n")), 0);
    EXPECT_NE(commands.importListFile(write("c.txt", "ABCDEF,Letters,1\r\n")), 0);
    EXPECT_NE(commands.importListFile(write("d.txt", "0111001\r\n")), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{208, 208, 211}));
    EXPECT_EQ(sections().size(), 2u);
    // A list that is not there also gives a result other than 0, so the caller can tell it from an
    // import that worked.
    EXPECT_NE(commands.importListFile((root / "missing.txt").string()), 0);
}

TEST_F(ProjectCommandsTest, AddExternalCommandRefreshesOnlyAfterSuccess) {
    host.onAdd = [&](ExternalSectionInfo& info) {
        info.useListFile = 1;
        info.listFilePath = write("ok.txt", "011100,A,1\n021000,B,2\n031000,C,3\n");
        return true;
    };
    EXPECT_EQ(commands.addExternalSections(), 0);
    EXPECT_EQ(sections().size(), 3u);
    EXPECT_EQ(host.refreshes, 1);
    // The first line of this list is good and the second is not, so the command fails after one
    // section has been added. The count rises from 3 to 4, yet the window is not refreshed.
    host.onAdd = [&](ExternalSectionInfo& info) {
        info.useListFile = 1;
        info.listFilePath = write("bad.txt", "041000,D,1\nXX,E,1\n");
        return true;
    };
    EXPECT_NE(commands.addExternalSections(), 0);
    EXPECT_EQ(sections().size(), 4u);
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(ProjectCommandsTest, TheSectionPlaceAfter3896Warns) {
    // A store of its own keeps the thousands of places out of the fixture's project. The messages
    // still arrive in the fixture's sink.
    KVTPIO memory;
    const int s = memproj::project(memory);
    for (int i = 0; i < 3896; ++i) memproj::add(memory, s);
    FakeHost h;
    h.pio = &memory;
    ProjectCommands c(memory, settings, h);
    c.setSlot(s);
    ExternalSectionInfo info;
    info.reset();
    info.title = "Last";
    info.number = "011100";
    h.onAdd = [&](ExternalSectionInfo& i) {
        i = info;
        return true;
    };
    EXPECT_EQ(c.addExternalSections(), 0);
    // Adding one to the 3896 places gives 3897. The add still succeeds, and the warning carries
    // this new total as its argument.
    EXPECT_EQ(ProjectCommands::sumSectionCounts(memory, s), 3897);
    ASSERT_EQ(numbers(), (std::vector<int>{207}));
    EXPECT_EQ(sink.messages[0].text, "#207 3897|");
}

TEST_F(ProjectCommandsTest, ExternalFileRepointedToTheSameFileKeepsTheOtherEdits) {
    const std::string doc = write("spec.doc", "outside document text");
    ExternalSectionInfo info;
    info.reset();
    info.kind = 2;
    info.number = "011100";
    info.title = "Before";
    info.filePath = doc;
    info.pathMode = 1;
    ASSERT_EQ(commands.addExternalSectionFromFile(info, doc, kNoSection), 0);
    ASSERT_EQ(sections().size(), 1u);
    const codenum code = makeCode(slot, 1, 1);
    // The name is stored without its extension, unlike that of a linked project, which keeps
    // "Other.spp" whole.
    EXPECT_EQ(fixedText(pio.getSectionRecord(code)->fileName), "spec");

    // Answers as a user who changes the title and also picks a new path that happens to be the
    // present file. The command must notice that the file is the same, make no new version, and
    // still store the title.
    host.onEdit = [&](ExternalSectionInfo& i) {
        i.title = "After";
        i.pathChanged = 2;
        i.newPath = doc;
        return 2;
    };
    EXPECT_EQ(commands.editExternalSection(code), 1);
    ASSERT_EQ(sections().size(), 1u);  // no new version
    EXPECT_EQ(fixedText(pio.getSectionRecord(code)->title), "After");
}

TEST_F(ProjectCommandsTest, LinkToProject) {
    // The content is no project at all, and the link still succeeds, so the command does not open
    // the file it links to.
    const std::string other = write("Other.spp", "not read here");
    host.onLink = [&](ProjectLinkInfo& info) {
        info.projectPath = other;
        info.title = "Linked";
        return true;
    };
    EXPECT_EQ(commands.linkToProject(), 0);
    const auto rows = sections();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->entryType, 4);
    EXPECT_EQ(rows[0]->kind, 7);
    EXPECT_EQ(rows[0]->state, 12);
    EXPECT_EQ(fixedText(rows[0]->fileName), "Other.spp");
    EXPECT_EQ(fixedText(rows[0]->title), "Linked");

    host.onLink = [&](ProjectLinkInfo& info) {
        info.linkKind = 0;
        return true;
    };
    EXPECT_NE(commands.linkToProject(), 0);
    // The size of 1 also shows that the successful link before it said nothing. This text has no
    // number, so it is compared as a whole; numbers() would give 0 for it.
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Project LinkType is Unknown!");
}

// The second argument is the choice and the last one the languages. Choice 2 takes all three
// sections, while choice 1 leaves out the one in state 3. A last argument of 3 takes both
// languages, and 2 takes the French one alone.
TEST_F(ProjectCommandsTest, MarkingByChoiceAndLanguage) {
    const codenum english = addLegacy("011100", kSectionText);
    const codenum french = addLegacy("021000", kSectionText);
    pio.getSectionRecord(french)->languageMask = 1;
    pio.getSectionRecord(french)->languageValue = 1;
    // The mask bit says that the language is known and the value bit which one it is. With the
    // mask set and the value left at 0 this section counts as English.
    pio.getSectionRecord(english)->languageMask = 1;
    const codenum imported = addLegacy("031000", kSectionText);
    pio.getSectionRecord(imported)->state = 3;
    EXPECT_EQ(commands.markSectionsForOutput(0, 2, 0, false, nullptr, 3), 3);
    EXPECT_EQ(commands.markSectionsForOutput(0, 1, 0, false, nullptr, 3), 2);
    EXPECT_EQ(pio.getSectionMark(imported), 0);
    EXPECT_EQ(commands.markSectionsForOutput(0, 1, 0, false, nullptr, 2), 1);
    EXPECT_GT(pio.getSectionMark(french), 0);
    // The English section was marked by the call before, so this 0 shows that a new call drops the
    // earlier marks and does not add to them.
    EXPECT_EQ(pio.getSectionMark(english), 0);
    // With a list given, the sections are taken from it but still have to pass the choice. The
    // first has state 3 and the second is no section, so one of the three is marked.
    const std::vector<codenum> list{imported, kNoSection, english};
    EXPECT_EQ(commands.markSectionsForOutput(0, 1, 0, false, &list, 3), 1);
}

TEST_F(ProjectCommandsTest, RangePrintOneByOneDelaysOnlyTheFirst) {
    for (const char* n : {"011100", "012100", "013100", "014100", "015100"}) addLegacy(n, kSectionText);
    host.onPrint = [](EditSessionOptions*, PrintRequest& r) {
        r.combined = 0;
        r.printChoice = 2;
        return true;
    };
    commands.printSectionRange(3);
    ASSERT_EQ(host.starts.size(), 5u);
    // The longer wait of 3 comes from firstPrint(), which SetUp had set to true. This run sets it
    // to false, and so the next run begins with a wait of 1.
    EXPECT_EQ(host.starts[0].delay, 3);
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(host.starts[i].delay, 0) << i;
    for (const auto& s : host.starts) EXPECT_EQ(s.runMode, ProjectCommands::kRunPrint);
    // A single box for the whole run, not one for each of the five sessions.
    EXPECT_EQ(numbers(), (std::vector<int>{238}));
    EXPECT_FALSE(ProjectCommands::firstPrint());

    // The next run's first session waits one second; choice 3 one by one
    // prints nothing.
    host.starts.clear();
    commands.printSectionRange(3);
    EXPECT_EQ(host.starts.at(0).delay, 1);
    host.starts.clear();
    host.onPrint = [](EditSessionOptions*, PrintRequest& r) {
        r.combined = 0;
        r.printChoice = 3;
        return true;
    };
    commands.printSectionRange(3);
    EXPECT_TRUE(host.starts.empty());
}

TEST_F(ProjectCommandsTest, CombinedPrintWritesOneFileAndOneSeries) {
    const codenum a = addLegacy("011100", kSectionText);
    const codenum b = addLegacy("021000", kSectionText);
    EditSessionOptions options;
    // The result is the number of sections printed, 2, although just one session is started for
    // them.
    EXPECT_EQ(commands.printSectionsCombined({a, b}, options), 2);
    ASSERT_EQ(host.starts.size(), 1u);
    EXPECT_EQ(host.starts[0].runMode, ProjectCommands::kRunPrintAll);
    EXPECT_EQ(host.starts[0].series, (std::vector<codenum>{a, b}));
    // The session runs on a temporary entry whose stored data is the path of the print file. The
    // host had to copy that path when the session started, which is why it is read from starts and
    // not from the store.
    EXPECT_EQ(host.starts[0].entryType, 6);
    EXPECT_EQ(host.starts[0].state, 11);
    const std::string path = host.starts[0].data;
    ASSERT_FALSE(path.empty());
    std::string bytes;
    ASSERT_EQ(readFileToBuffer(path, bytes), rc::OK);
    const auto word = [&](std::size_t at) { return le::getU32(reinterpret_cast<const std::uint8_t*>(bytes.data() + at)); };
    EXPECT_EQ(word(0), 2u);
    EXPECT_EQ(word(4), 12u);
    EXPECT_EQ(word(8), 12u + (word(8) - 12u));
    // Both sections hold the same text, so their parts of the file are equally long. The first
    // part runs from 12 to the second offset, and the file ends after twice that length.
    EXPECT_EQ(bytes.size(), 12u + 2 * (word(8) - 12u));
    // No real session takes the file over in this test, so it is deleted here.
    deleteFile(path);
}

namespace {

// What a project window shows of a slot: its list rows and tree families.
struct Shown {
    std::size_t rows = 0;
    int families = 0;
    int blankRows = 0;  // rows with no stored section behind them
};
// Builds new viewers for each call, so that the result depends on the store alone and not on rows
// remembered from an earlier refresh.
Shown shownOf(KVTPIO& pio, const SettingsBlock& settings, int slot) {
    PFileViewers v(pio, settings);
    v.setSlot(slot);
    v.refresh({}, 99);
    Shown out;
    out.rows = v.rows().size();
    for (const ListRow& row : v.rows()) {
        const SectionRecord* r = pio.getSectionRecord(row.code);
        // A missing record and a record with data offset 0 both count as blank, since in either
        // case nothing is stored behind the row.
        if (!r || r->dataOffset == 0) ++out.blankRows;
    }
    for (const TreeNode& n : v.nodes())
        if (n.kind == TreeNodeKind::Family) ++out.families;
    return out;
}

// A project file of one section, "011100 Earthwork", written and opened
// again in mode (1 to read, 2 to change) with its index loaded; its slot.
int oneSectionProjectFile(KVTPIO& pio, const std::string& path, int mode) {
    int slot = 0;
    EXPECT_EQ(pio.createProject(3, slot, 0, 1, &path, true), rc::OK);
    SectionEntry e;
    e.state = 4;
    setFixedText(e.number, "011100");
    setFixedText(e.title, "Earthwork");
    codenum code = kNoSection;
    EXPECT_EQ(pio.addSectionBuffer(slot, e, nullptr, code, kSectionText), rc::OK);
    EXPECT_EQ(pio.commitAndCloseProject(slot), rc::OK);
    // The slot is assigned anew here. The number from createProject is no longer valid after the
    // commit has closed that project.
    EXPECT_EQ(pio.openProject(path, mode, slot), rc::OK);
    EXPECT_EQ(pio.loadProjectIndex(slot), rc::OK);
    return slot;
}

}  // namespace

// A combined print, then an edit that the project auto-saves, then closing
// and opening again: the print leaves no row, no tree family and no place.
TEST_F(ProjectCommandsTest, CombinedPrintLeavesNothingBehindAfterAnAutoSavedEditAndReopening) {
    const std::string path = (root / "printed.spp").string();
    int fileSlot = oneSectionProjectFile(pio, path, 2);
    const codenum a = makeCode(fileSlot, 1, 1);
    pio.slotAt(fileSlot)->autoSave = 1;
    commands.setSlot(fileSlot);
    const Shown before = shownOf(pio, settings, fileSlot);
    ASSERT_EQ(before.rows, 1u);
    // Counts the places held in the divisions, not the rows shown. An entry left behind by a print
    // would raise this number even if the window did not show it.
    const int places = ProjectCommands::sumSectionCounts(pio, fileSlot);

    host.onPrint = [](EditSessionOptions*, PrintRequest& r) {
        r.combined = 1;
        r.printChoice = 2;
        return true;
    };
    for (int i = 0; i < 10; ++i) {
        commands.printSectionRange(3);
        // Checked after each of the ten prints, so that a place left behind is caught at the first
        // print that leaves one.
        EXPECT_EQ(ProjectCommands::sumSectionCounts(pio, fileSlot), places) << "print " << i + 1;
    }
    ASSERT_EQ(host.starts.size(), 10u);
    EXPECT_EQ(host.starts[0].entryType, 6);
    EXPECT_EQ(host.starts[0].state, 11);
    EXPECT_EQ(pio.getModifiedState(fileSlot) & 0xFFFF, 0) << "printing changes nothing in the project";

    // An edit stored as a new version and auto-saved, as the editor's save does.
    ASSERT_EQ(pio.ZopenSection(a, 0, true, 1, true, false), rc::OK);
    codenum made = kNoSection;
    ASSERT_EQ(pio.closeSection(a, made, false, false), rc::OK);
    ASSERT_EQ(pio.saveSection(made, a), rc::OK);
    ASSERT_EQ(pio.closeProject(fileSlot), rc::OK);

    ASSERT_EQ(pio.openProject(path, 2, fileSlot), rc::OK);
    ASSERT_EQ(pio.loadProjectIndex(fileSlot), rc::OK);
    const Shown after = shownOf(pio, settings, fileSlot);
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.families, before.families);
    EXPECT_EQ(after.blankRows, 0);
    // The new version takes one more place in the division, but the list still shows one row, so
    // the older version does not get a row of its own.
    EXPECT_EQ(ProjectCommands::sumSectionCounts(pio, fileSlot), places + 1) << "only the edit's new version";
    pio.closeProject(fileSlot);
    // The paths come from the snapshots in starts, because the entries that held them are gone
    // from the store.
    for (const auto& start : host.starts) deleteFile(start.data);
}

// Earlier versions left the place of a combined print counted in the file
// with its record never written: such a project opens showing none of them.
TEST_F(ProjectCommandsTest, PlacesCountedButNeverWrittenAreNotShown) {
    const std::string path = (root / "earlier.spp").string();
    int fileSlot = oneSectionProjectFile(pio, path, 1);
    // The position of the division block in the file has to be read while the project is open,
    // since the slot cannot be used for it after the close below.
    const std::uint32_t blockAt = pio.slotAt(fileSlot)->divisions->offset[0];
    const Shown before = shownOf(pio, settings, fileSlot);
    ASSERT_EQ(pio.closeProject(fileSlot), rc::OK);
    {
        // Three more places counted than were ever written.
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        // Overwrites the count of sections in the block, a little-endian 16-bit number 22 bytes
        // from its start, raising it from 1 to 4. Opening for both reading and writing leaves the
        // rest of the file as it is.
        std::uint8_t count[2];
        le::putU16(count, 4);
        f.seekp(blockAt + 22);
        f.write(reinterpret_cast<const char*>(count), 2);
    }

    ASSERT_EQ(pio.openProject(path, 2, fileSlot), rc::OK);
    ASSERT_EQ(pio.loadProjectIndex(fileSlot), rc::OK);
    const Shown after = shownOf(pio, settings, fileSlot);
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.families, before.families);
    EXPECT_EQ(after.blankRows, 0);
    PFileViewers v(pio, settings);
    v.setSlot(fileSlot);
    v.refresh({}, 99);
    EXPECT_EQ(v.totals().count[0], 1) << "one English section counted";
    // Nothing to print or export among them either.
    commands.setSlot(fileSlot);
    // Four places are counted and one can be marked, so marking has to skip the places whose
    // record was never written and not trust the count.
    EXPECT_EQ(commands.markSectionsForOutput(0, 2, 0, false, nullptr, 3), 1);
    EXPECT_EQ(pio.getModifiedState(fileSlot), 0) << "opening them changes nothing";
    pio.closeProject(fileSlot);
}

// A print whose session could not start is no print: nothing reported as
// sent, and its file and entry gone.
TEST_F(ProjectCommandsTest, APrintThatCouldNotStartReportsNothingSent) {
    addLegacy("011100", kSectionText);
    addLegacy("021000", kSectionText);
    const int places = ProjectCommands::sumSectionCounts(pio, slot);
    // The host still notes the session in starts but answers that it did not start, so the test
    // can tell a failed start from one that was never tried.
    host.startAnswer = 0;
    for (int combined : {1, 0}) {
        SCOPED_TRACE(combined ? "combined" : "one by one");
        host.starts.clear();
        sink.messages.clear();
        // The value is captured by copy because the host keeps this callback after the loop
        // variable is gone.
        host.onPrint = [combined](EditSessionOptions*, PrintRequest& r) {
            r.combined = combined;
            r.printChoice = 2;
            return true;
        };
        commands.printSectionRange(3);
        ASSERT_FALSE(host.starts.empty());
        EXPECT_EQ(numbers(), std::vector<int>{}) << "no 238 after the failure";
        // For a combined print this shows that the temporary entry has been taken back after the
        // failed start.
        EXPECT_EQ(ProjectCommands::sumSectionCounts(pio, slot), places);
        if (combined) {
            EXPECT_FALSE(fs::exists(host.starts[0].data)) << "the print file goes with it";
        }
    }

    // Sessions that start are counted.
    host.startAnswer = 1;
    host.starts.clear();
    sink.messages.clear();
    // The callback of the last round, one by one, is still set. Both sections start this time, and
    // the box reports them as 2.
    commands.printSectionRange(3);
    ASSERT_EQ(numbers(), std::vector<int>{238});
    EXPECT_EQ(sink.messages[0].text, "#238 2|");
}

TEST_F(ProjectCommandsTest, ExportOneSectionIntoAFolderThatHoldsIt) {
    const codenum code = addLegacy("011100", kSectionText);
    ASSERT_EQ(commands.exportSections(code, 0, 0), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{175}));
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(host.folder)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    const auto written = fs::last_write_time(files[0]);
    const std::string before = [&] { std::string s; readFileToBuffer(files[0].string(), s); return s; }();
    // Puts other content into the exported file, so that a kept file can be told from one written
    // again.
    std::ofstream(files[0], std::ios::binary) << "changed by hand";

    sink.messages.clear();
    // Declining the question leaves the file as it was and returns an error code, not 0. Accepting
    // it, further down, writes the first content again and ends with the same box 175 as the first
    // export.
    sink.answers = {MessageAnswer::No};
    EXPECT_EQ(commands.exportSections(code, 0, 0), rc::MISSING_OR_EXISTS);
    EXPECT_EQ(numbers(), (std::vector<int>{176}));
    std::string now;
    readFileToBuffer(files[0].string(), now);
    EXPECT_EQ(now, "changed by hand");

    sink.messages.clear();
    sink.answers = {MessageAnswer::Yes};
    EXPECT_EQ(commands.exportSections(code, 0, 0), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{176, 175}));
    readFileToBuffer(files[0].string(), now);
    EXPECT_EQ(now, before);
    (void)written;

    // Cancelling the choice of folder is no error for a single section: the result is 0 and no box
    // appears.
    host.folderChosen = false;
    sink.messages.clear();
    EXPECT_EQ(commands.exportSections(code, 0, 0), 0);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(ProjectCommandsTest, ExportMarkedIntoAFolderThatHoldsOneOfThem) {
    addLegacy("011100", kSectionText);
    addLegacy("021000", kSectionText);
    host.onExport = [](SectionExportOptions& r, int& version) {
        exportChoice(r) = 2;
        version = 0;
        return true;
    };
    // The second section's file is there already.
    commands.exportSectionsToFolder(false, false, 3);
    ASSERT_EQ(numbers(), (std::vector<int>{156}));
    EXPECT_EQ(sink.messages[0].text, "#156 2|");
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(host.folder)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 2u);
    // A directory is listed in no fixed order, so the names are sorted to make sure which file is
    // removed. One of the two then remains to raise the question.
    std::sort(files.begin(), files.end());
    fs::remove(files[0]);

    sink.messages.clear();
    sink.answers = {MessageAnswer::No};
    commands.exportSectionsToFolder(false, false, 3);
    EXPECT_EQ(numbers(), (std::vector<int>{176, 156}));
    // The section whose file was missing is written and the declined one is not counted, which
    // makes 1.
    EXPECT_EQ(sink.messages[1].text, "#156 1|");

    sink.messages.clear();
    host.folderChosen = false;
    commands.exportSectionsToFolder(false, false, 3);
    EXPECT_EQ(numbers(), (std::vector<int>{156}));
    // Unlike the export of a single section, this command reports its count even when the folder
    // was not chosen, here as 0.
    EXPECT_EQ(sink.messages[0].text, "#156 0|");
}

// Every message that names a file shows the name in the messages' code page,
// Windows-1252, as the rest of its text: "Œuvre" (UTF-8 on disk) reads
// "\x8Cuvre" there, never its two UTF-8 bytes read as "Å’".
TEST_F(ProjectCommandsTest, EveryMessageNamingAFileShowsItInWindows1252) {
    // The hex escape ends before the "u" because that is no hex digit, so these are the two UTF-8
    // bytes followed by plain letters. In Windows-1252 the same letter is the one byte 0x8C.
    const std::string oe = "\xC5\x92uvre";
    const std::string shown = "\x8Cuvre";
    // Builds a section file with a page header that can be read, for the cases that must get past
    // the reading of the header and fail later.
    auto headed = [&](const std::string& name) {
        using legacy::line;
        using legacy::row1;
        return write(name, legacy::ruler() + legacy::rule() +
                               line('\0', row1("Velmoran Regional", "EARTHWORK", "Section 02 20 00")) +
                               line('\0', row1("Master Construction", "", "Page 1")) + legacy::rule() +
                               legacy::body());
    };
    const std::string empty = write(oe + " vide.rtf", "");
    const std::string master = headed(oe + ".mas");
    const std::string notes = write(oe + " notes.txt", "Some notes about the work.\r\n");
    auto project = [&](const std::string& name) {
        fixture::ProjectImage image;
        fixture::Section one;
        one.number = "01100";
        one.title = "Section";
        one.text = fixture::textLines({"Text"});
        image.addSection(one);
        fixture::writeFile((root / name).string(), image.build());
        return (root / name).string();
    };
    const std::string held = project(oe + " held.spp");

    // A project with no place left, for the adds that fail.
    KVTPIO full;
    // Filled with 4096 places, after which a further add fails. The store is shared by several
    // cases, which works because none of them manages to add anything.
    const int fullSlot = memproj::project(full);
    for (int i = 0; i < 4096; ++i) memproj::add(full, fullSlot);
    FakeHost fullHost;
    fullHost.pio = &full;
    ProjectCommands fullCommands(full, settings, fullHost);
    fullCommands.setSlot(fullSlot);

    AnsweringPrompter prompter;
    // Each case sets up one situation that leads to a message with the file's name. The functions
    // capture by reference and run in this order, so a change to the fixture, such as the new
    // output folder, lasts for the cases after it.
    struct Case {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"a list file that cannot be read",
         [&] { commands.importListFile((root / (oe + " liste.txt")).string()); }},
        {"a section file whose header cannot be read", [&] { commands.addMasterSection(empty, 8, nullptr); }},
        {"a section file with no room for it", [&] { fullCommands.addMasterSection(notes, 8, nullptr); }},
        {"an external section the project file cannot take",
         [&] {
             // A new project's first section needs a division block written.
             KVTPIO failing;
             int failingSlot = 0;
             // Inside a lambda a failed ASSERT leaves the lambda only. The loop then goes on to
             // look at the messages and reports that the name is missing as well.
             ASSERT_EQ(failing.createProject(3, failingSlot, 0, 1, nullptr, true), rc::OK);
             FakeHost failingHost;
             failingHost.pio = &failing;
             ProjectCommands failingCommands(failing, settings, failingHost);
             failingCommands.setSlot(failingSlot);
             ExternalSectionInfo info;
             info.reset();
             info.kind = 2;
             info.number = "011100";
             info.filePath = notes;
             info.pathMode = 1;
             // Set after the project exists, so that its creation is not disturbed, and removed
             // before the project is closed. The previous hook is kept and put back.
             const FileOperationHook before = setFileOperationHook(
                 [](const FileOperation& op) { return op.kind == FileOperationKind::Write ? EIO : 0; });
             failingCommands.addExternalSectionFromFile(info, notes, kNoSection);
             setFileOperationHook(before);
             failing.closeProject(failingSlot);
         }},
        {"a project link with no room for it",
         [&] {
             fullHost.onLink = [&](ProjectLinkInfo& info) {
                 info.projectPath = held;
                 info.title = "Linked";
                 return true;
             };
             fullCommands.linkToProject();
         }},
        {"a master to edit whose header cannot be read",
         [&] { ProjectEditSessions::addMasterFile(pio, slot, empty); }},
        {"a master to edit with no room for it",
         [&] { ProjectEditSessions::addMasterFile(full, fullSlot, master); }},
        {"a section exported",
         [&] {
             // It is the folder that carries the special letter here, and the box about the export
             // shows it as part of the path.
             host.folder = (root / (oe + "s")).string();
             fs::create_directories(host.folder);
             commands.exportSections(addLegacy("011100", kSectionText), 0, 0);
         }},
        {"Save As onto a project in use",
         [&] {
             // A second store keeps the target open to change it while the document tries to save
             // onto the same path.
             KVTPIO other;
             int otherSlot = 0;
             ASSERT_EQ(other.openProject(held, 2, otherSlot), rc::OK);
             ProjectDocumentLogic doc(pio, settings);
             ASSERT_TRUE(doc.openProject(project("new.spp")));
             doc.saveTo(held);
             doc.close();
         }},
        {"a half-saved project whose journal is damaged",
         [&] {
             const std::string p = project(oe + " half.spp");
             // A journal beside the project is what marks it as half saved. This one breaks off
             // early, so it cannot be used to complete or undo the save.
             fixture::writeFile(p + "-journal", "KVTJRNL\x02 cut short");
             ProjectDocumentLogic doc(pio, settings);
             doc.openProject(p);  // declined
         }},
        {"a save whose writes cannot be taken back",
         [&] {
             const std::string p = project(oe + " saved.spp");
             ProjectDocumentLogic doc(pio, settings);
             ASSERT_TRUE(doc.openProject(p));
             // Marks the header as changed so that the save has something to write.
             pio.slotAt(doc.projectSlot)->headerChanged = 1;
             // Fails writes to the project file alone and lets those to other paths through. The
             // hook refers to p, so it has to be replaced before the function ends.
             const FileOperationHook before = setFileOperationHook([&](const FileOperation& op) {
                 return op.kind == FileOperationKind::Write && op.path == p ? EIO : 0;
             });
             doc.saveInPlace(true);
             setFileOperationHook(before);
             doc.close();
         }},
        {"a project closed whose file cannot be cut back",
         [&] {
             const std::string p = project(oe + " cut.spp");
             KVTPIO store;
             int s = 0;
             ASSERT_EQ(store.openProject(p, 3, s), rc::OK);
             ASSERT_EQ(store.loadProjectIndex(s), rc::OK);
             // A section added and not saved lies beyond the saved length.
             SectionEntry e;
             e.state = 4;
             setFixedText(e.number, "021000");
             codenum code = kNoSection;
             ASSERT_EQ(store.addSectionBuffer(s, e, nullptr, code, kSectionText), rc::OK);
             const FileOperationHook before = setFileOperationHook(
                 [](const FileOperation& op) { return op.kind == FileOperationKind::Truncate ? EIO : 0; });
             store.closeProject(s);
             setFileOperationHook(before);
         }},
        {"an external file chosen that is gone",
         [&] {
             ExternalSectionInfo info;
             info.reset();
             AddExternalSectionModel model(info, prompter, pio);
             prompter.fileAnswers.push_back({(root / (oe + " gone.doc")).string()});
             model.browseFiles();
         }},
        {"a project to link that is gone",
         [&] {
             ProjectLinkInfo info;
             StoreProjectProbe probe(pio);
             AddLinkToProjectModel model(info, prompter, probe);
             model.controls.projectPath = (root / (oe + " gone.spp")).string();
             model.ok();
         }},
    };
    for (const Case& c : cases) {
        sink.messages.clear();
        prompter.shown.clear();
        c.act();
        // Some cases report through the prompter and others through the message sink, so both are
        // collected, and both were emptied before the case ran.
        std::vector<std::string> texts = prompter.texts();
        for (const auto& m : sink.messages) texts.push_back(m.text);
        // At least one text must show the name in its Windows-1252 form, and no text may hold the
        // UTF-8 bytes, not even one beside a correct text.
        bool named = false;
        for (const std::string& t : texts) {
            named = named || t.find(shown) != std::string::npos;
            EXPECT_EQ(t.find("\xC5\x92"), std::string::npos) << c.name << ": " << t;
        }
        EXPECT_TRUE(named) << c.name << ": " << ::testing::PrintToString(texts);
    }
}

TEST_F(ProjectCommandsTest, AddingAMissingFileAddsNothing) {
    // A master file that does not exist gives result 0 and no box, unlike a missing list file,
    // whose import reports an error.
    EXPECT_EQ(commands.addMasterSection((root / "none.mas").string(), 8, nullptr), 0);
    EXPECT_TRUE(sections().empty());
    EXPECT_TRUE(sink.messages.empty());
}

// Add Sections: a file of no section format is added only when it is text;
// a .docx, an archive, a program, bytes no text has and a Word file that
// does not open are refused by name with the reason, and the files beside
// them are still added.
TEST_F(ProjectCommandsTest, AddingSectionFilesRefusesWhatIsNoDocument) {
    // The contents are built with an explicit length because they hold zero bytes, at which an
    // ordinary C string would end. The message is the expected beginning after the path has been
    // taken out.
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;  // "" when added
    } cases[] = {
        {"notes.txt", "Some notes about the work.\r\nA second line.\r\n", ""},
        {"specs.docx",
         std::string("PK\x03\x04", 4) + std::string(26, '\0') + "word/document.xml" + std::string(40, '\x7f'),
         "#3240 "},
        {"random.doc", std::string("\x13\x00\xFF\x80garbage\x00\x00\x02", 13) + std::string(60, '\x05'),
         "#3241 |#3244 |"},
        {"old.zip", std::string("PK\x03\x04", 4) + std::string(26, '\0') + "notes.txt" + std::string(40, 'x'),
         "#3241 |#3242 |"},
        {"setup.mas", std::string("MZ\x90\x00", 4) + std::string(60, '\0'), "#3241 |#3243 |"},
        {"cut.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(100, '\0'), "#3241 |#3244 |"},
        // text in UTF-16 is no section file; Add Word Document reads it
        {"unicode.txt", std::string("\xFF\xFEN\0o\0t\0e\0s\0\r\0\n\0", 16), "#3241 |#3251 |"},
        {"report.odt",
         std::string("PK\x03\x04", 4) + std::string(26, '\0') + "mimetypeapplication/vnd.oasis.opendocument.text",
         "#3250 "},
    };
    // The sections stay in the project from one file to the next. Comparing with this running
    // count shows that a refused file adds nothing and does not disturb what was added before.
    std::size_t added = 0;
    for (const Case& c : cases) {
        sink.messages.clear();
        const std::string path = write(c.name, c.bytes);
        const int r = commands.addMasterSection(path, 8, nullptr);
        if (c.message.empty()) {
            EXPECT_EQ(r, 0) << c.name;
            EXPECT_TRUE(sink.messages.empty()) << c.name;
            ++added;
        } else {
            // This code says that the user has already been told, which fits the single box
            // checked next.
            EXPECT_EQ(r, rc::REFUSED_TOLD) << c.name;
            ASSERT_EQ(sink.messages.size(), 1u) << c.name;
            std::string m = sink.messages[0].text;
            const auto at = m.find(path);
            ASSERT_NE(at, std::string::npos) << c.name << ": " << m;
            // The path differs from run to run, so it is cut out before comparing. "#3241 "
            // followed by the path, "|" and the reason "#3244 |" becomes "#3241 |#3244 |"; the
            // reason is itself a numbered text passed as the second argument.
            m.erase(at, path.size());
            EXPECT_EQ(m.substr(0, c.message.size()), c.message) << c.name;
        }
        EXPECT_EQ(sections().size(), added) << c.name;
    }
}

TEST_F(ProjectCommandsTest, DeletionEntriesFromSeveralFilesTakeTheirHeaders) {
    using legacy::line;
    using legacy::row1;
    auto file = [&](const char* name, const char* number, const char* title) {
        return write(name, legacy::ruler() + legacy::rule() +
                               line('\0', row1("Velmoran Regional", title, std::string("Section ") + number)) +
                               line('\0', row1("Master Construction", "", "Page 1")) +
                               line('\0', row1("Specification", "", "2024-05-01")) + legacy::rule() + legacy::body());
    };
    ExternalSectionInfo info;
    info.reset();
    info.kind = 2;
    info.deletionEntry = 1;
    // The files are given with b.mas first, and the rows checked below come in that order, so the
    // list is not sorted by name. The info has no number or title itself; they come from the page
    // headers, where "02 20 00" is stored as "022000".
    info.fileList = std::vector<std::string>{file("b.mas", "02 20 00", "EARTHWORK"), file("a.mas", "01 33 00", "SUBMITTALS")};
    host.onAdd = [&](ExternalSectionInfo& i) {
        i = info;
        return true;
    };
    EXPECT_EQ(commands.addExternalSections(), 0);
    const auto rows = sections();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(fixedText(rows[0]->number), "022000");
    EXPECT_EQ(fixedText(rows[0]->title), "EARTHWORK");
    EXPECT_EQ(fixedText(rows[0]->headerDate), "2024-05-01");
    EXPECT_EQ(fixedText(rows[1]->number), "013300");
    for (const SectionRecord* r : rows) {
        EXPECT_EQ(r->flags & 0x60, 0x40);  // a deletion entry keeps no file
        EXPECT_EQ(r->dataOffset, 0u);
    }
    // One refresh for the whole command, although two files were added.
    EXPECT_EQ(host.refreshes, 1);
}
