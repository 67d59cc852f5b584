/*
 * Checks which commands a project row offers, what running them does, how section numbers are laid
 * out for headers, and how old section numbers in text files and projects are replaced. Rule tests
 * turn a row and its section into RowFacts and SectionFacts and pass both to free functions.
 * Command tests run SectionCommands against a store and a FakeHost, which supplies the row,
 * selection and dialog answers beforehand and records the calls that come back. Message boxes go
 * to a RecordingMessageSink, so it has to exist, with its answers queued, before the call that
 * asks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "headers/ReportLines.h"
#include "headers/SqliteDatabase.h"
#include "headers/TextFileRenumbering.h"
#include "platform/FileOperationHook.h"
#include "platform/RecordingMessageSink.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/SectionRef.h"
#include "store/SettingsBlock.h"
#include "store/TransactionState.h"
#include "tests/InterfaceTexts.h"
#include "tests/headers/ProjectOperationsFixture.h"
#include "tests/store/MemoryProject.h"
#include "workspace/commands/SectionCommandRules.h"
#include "workspace/commands/SectionCommands.h"
#include "workspace/projectwindow/SectionDrag.h"
#include "workspace/projectwindow/SectionNumberForHeader.h"

namespace fs = std::filesystem;
using memproj::Fields;
namespace R = SectionCommandRules;

namespace {

// Deletes the folder before creating it again, so files of an earlier run cannot influence a test.
// Two tests using the same name would wipe each other's files.
std::string scratch(const std::string& name) {
    const fs::path dir = fs::path(KVT_TEST_BINARY_DIR) / "section-commands" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// A cross-reference table of our own shape with a few rows.
std::string xrefFixture(const std::string& folder) {
    const std::string path = folder + "/SectXref.mdb";
    std::ofstream(path).close();  // an empty file is an empty database
    SqliteDatabase db;
    EXPECT_EQ(db.open(path, false), 0);
    db.execute("CREATE TABLE Xref (MF_1995 TEXT, MF_2004 TEXT, ETitle_1995 TEXT, FTitle_1995 TEXT, "
               "ETitle_2004 TEXT, FTitle_2004 TEXT, EChange INTEGER, FChange INTEGER)");
    // These two rows are the whole table. A number without a row, such as 04444, gives the "not
    // found" case in the renumbering tests.
    db.execute("INSERT INTO Xref VALUES ('09900', '099100', 'Painting', 'Peinture', 'Painting', 'Peinture', 0, 0)");
    db.execute("INSERT INTO Xref VALUES ('01300', '013300', 'Submittals', 'Documents', 'Submittals', 'Documents', 0, 0)");
    db.close();
    return path;
}

// Opens in binary mode so that "\r\n" line ends are compared byte for byte on each platform.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Links version to master by writing straight into the division state, without a transaction. Both
// sections must already have been added. The link is stored as code12(version), not as the full
// code, and an English version keeps the format flags it was added with.
void derive(KVTPIO& pio, codenum master, codenum version, bool french) {
    DivisionState& st = memproj::state(pio, master);
    st.firstDerived[memproj::at(master)] = code12(version);
    if (french) memproj::rec(pio, version).format.flags = 0x81;
}

// The window's side of the commands, answered by the test.
struct FakeHost : SectionCommandHost, EditSessionPort, OutputCommandPort {
    // Held by reference: the store must outlive the host.
    KVTPIO& pio;
    int slot_;
    // A snapshot taken by the test. It does not follow later changes in the store, so a test
    // assigns it again when it moves to another row.
    RowFacts row;
    // Answer for firstRowImage. The edit test uses 3 for a row drawn as open and 6 for one drawn
    // as not open.
    int image = 6;
    std::vector<codenum> selected;
    std::vector<std::string> status;
    std::vector<codenum> closed;
    std::vector<std::string> edits;
    int refreshes = 0;
    // Without a value the copy dialog counts as cancelled.
    std::optional<Copy2ProjectChoices> copy;
    // Slot handed out as the new project. A test sets it to a project it has already created
    // before it copies.
    int newSlot = 0;
    std::vector<std::pair<int, int>> copiedInto;
    std::vector<std::pair<int, int>> drags;
    std::string reportName;
    std::vector<std::string> reportLines;
    // Handed out by reference through firstPrint, so the command itself clears it after the first
    // print and a test can set it again to start a new run.
    bool first = true;

    FakeHost(KVTPIO& pio, int slot) : pio(pio), slot_(slot) {}
    int slot() const override { return slot_; }
    RowFacts currentRow() override { return row; }
    int firstRowImage(codenum) override { return image; }
    std::vector<codenum> selectedSections() override { return selected; }
    void refresh(bool) override { ++refreshes; }
    void statusText(const std::string& text) override { status.push_back(text); }
    void closeSession(codenum code) override { closed.push_back(code); }
    std::optional<Copy2ProjectChoices> copyOptions() override { return copy; }
    std::optional<int> titlesToUppercase(int) override { return std::nullopt; }
    std::optional<PrintRequest> range;  // the dialog's answer; nothing: Cancel
    // On Cancel neither request nor options is touched. Otherwise the prepared request is copied
    // out, and the delay is filled in when the caller passed options, since that pointer may be
    // null.
    bool printRange(bool, EditSessionOptions* options, PrintRequest& request) override {
        if (!range) return false;
        request = *range;
        // Longer than the 3 seconds a first print waits, so the page range test can tell which of
        // the two delays was kept.
        if (options) options->printDelaySeconds = 5;
        return true;
    }
    std::string textFileToRenumber() override { return {}; }
    void showReport(const ReportLines& report, const std::string& name) override {
        reportName = name;
        reportLines = report.lines;
    }
    int openNewProject() override { return newSlot; }
    void showCopiedInto(int s, int count) override { copiedInto.emplace_back(s, count); }
    void beginDrag(int options, int source) override { drags.emplace_back(options, source); }
    EditSessionPort& sessions() override { return *this; }
    OutputCommandPort& output() override { return *this; }
    // Records the call as code/mode/language. A print of section 12 in mode 4 and language 2 would
    // read "12/4/2".
    int editSection(codenum code, int mode, int language) override {
        edits.push_back(std::to_string(code) + "/" + std::to_string(mode) + "/" + std::to_string(language));
        return 1;
    }
    void editExternalSection(codenum code) override { edits.push_back("external " + std::to_string(code)); }
    void exportSections(codenum, int, int) override {}
    void exportSectionsToFolder(bool, bool, int) override {}
    std::vector<std::string> prints;
    int started = -1;  // how many print sessions start; -1 every one
    // Returns how many sessions started, which the command uses for its closing message. With two
    // codes, started = -1 gives 2, started = 1 gives 1 and started = 0 stands for a complete
    // failure.
    int printSectionsOneByOne(const std::vector<codenum>& codes, const EditSessionOptions&) override {
        prints.push_back("one by one " + std::to_string(codes.size()));
        return started < 0 ? static_cast<int>(codes.size()) : started;
    }
    int printSectionsCombined(const std::vector<codenum>& codes, const EditSessionOptions&) override {
        prints.push_back("combined " + std::to_string(codes.size()));
        return started < 0 ? static_cast<int>(codes.size()) : started;
    }
    void retireSection() override {}
    void restoreSection() override {}
    bool& firstPrint() override { return first; }
};

}  // namespace

// The master's one derived version is French. In an English project Edit stays enabled, because
// the English version does not exist yet; in a French project Edit is off and the other language
// is offered instead. Exactly one of the two commands is enabled in each case.
TEST(SectionCommandRules, EditAndOtherLanguageFollowTheDerivedVersionsLanguage) {
    for (int projectLanguage : {0, 1}) {
        KVTPIO pio;
        const int slot = memproj::project(pio);
        pio.slotAt(slot)->header->language = static_cast<std::uint8_t>(projectLanguage);
        const codenum master = memproj::add(pio, slot, Fields{.kind = 1, .state = 0});
        const codenum french = memproj::add(pio, slot, Fields{.previous = master});
        derive(pio, master, french, true);
        const RowFacts row = RowFacts::ofSection(pio, master, 7, false);
        const SectionFacts s = SectionFacts::read(pio, master);
        ASSERT_EQ(row.derivedCount, 1);
        ASSERT_EQ(s.derivedLanguage, 1);
        EXPECT_EQ(R::edit(row, s), projectLanguage == 0) << projectLanguage;
        EXPECT_EQ(R::editOtherLanguage(row, s), projectLanguage == 1) << projectLanguage;
    }
}

// One section for each kind of row the rules tell apart: plain, flagged 0x04, structured, external
// and retired. Flag 0x04 blocks renumbering but still allows upper-case titles.
TEST(SectionCommandRules, TableOfRowsAndSections) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum plain = memproj::add(pio, slot, Fields{.number = "09900"});
    const codenum flagged = memproj::add(pio, slot, Fields{.flags = 0x04, .number = "09910"});
    const codenum structured = memproj::add(pio, slot, Fields{.kind = 1, .state = 0});
    const codenum external = memproj::add(pio, slot, Fields{.kind = 5, .state = 7, .flags = 0x20});
    const codenum retired = memproj::add(pio, slot, Fields{.retired = true});
    pio.slotAt(slot)->header->projectType = ProjectHeader::kTypeMasterDistribution;
    memproj::rec(pio, external).languageMask = 0x10;  // the value lacks 0x10: not printable

    // Reads both sets of facts at the moment of the call. Later changes to a record do not reach
    // pairs already taken, so they have to be read again.
    const auto facts = [&](codenum c) { return std::make_pair(RowFacts::ofSection(pio, c, 6, false), SectionFacts::read(pio, c)); };
    auto [p, ps] = facts(plain);
    auto [f, fs] = facts(flagged);
    auto [st, sts] = facts(structured);
    auto [ex, exs] = facts(external);
    auto [re, res] = facts(retired);
    EXPECT_TRUE(R::upperCaseTitles(p, ps));
    EXPECT_TRUE(R::renumberSection(p, ps));
    EXPECT_TRUE(R::upperCaseTitles(f, fs));
    EXPECT_FALSE(R::renumberSection(f, fs));
    EXPECT_FALSE(R::upperCaseTitles(st, sts));
    EXPECT_FALSE(R::upperCaseTitles(ex, exs));
    EXPECT_FALSE(R::upperCaseTitles(re, res));
    EXPECT_FALSE(R::edit(st, sts)) << "structured section of a master distribution";
    EXPECT_FALSE(R::editOtherLanguage(st, sts));
    EXPECT_FALSE(R::edit(re, res));
    EXPECT_TRUE(R::print(p, ps).enabled);
    EXPECT_FALSE(R::print(ex, exs).enabled);
    memproj::rec(pio, external).languageValue = 0x10;
    // The section facts are read afresh because exs was taken before languageValue received 0x10.
    // With mask and value both holding 0x10 the external section becomes printable.
    EXPECT_TRUE(R::print(ex, SectionFacts::read(pio, external)).enabled);
    EXPECT_FALSE(R::printFirstPage(ex, exs));
    EXPECT_EQ(R::exportWord(ex, exs).text, "External File");
    EXPECT_FALSE(R::exportEditor(ex, exs).enabled);

    // A copy of the plain row with one field changed, so the refusals below can come from nothing
    // but the multiple selection.
    RowFacts multiple = p;
    multiple.multiple = true;
    EXPECT_FALSE(R::edit(multiple, ps));
    EXPECT_FALSE(R::print(multiple, ps).enabled);

    // An open section can still be edited (its session is closed).
    pio.slotAt(slot)->divisions->stateOf(1)->openBuffer[memproj::at(plain)] = std::string("text");
    // Taken while the buffer is held, with image 2, and so isNotOpen is 0. The section facts in ps
    // can be reused because the record itself has not changed.
    const RowFacts open = RowFacts::ofSection(pio, plain, 2, false);
    EXPECT_EQ(open.isNotOpen, 0);
    EXPECT_TRUE(R::edit(open, ps));
    EXPECT_FALSE(R::upperCaseTitles(open, ps));
    pio.slotAt(slot)->divisions->stateOf(1)->openBuffer[memproj::at(plain)].reset();
}

// Heading rows behave differently by bucket. Bucket 57 greys the popup and refuses editor export
// and print, bucket 0 greys the popup alone, and bucket 9 is an ordinary division with everything
// on. Word export is enabled and Edit disabled for all three.
TEST(SectionCommandRules, DivisionRowsAtBuckets57And0) {
    // A heading has no section behind it, so the rules get default facts and must decide from the
    // row.
    const SectionFacts none;
    struct Case {
        int bucket;
        bool popupGreyed;
        bool editorExport;
        bool print;
    };
    for (const Case c : {Case{57, true, false, false}, Case{0, true, true, true}, Case{9, false, true, true}}) {
        const RowFacts row = RowFacts::ofHeading(c.bucket, 16, true);
        // Required as an output argument; this test looks at the return value alone.
        OutputChoice choice;
        EXPECT_EQ(R::exportPopupGreyed(row, none, 2, choice), c.popupGreyed) << c.bucket;
        EXPECT_EQ(R::exportEditor(row, none).enabled, c.editorExport) << c.bucket;
        EXPECT_EQ(R::print(row, none).enabled, c.print) << c.bucket;
        EXPECT_TRUE(R::exportWord(row, none).enabled);
        EXPECT_FALSE(R::edit(row, none));
    }
    const RowFacts division = RowFacts::ofHeading(9, 16, false);
    EXPECT_EQ(R::print(division, none).text, "Entire Division");
    EXPECT_EQ(R::exportWord(division, none).text, "Division: RTF for Word");
    EXPECT_EQ(R::languageLine(1), "Language: French");
    EXPECT_EQ(R::filterLine(true, 1), "Filter to: Private");
    {
        // The same items read from the French table.
        const InterfaceTexts french(true);
        // Texts are looked up when a rule is called, so the same row now gives French wording. The
        // enclosing braces limit how long the French table is in force.
        EXPECT_EQ(R::print(division, none).text, "Division total");
        EXPECT_EQ(R::exportEditor(division, none).text, "Division : QEL-Edit/Plus");
        EXPECT_EQ(R::languageLine(0), "Langue : anglais");
        // With the first argument false the line reads n/a, although the second argument is the
        // same 1 that gave "Private" above.
        EXPECT_EQ(R::filterLine(false, 1), "Filtrage : n/a");
    }
    EXPECT_FALSE(R::runModeEnabled(32800));
    EXPECT_FALSE(R::runModeEnabled(32802));
    EXPECT_TRUE(R::runModeEnabled(32809));
    // The mode is not a fixed offset from the command id: 32808 gives 11 while the lower 32807
    // gives 12.
    EXPECT_EQ(R::runModeOf(32808), 11);
    EXPECT_EQ(R::runModeOf(32807), 12);
}

// Each row gives a number and a requested mode, then the expected text, column width and mode
// after the call. The mode is both input and output: five digits in mode 2 come back unspaced with
// mode 1, and six digits are spaced but also drop from 2 to 1, while mode 3 is kept.
TEST(SectionNumberForHeader, Rows) {
    struct Case {
        const char* number;
        int mode;
        const char* text;
        // The width need not cover the text. "01 11 31.05" has 11 characters but gets 8 in mode 2
        // and 11 in mode 3; "01 11 00.13.05" has 14 and gets 11 in mode 2.
        int width;
        int modeAfter;
    };
    const Case cases[] = {
        {"01010", 2, "01010", 8, 1},
        {"011100", 2, "01 11 00", 8, 1},
        {"011100", 3, "01 11 00", 8, 3},
        {"01113105", 1, "01113105", 8, 1},
        {"01113105", 2, "01 11 31.05", 8, 2},
        {"01113105", 3, "01 11 31.05", 11, 3},
        {"0111001305", 0, "0111001305", 10, 0},
        {"0111001305", 2, "01 11 00.13.05", 11, 2},
        {"0111001305", 3, "01 11 00.13.05", 14, 3},
        {"01 11 00.13", 2, "01 11 00.13", 11, 2},
        {"0111", 2, "", 8, 2},
    };
    for (const Case& c : cases) {
        // Starts at 0, a width no row expects, so a call that failed to set it would show. This
        // holds for the unusable "0111" too, which gives empty text but still width 8.
        int width = 0;
        // A copy, because the call may change the mode and the table is const.
        int mode = c.mode;
        EXPECT_EQ(formatSectionNumberForHeader(c.number, width, mode), c.text) << c.number << " " << c.mode;
        EXPECT_EQ(width, c.width) << c.number << " " << c.mode;
        EXPECT_EQ(mode, c.modeAfter) << c.number << " " << c.mode;
    }
}

// Converts the first line of a two-line file and checks the text, the backup and the messages. A
// number missing from the table stays as it was, adds one message box and does not stop the rest
// of the line: "See 04444 then 09900" still converts its second number.
TEST(TextFileRenumbering, LinesWithAndWithoutSpacesAndAMissingNumber) {
    const std::string dir = scratch("lines");
    const std::string xref = xrefFixture(dir);
    struct Case {
        const char* input;
        bool spaces;
        const char* expected;
        // Counts numbers, not lines: "See 09900 and 01300." gives 2.
        int converted;
        int boxes;
    };
    const Case cases[] = {
        {"09900 Painting", false, "099100 Painting", 1, 0},
        {"09900 Painting", true, "09 91 00 Painting", 1, 0},
        {"See 09900 and 01300.", true, "See 09 91 00 and 01 33 00.", 2, 0},
        {"See 04444 then 09900", false, "See 04444 then 099100", 1, 1},
        {"No numbers here", false, "No numbers here", 0, 0},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/refs.txt";
        // Each case reuses the same file name, so the old backup is removed to make sure the one
        // checked below comes from this run.
        fs::remove(dir + "/refs.bak");
        std::ofstream(path, std::ios::binary) << c.input << "\r\nsecond line\r\n";
        RecordingMessageSink sink;
        // Answers the first question, whether new numbers get spaces: Yes turns 09900 into "09 91
        // 00", No into "099100".
        sink.answers.push_back(c.spaces ? MessageAnswer::Yes : MessageAnswer::No);
        const TextFileRenumbering::Result r = TextFileRenumbering::renumberFile(path, xref);
        EXPECT_EQ(r.converted, c.converted) << c.input;
        // Lines without any number are counted as well.
        EXPECT_EQ(r.lines, 2);
        EXPECT_EQ(readAll(path), std::string(c.expected) + "\r\nsecond line\r\n") << c.input;
        EXPECT_EQ(readAll(dir + "/refs.bak"), std::string(c.input) + "\r\nsecond line\r\n");
        // Two messages frame each run, the question about spaces and the closing count, with one
        // box between them for each number not found.
        ASSERT_EQ(sink.messages.size(), static_cast<std::size_t>(2 + c.boxes)) << c.input;
        EXPECT_EQ(sink.messages.front().text, "Want spaces in new section numbers?");
        if (c.boxes) {
            EXPECT_EQ(sink.messages[1].text, "Section number '04444' not found.");
        }
        EXPECT_EQ(sink.messages.back().text, "Converted " + std::to_string(c.converted) + " section numbers on 2 lines.");
    }
}

TEST(TextFileRenumbering, ABakFileIsRewrittenInPlaceAndBadFilesAreReported) {
    const std::string dir = scratch("bak");
    const std::string xref = xrefFixture(dir);
    const std::string path = dir + "/x.bak";
    std::ofstream(path, std::ios::binary) << "09900\r\n";
    {
        RecordingMessageSink sink;
        sink.answers.push_back(MessageAnswer::No);
        EXPECT_EQ(TextFileRenumbering::renumberFile(path, xref).converted, 1);
    }
    EXPECT_EQ(readAll(path), "099100\r\n");
    // The two entries are x.bak itself and the SectXref.mdb fixture, so neither a second backup
    // nor a temporary file was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2) << "no stray files";

    std::ofstream(dir + "/empty.txt").close();
    const struct {
        std::string path;
        const char* text;
    } bad[] = {{dir + "/missing.txt", "Severe: File is not accessible!"}, {dir + "/empty.txt", "Warning: File is empty!"}};
    for (const auto& b : bad) {
        RecordingMessageSink sink;
        TextFileRenumbering::renumberFile(b.path, xref);
        // A single message shows that the file is checked before the question about spaces is
        // asked.
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, b.text);
    }
    // Without the table nothing is written.
    std::ofstream(dir + "/keep.txt", std::ios::binary) << "09900\r\n";
    RecordingMessageSink sink;
    sink.answers.push_back(MessageAnswer::No);
    // A missing table is noticed after the question, so the answer is still needed. The run ends
    // with the usual closing message, counting 0 lines, and leaves neither a changed file nor a
    // backup.
    EXPECT_EQ(TextFileRenumbering::renumberFile(dir + "/keep.txt", dir + "/none.mdb").lines, 0);
    EXPECT_EQ(readAll(dir + "/keep.txt"), "09900\r\n");
    EXPECT_FALSE(fs::exists(dir + "/keep.bak"));
    EXPECT_EQ(sink.messages.back().text, "Converted 0 section numbers on 0 lines.");
    // The dot belongs to the folder, not to the file name, so .bak is appended and nothing is cut
    // off.
    EXPECT_EQ(TextFileRenumbering::backupName("/a.b/c"), "/a.b/c.bak");
    EXPECT_EQ(TextFileRenumbering::backupName("/a/c.txt"), "/a/c.bak");
}

// Takes one section through three states in order: session held, mark left behind, not open. Each
// step relies on what the one before left in the store.
TEST(SectionCommands, EditClosesARunningSessionOrClearsAStaleOpenMark) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum code = memproj::add(pio, slot, Fields{.state = 5});
    FakeHost host(pio, slot);
    SettingsBlock settings;
    SectionCommands commands(pio, settings, host);
    host.row = RowFacts::ofSection(pio, code, 3, false);

    // A session document is held for the section: it is closed.
    auto& documents = memproj::state(pio, code).editDocument;
    // Any non-null value marks the section as having a document. This address is not a
    // CKVT2000Doc, so nothing may follow the pointer.
    documents[memproj::at(code)] = reinterpret_cast<CKVT2000Doc*>(&host);
    host.image = 3;
    commands.onEditSection();
    EXPECT_EQ(host.closed, std::vector<codenum>{code});
    // Closing is left to the host, and the record keeps its state 5.
    EXPECT_EQ(memproj::rec(pio, code).state, 5);
    // Cleared so that the next call finds no session and takes the stale branch.
    documents[memproj::at(code)] = nullptr;

    // None is: the mark is stale.
    memproj::state(pio, code).openBuffer[memproj::at(code)] = std::string("/tmp/gone.spd");
    commands.onEditSection();
    // The stale mark is undone in the store: state 5 becomes 4, the record is marked as changed
    // and the buffer is released. The row is then redrawn once and a status text is given.
    EXPECT_EQ(memproj::rec(pio, code).state, 4);
    EXPECT_EQ(memproj::state(pio, code).recordChanged[memproj::at(code)], 1);
    EXPECT_FALSE(memproj::state(pio, code).openBuffer[memproj::at(code)].has_value());
    EXPECT_EQ(host.refreshes, 1);
    ASSERT_EQ(host.status.size(), 1u);
    // The command must end the transaction it used; one left open would carry over into later
    // work.
    EXPECT_FALSE(TransactionState::current().isOpen());

    // Drawn as not open: an edit session in the project's language.
    host.image = 6;
    pio.slotAt(slot)->header->language = 1;
    commands.onEditSection();
    commands.onEditSectionOtherLanguage();
    // Mode 0 is used for both edits. The project language is 1, so Edit passes 1 and the
    // other-language command passes 0.
    EXPECT_EQ(host.edits, (std::vector<std::string>{std::to_string(code) + "/0/1", std::to_string(code) + "/0/0"}));
}

TEST(SectionCommands, CopyToANewProjectAndDragsThatNeverCopyIntoTheirSource) {
    KVTPIO pio;
    const int source = memproj::project(pio);
    const codenum a = memproj::add(pio, source, Fields{.number = "011100"});
    const codenum b = memproj::add(pio, source, Fields{.number = "022200"});
    // Not selected, so a copy that took the whole project would give 3 instead of 2.
    memproj::add(pio, source, Fields{.number = "033300"});
    const int target = memproj::project(pio);
    FakeHost host(pio, source);
    SettingsBlock settings;
    SectionCommands commands(pio, settings, host);
    host.selected = {a, b};

    host.copy = std::nullopt;  // cancelled
    commands.onCopyToProject();
    EXPECT_TRUE(host.status.empty());

    // The default choices ask for a new project, which the host supplies through newSlot.
    host.copy = Copy2ProjectChoices{};
    host.newSlot = target;
    commands.onCopyToProject();
    ASSERT_EQ(host.copiedInto.size(), 1u);
    EXPECT_EQ(host.copiedInto[0], std::make_pair(target, 2));
    EXPECT_EQ(pio.slotAt(target)->divisions->blockOf(1)->sectionCount, 2);
    EXPECT_FALSE(TransactionState::current().isOpen());

    // Into another open project: a drag from this project.
    Copy2ProjectChoices other;
    other.newProject = false;
    // With both marks off, the drag below starts with options 0.
    other.markHeaderLayout = other.markFormatValues = false;
    host.copy = other;
    commands.onCopyToProject();
    ASSERT_EQ(host.drags.size(), 1u);
    EXPECT_EQ(host.drags[0], std::make_pair(0, source));
    // The one status text belongs to the drag; the finished copy was reported through
    // showCopiedInto instead.
    ASSERT_EQ(host.status.size(), 1u);
    EXPECT_EQ(host.status[0], "2 section(s) selected.");

    SectionDrag drag;
    drag.begin(0, source);
    // A click in the source project ends the drag without copying, and a later click elsewhere
    // then finds no drag to finish.
    SectionDrag::Drop own = drag.clickIn(pio, source);
    EXPECT_TRUE(own.ended);
    EXPECT_FALSE(own.copied);
    EXPECT_FALSE(drag.dragging());
    EXPECT_FALSE(drag.clickIn(pio, target).ended) << "the drag is over";

    drag.begin(0, source);
    drag.cancel();  // Esc
    EXPECT_FALSE(drag.clickIn(pio, target).ended);
    drag.begin(0, source);
    // Closing some other project leaves the drag running; closing its source ends it, as there
    // would be nothing left to copy from.
    drag.sourceClosed(target);
    EXPECT_TRUE(drag.dragging());
    drag.sourceClosed(source);
    EXPECT_FALSE(drag.dragging());

    drag.begin(0, source);
    // begin is given no list of sections. The two copied are those chosen by the command earlier
    // in this test, not all three of the project.
    const SectionDrag::Drop drop = drag.clickIn(pio, target);
    EXPECT_TRUE(drop.copied);
    EXPECT_EQ(drop.result, 0);
    EXPECT_EQ(drop.count, 2);
    // The same two sections were copied here before. They are added again, not merged, so 2
    // becomes 4.
    EXPECT_EQ(pio.slotAt(target)->divisions->blockOf(1)->sectionCount, 4);
    EXPECT_EQ(SectionCommands::copyStatusText(2), "2 section(s) added to the project.");
}

// One section already has a six-digit number. The other has an old number that the table knows,
// but flag 0x04 keeps it out. The user gets one information message, with no report and no
// refresh.
TEST(SectionCommands, RenumberProjectWithNothingToRenumber) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    memproj::add(pio, slot, Fields{.number = "011100"});
    memproj::add(pio, slot, Fields{.flags = 0x04, .number = "09900"});
    FakeHost host(pio, slot);
    SettingsBlock settings;
    SectionCommands commands(pio, settings, host, xrefFixture(scratch("nothing")));
    RecordingMessageSink sink;
    commands.onRenumberProject();
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].icon, MessageIcon::Information);
    EXPECT_TRUE(host.reportName.empty());
    EXPECT_EQ(host.refreshes, 0);
}

TEST(SectionCommands, PrintASectionOrTheSelectedRowsOfADivision) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum a = memproj::add(pio, slot, Fields{.number = "031000"});
    const codenum b = memproj::add(pio, slot, Fields{.number = "032000"});
    const codenum structured = memproj::add(pio, slot, Fields{.kind = 1, .state = 0, .number = "033000"});
    FakeHost host(pio, slot);
    SettingsBlock settings;
    settings.PrintFloatingFooter = 1;
    SectionCommands commands(pio, settings, host);

    // A single section prints through an edit session in mode 4, and its print options are left in
    // the store under the section's code, where the checks below read them.
    host.row = RowFacts::ofSection(pio, structured, 7, false);
    commands.onPrintSections();
    ASSERT_EQ(host.edits, std::vector<std::string>{std::to_string(structured) + "/4/2"});
    const EditSessionOptions* o = pio.getEditSessionOptions(structured);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->lastPage, 999);
    EXPECT_EQ(o->printDelaySeconds, 3) << "the first print of the run waits longer";
    EXPECT_EQ(o->floatingFooter, 1);
    EXPECT_EQ(o->useMasterDirectly, 1);
    EXPECT_FALSE(host.first);

    // A division row: nothing selected gives message 230; a cancelled range
    // prints nothing.
    host.row = RowFacts::ofHeading(3, 16, false);
    RecordingMessageSink sink;
    commands.onPrintSections();
    // The host has no range yet, which stands for Cancel, so the command stops before it looks at
    // the selection.
    EXPECT_TRUE(sink.messages.empty());
    PrintRequest oneByOne;
    oneByOne.combined = 0;
    oneByOne.printChoice = 2;
    host.range = oneByOne;
    // Now the range is accepted but no section is selected, and a warning takes the place of a
    // print.
    commands.onPrintSections();
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].icon, MessageIcon::Warning);
    host.selected = {b, a};
    commands.onPrintSections();
    EXPECT_EQ(host.prints, std::vector<std::string>{"one by one 2"});
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[1].text, "2 section(s) sent to the printer.");
    // No session could start (its failure was shown): nothing is reported
    // as sent, combined or one by one; only those that started count.
    for (int combined : {1, 0}) {
        PrintRequest failing;
        failing.combined = combined;
        failing.printChoice = 2;
        host.range = failing;
        // No session starts although two sections are selected, so the message count has to stay
        // at 2 for both ways of printing.
        host.started = 0;
        commands.onPrintSections();
        EXPECT_EQ(sink.messages.size(), 2u) << "combined " << combined;
    }
    // The request left by the loop is the one-by-one form. One of two sessions starts, and the
    // message says 1, not 2.
    host.started = 1;
    commands.onPrintSections();
    ASSERT_EQ(sink.messages.size(), 3u);
    EXPECT_EQ(sink.messages[2].text, "1 section(s) sent to the printer.");
    host.started = -1;
    // Edited sections only: one still open is left out.
    memproj::state(pio, b).openBuffer[memproj::at(b)] = std::string("open");
    // The combined field is left at its default, which leads to a combined print. Of the selected
    // b and a, b is open and drops out, giving "combined 1".
    PrintRequest edited;
    edited.printChoice = 1;
    host.range = edited;
    commands.onPrintSections();
    EXPECT_EQ(host.prints.back(), "combined 1");
    memproj::state(pio, b).openBuffer[memproj::at(b)].reset();

    // A page range: the dialog's delay wins when it is longer.
    host.row = RowFacts::ofSection(pio, a, 6, false);
    // Makes this a first print again, so its 3 seconds compete with the dialog's 5. The range set
    // above is still in place, so the dialog is not cancelled.
    host.first = true;
    commands.onPrintSectionPages();
    ASSERT_NE(pio.getEditSessionOptions(a), nullptr);
    EXPECT_EQ(pio.getEditSessionOptions(a)->printDelaySeconds, 5);
    EXPECT_EQ(host.edits.back(), std::to_string(a) + "/4/2");
}

namespace {

// Adds nothing to the shared fixture, which supplies the store, slot and message sink; it gives
// these tests a suite name of their own.
class RenumberProjectTest : public ops::ProjectOperationsTest {};

}  // namespace

// Two of the three sections have five-digit numbers and are renumbered; "01 11 00" already has the
// new form and is left alone.
TEST_F(RenumberProjectTest, SectionsWithOldNumbersAreRenumberedAndReported) {
    add("09900", "PAINTING", {"Refer to Section 01300."});
    add("01300", "SUBMITTALS");
    add("01 11 00", "SUMMARY OF WORK");
    SettingsBlock settings;
    FakeHost host(*store, slot);
    SectionCommands commands(*store, settings, host, ops::databasePath("SectXref.mdb"));
    commands.onRenumberProject();
    EXPECT_EQ(commands.lastRenumberedCount(), 2);
    EXPECT_EQ(host.reportName, "Project Renumber to MasterFormat 2004");
    ASSERT_FALSE(host.reportLines.empty());
    EXPECT_EQ(host.reportLines.back().front(), '\n');
    EXPECT_EQ(host.refreshes, 1);
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_NE(messages.messages.back().text.find('2'), std::string::npos);
    // Still three sections, not five: each renumbered section gains a new version, and its old one
    // no longer counts among those in use.
    EXPECT_EQ(withFlag(SectionCriteria::kAnyFlags).size(), 3u) << "the old versions are retired";
    EXPECT_FALSE(changes.isOpen());
}

// Repeats the same renumbering and makes its first file operation fail, then its second, and so
// on. The loop ends with the first run that has fewer operations than failAt: if a run needed 6,
// the seventh would pass undisturbed and be the last.
TEST(TextFileRenumbering, AFailingWriteLeavesTheFileAsBeforeOrAsAfter) {
    const std::string dir = scratch("faults");
    const std::string xref = xrefFixture(dir);
    const std::string path = dir + "/refs.txt";
    bool failed = true;
    for (int failAt = 1; failed; ++failAt) {
        // The previous round may have left the file converted, so each one starts from the old
        // text and without a backup.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "09900\r\n";
        fs::remove(dir + "/refs.bak");
        int seen = 0;
        failed = false;
        setFileOperationHook([&](const FileOperation& op) {
            // The order of the tests matters: seen advances for paths containing "refs" alone, so
            // work on other files does not use up a count. Returning 0 lets the operation go
            // ahead, and another value makes it fail with that error.
            if (op.path.find("refs") == std::string::npos || ++seen != failAt) return 0;
            failed = true;
            return ENOSPC;
        });
        RecordingMessageSink sink;
        sink.answers.push_back(MessageAnswer::No);
        TextFileRenumbering::renumberFile(path, xref);
        // Removed before the checks, and before seen goes out of scope, because the hook holds a
        // reference to it.
        setFileOperationHook({});
        const std::string text = readAll(path);
        // A half-written or empty file would match neither text. Both outcomes are allowed because
        // the failure may come before or after the new file is put in place.
        EXPECT_TRUE(text == "09900\r\n" || text == "099100\r\n") << "failing operation " << failAt << ": " << text;
        if (fs::exists(dir + "/refs.bak")) {
            // A backup need not exist after a failure, but if it does it must hold the complete
            // old text.
            EXPECT_EQ(readAll(dir + "/refs.bak"), "09900\r\n") << failAt;
        }
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().extension() == ".tmp", false) << entry.path();
        // Stops the test should the operations fail in every round, which would otherwise keep the
        // loop running without end.
        ASSERT_LT(failAt, 50);
    }
}
