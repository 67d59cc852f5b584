/*
 * Checks the dialog models for external sections, project links, copying and output without a
 * window. A test fills an options or info object, builds a model on it, plays the user by setting
 * controls and calling handlers such as onKind or browse, then calls ok() and reads the result
 * back from that same object. AnsweringPrompter stands in for message boxes and file pickers:
 * answers are queued before the call that needs them, and shown messages are kept for checking.
 * enabling() is compared as a map from control id to on or off. Tests that touch files run in a
 * temporary folder of their own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AnsweringPrompter.h"
#include "common/RefIDElem.h"
#include "common/SRSummary.h"
#include "common/StandSummElem.h"
#include "tests/InterfaceTexts.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "tests/headers/LegacyText.h"
#include "workspace/dialogs/ExternalSectionDialogModels.h"
#include "workspace/dialogs/OutputDialogModels.h"
#include "workspace/dialogs/ProjectLinkDialogModels.h"

namespace fs = std::filesystem;

namespace {

// Gives a test an empty folder and a helper to fill it. SetUp and TearDown both delete the whole
// tree, so nothing outside the test may be kept there.
class DialogFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep the folders apart when several test processes run
        // at once. With a shared name, one test's remove_all would delete another's files.
        folder = fs::temp_directory_path() /
                 ("kvt-dialogs-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that crashed never reached TearDown, and process ids are reused, so leftovers are
        // cleared before the folder is made.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // Writes the content and returns the full path. Names may contain subfolders, as in
    // "proj/sub/second.spp".
    std::string file(const std::string& name, const std::string& content) {
        const fs::path p = folder / name;
        fs::create_directories(p.parent_path());
        // Binary mode keeps line ends as given. The stream is a temporary, so it is flushed and
        // closed at the end of this statement and the model under test sees the whole file.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    fs::path folder;
};

// Start state for the dialog tests: the values set by reset(), not those of a bare constructor.
ExternalSectionInfo freshInfo() {
    ExternalSectionInfo info;
    info.reset();
    return info;
}

}  // namespace

// --- External sections ------------------------------------------------------------

TEST(ExternalSectionInfoTest, ResetGivesTodayAndTheStartValues) {
    ExternalSectionInfo info;
    // Kind and list are first moved off their start values, so the checks below prove that reset()
    // writes them.
    info.kind = 3;
    info.fileList.emplace(1, "x");
    info.reset();
    EXPECT_EQ(info.kind, 1);
    EXPECT_EQ(info.number, "000000");
    EXPECT_EQ(info.flag10, 1);
    EXPECT_FALSE(info.fileList);
    // The date is that of the run, so just its shape is checked: ten characters with a slash at
    // index 4, as in 2004/03/31. The ASSERT stops the test before a short text is indexed.
    ASSERT_EQ(info.dateText.size(), 10u);
    EXPECT_EQ(info.dateText[4], '/');
}

TEST(ExternalSectionInfoTest, ApplyTwiceChangesNothingTheSecondTimeAndReadsBack) {
    ExternalSectionInfo info = freshInfo();
    info.kind = 2;
    info.number = "092900";
    info.title = "Gypsum Board";
    info.dateText = "2004/03/31";
    info.pageCount = 12;
    info.language = 'F';
    info.fileKind = 2;
    info.pathMode = 2;
    info.fileFlags = 0x28;
    SectionEntry entry;
    // The return value says whether the entry was changed: nonzero for the first write, 0 when the
    // same info is applied again.
    EXPECT_NE(applyExternalInfo(entry, info), 0);
    EXPECT_EQ(applyExternalInfo(entry, info), 0);
    // The mask 0x78 also covers 0x40, so this demands 0x38 exactly: the three named bits set and
    // 0x40 clear.
    EXPECT_EQ(entry.flags & 0x78, 0x08 | 0x10 | 0x20);
    // Bits 0x01, 0x08 and 0x10 must be set in the mask as well as in the value.
    EXPECT_EQ(entry.languageMask & 0x19, 0x19);
    EXPECT_EQ(entry.languageValue & 0x19, 0x19);
    // Applying adds bit 0x01 to the caller's flags: 0x28 becomes 0x29. Reading back removes it
    // again, which is why 0x28 is expected further down.
    EXPECT_EQ(entry.fileFlags, 0x29);
    EXPECT_STREQ(entry.number.data(), "092900");

    const std::string path = ".\\docs\\gyp.doc";
    ExternalSectionInfo back;
    // The path is passed beside the entry, by pointer, and must arrive unchanged in relativePath.
    readExternalInfo(entry, &path, back);
    EXPECT_EQ(back.kind, 2);
    EXPECT_EQ(back.fileKind, 2);
    EXPECT_EQ(back.pathMode, 2);
    EXPECT_EQ(back.fileFlags, 0x28);
    EXPECT_EQ(back.number, "092900");
    EXPECT_EQ(back.title, "Gypsum Board");
    EXPECT_EQ(back.language, 'F');
    EXPECT_EQ(back.pageCount, 12);
    EXPECT_EQ(back.relativePath, path);

    // A five-character number is kept; a short one is padded, never cut.
    for (auto [typed, stored] : {std::pair{"09650", "09650"}, std::pair{"12", "000012"}}) {
        info.number = typed;
        applyExternalInfo(entry, info);
        EXPECT_STREQ(entry.number.data(), stored);
    }
    // Kind 3 clears the number part.
    info.kind = 3;
    // The info still carries number "12" and the title, so the empty fields below come from kind 3
    // itself and not from empty input.
    applyExternalInfo(entry, info);
    EXPECT_EQ(entry.flags & 0x08, 0);
    EXPECT_EQ(entry.number[0], '\0');
    EXPECT_EQ(entry.title[0], '\0');
}

// Each row lists just the controls that matter for its combination; others go unchecked. Control
// 1204 shows the pattern: it is on for kind 2 with a relative path, and off once the path is not
// relative, a deletion entry is chosen or the kind is 3. The list option switches 1188 off for
// kind 1 but leaves it on for kind 2.
TEST(ExternalSectionDialogTest, AddEnablingOverKindListDeletionAndRelative) {
    struct Case {
        int kind;
        bool list, deletion, relative;
        std::map<int, bool> expect;
    } cases[] = {
        {1, false, false, false, {{1185, 1}, {1188, 1}, {1200, 1}, {1203, 1}, {1195, 0}, {1191, 0}, {1196, 0}, {1204, 0}}},
        {1, true, false, false, {{1185, 1}, {1188, 0}, {1200, 0}, {1203, 0}, {1195, 0}, {1191, 0}, {1196, 1}, {1197, 1}}},
        {1, false, true, false, {{1188, 1}, {1200, 0}, {1203, 1}}},
        {2, false, false, false, {{1185, 0}, {1188, 1}, {1200, 1}, {1194, 1}, {1195, 1}, {1191, 1}, {1205, 1}, {1204, 0}}},
        {2, false, false, true, {{1204, 1}, {1206, 1}}},
        {2, false, true, true, {{1200, 0}, {1191, 0}, {1205, 0}, {1206, 0}, {1204, 0}, {1194, 1}}},
        {2, true, false, false, {{1188, 1}, {1196, 0}, {1197, 0}}},
        {3, false, false, true, {{1185, 0}, {1188, 0}, {1203, 0}, {1194, 1}, {1191, 1}, {1206, 1}, {1204, 0}}},
    };
    KVTPIO pio;
    for (const Case& c : cases) {
        ExternalSectionInfo info = freshInfo();
        AnsweringPrompter prompter;
        AddExternalSectionModel model(info, prompter, pio);
        // onKind takes the stored kind, 1 to 3, while onPathMode takes the zero-based radio
        // position, so 1 there means pathMode 2.
        model.onKind(c.kind);
        model.onUseListFile(c.list);
        model.onPathMode(c.relative ? 1 : 0);
        // Set directly instead of through onDeletionEntry(), which would also put the path mode
        // back to 0. The row with deletion and relative both true needs the two states side by
        // side.
        model.controls.deletionEntry = c.deletion;
        const auto on = model.enabling();
        // at() throws for an id the model does not report, so a control dropped from enabling()
        // fails the test instead of passing as off.
        for (auto [id, value] : c.expect)
            EXPECT_EQ(on.at(id), value) << "kind " << c.kind << " list " << c.list << " deletion " << c.deletion
                                        << " relative " << c.relative << " control " << id;
    }
}

// The edit dialog takes kind, file kind and deletion state from the info it opens on, so the rows
// fill the info before the model is built. Control 1281 follows the file kind: on for 1, off for
// 3, and still on for a deletion entry, where 1323 goes off.
TEST(ExternalSectionDialogTest, EditEnablingOverKindAndEditable) {
    struct Case {
        int kind, fileKind;
        bool deletion;
        std::map<int, bool> expect;
    } cases[] = {
        {1, 0, false, {{1188, 1}, {1195, 0}, {1191, 0}, {1323, 0}, {1281, 0}, {1205, 0}}},
        {2, 1, false, {{1188, 1}, {1195, 1}, {1191, 1}, {1323, 1}, {1281, 1}, {1206, 0}}},
        {2, 3, false, {{1323, 0}, {1284, 0}, {1191, 1}}},
        {2, 1, true, {{1200, 0}, {1191, 0}, {1323, 0}, {1281, 1}}},
        {3, 3, false, {{1188, 0}, {1203, 0}, {1195, 1}, {1191, 1}, {1323, 0}, {1281, 0}}},
    };
    for (const Case& c : cases) {
        ExternalSectionInfo info = freshInfo();
        info.kind = c.kind;
        info.fileKind = c.fileKind;
        info.deletionEntry = c.deletion;
        info.relativePath = "C:\\docs\\a.doc";
        AnsweringPrompter prompter;
        EditExternalSectionModel model(info, prompter);
        const auto on = model.enabling();
        for (auto [id, value] : c.expect)
            EXPECT_EQ(on.at(id), value) << "kind " << c.kind << " file kind " << c.fileKind << " control " << id;
    }
    // Clicking file kind 3 takes the editable state away; kind 1 gives it back.
    ExternalSectionInfo info = freshInfo();
    info.kind = 2;
    info.fileKind = 1;
    info.relativePath = "a.doc";
    AnsweringPrompter prompter;
    EditExternalSectionModel model(info, prompter);
    // The argument is the zero-based radio position: 2 selects file kind 3, and 0 below selects
    // file kind 1.
    model.onFileKind(2);
    EXPECT_FALSE(model.enabling().at(1281));
    model.onFileKind(0);
    EXPECT_TRUE(model.enabling().at(1281));
    // The value is 1 after clicks on the file kind without a new file.
    // EditBrowseKeepsTheFolderOfARelativePath expects 2 once another file has been chosen.
    EXPECT_EQ(info.pathChanged, 1);
}

// The rows keep the start kind 1, so no file is needed and a refusal comes from the number or the
// page count. Number "300" fails with 300 pages but passes with 255, which places the fault of the
// first in its pages. Zero, negative numbers and 490000 are refused, and leading blanks in the
// page count are accepted.
TEST_F(DialogFolder, AddOkChecksNumberPagesAndFiles) {
    KVTPIO pio;
    struct Case {
        const char* number;
        const char* pages;
        bool closes;
        const char* numberAfter;
        int pageCount;
    } cases[] = {
        {"12", "  0", true, "000012", 0},   {"09650", "254", true, "09650", 254}, {"490000", "1", false, "", 0},
        {"0", "1", false, "", 0},           {"-5", "1", false, "", 0},           {"300", "300", false, "", 0},
        {"300", "255", true, "000300", 255},
    };
    for (const Case& c : cases) {
        ExternalSectionInfo info = freshInfo();
        AnsweringPrompter prompter;
        AddExternalSectionModel model(info, prompter, pio);
        model.controls.number = c.number;
        model.controls.pageCount = c.pages;
        EXPECT_EQ(model.ok(), c.closes) << c.number << " " << c.pages;
        if (!c.closes) {
            // A refused ok() shows one message and leaves the dialog open; the stored values are
            // not examined for those rows.
            EXPECT_EQ(prompter.shown.size(), 1u) << c.number;
            continue;
        }
        // The padded number goes back into the control as well as into the info: "12" becomes
        // "000012" in both.
        EXPECT_EQ(model.controls.number, c.numberAfter);
        EXPECT_EQ(info.number, c.numberAfter);
        EXPECT_EQ(info.pageCount, c.pageCount);
    }

    // Kind 2 with a missing file becomes kind 1 after a warning; an existing
    // file stays.
    const std::string doc = file("doc.txt", "text");
    for (bool exists : {false, true}) {
        ExternalSectionInfo info = freshInfo();
        AnsweringPrompter prompter;
        AddExternalSectionModel model(info, prompter, pio);
        model.onKind(2);
        model.controls.number = "012345";
        model.controls.filePath = exists ? doc : (folder / "gone.doc").string();
        // A missing file does not keep the dialog open: ok() returns true in both rounds, and the
        // fallback shows in info.kind and the single warning.
        ASSERT_TRUE(model.ok());
        EXPECT_EQ(info.kind, exists ? 2 : 1);
        EXPECT_EQ(prompter.shown.size(), exists ? 0u : 1u);
        if (exists) {
            EXPECT_EQ(info.filePath, doc);
        }
    }

    // The relative path is normalised against the file, without a drive.
    ExternalSectionInfo info = freshInfo();
    AnsweringPrompter prompter;
    AddExternalSectionModel model(info, prompter, pio);
    model.onKind(2);
    model.controls.number = "012345";
    model.controls.filePath = doc;
    model.onPathMode(1);
    // Traced: the drive "C:" is dropped, leaving "sub", then the file name of the chosen document
    // is appended with a backslash, giving "sub\doc.txt". The document exists, so the one message
    // expected is about the drive.
    model.controls.relativePath = "C:sub";
    ASSERT_TRUE(model.ok());
    EXPECT_EQ(info.pathMode, 2);
    EXPECT_EQ(info.relativePath, "sub\\doc.txt");
    EXPECT_EQ(prompter.shown.size(), 1u) << "the drive is refused with a warning";
}

TEST_F(DialogFolder, DeletionEntryEmptiesThePathAndFixesTheFileKind) {
    KVTPIO pio;
    ExternalSectionInfo info = freshInfo();
    AnsweringPrompter prompter;
    AddExternalSectionModel model(info, prompter, pio);
    model.onKind(2);
    // The path is put into both the control and the info, because the deletion handler has to
    // empty both. The two radios below likewise start away from 0 so that their reset can be seen.
    model.controls.filePath = info.filePath = "C:\\x\\a.doc";
    model.controls.fileKindRadio = 2;
    model.onPathMode(1);
    model.onDeletionEntry(true);
    EXPECT_TRUE(model.controls.filePath.empty());
    EXPECT_TRUE(info.filePath.empty());
    EXPECT_EQ(model.controls.fileKindRadio, 0);
    EXPECT_EQ(model.controls.pathModeRadio, 0);
    EXPECT_FALSE(model.controls.flag10);
    const auto on = model.enabling();
    EXPECT_FALSE(on.at(1191));
    EXPECT_FALSE(on.at(1206));
    EXPECT_FALSE(on.at(1204));

    // Several files: the unreadable and empty ones are reported, the first
    // readable one becomes the path; files without a header stay out of
    // the list.
    const std::string a = file("a.doc", "no header here");
    const std::string empty = file("empty.doc", "");
    // One answer holding three files, as a picker with multiple selection would return them. It
    // must be queued before browseFiles() asks for it.
    prompter.fileAnswers.push_back({a, empty, (folder / "gone.doc").string()});
    model.browseFiles();
    ASSERT_EQ(prompter.fileRequests.size(), 1u);
    EXPECT_TRUE(prompter.fileRequests[0].multiple);
    EXPECT_EQ(model.controls.filePath, a);
    const auto texts = prompter.texts();
    // The third message is counted, but its wording is left open.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Warning: File '" + empty + "' is empty!");
    EXPECT_EQ(texts[1], "Severe: File '" + (folder / "gone.doc").string() + "' is not accessible!");
    EXPECT_FALSE(info.fileList);
}

TEST_F(DialogFolder, DeletionFilesReadTheirHeaders) {
    // Builds a text with a three-row page header: title and number, then page, then date. The
    // reader has to find its values in these rows, so the layout comes from the shared legacy
    // helpers.
    auto section = [](const char* number) {
        return legacy::ruler() + legacy::line('\0', legacy::row1("Velmoran Regional", "SUBMITTAL PROCEDURES", number)) +
               legacy::line('\0', legacy::row1("Master Construction", "", "Page 1")) +
               legacy::line('\0', legacy::row1("Specification", "", "2024-05-01")) + legacy::body();
    };
    const std::string first = file("first.mas", section("Section 01 33 00"));
    const std::string levels = file("levels.mas", section("Section 092900"));
    KVTPIO pio;
    ExternalSectionInfo info = freshInfo();
    AnsweringPrompter prompter;
    AddExternalSectionModel model(info, prompter, pio);
    model.onDeletionEntry(true);
    prompter.fileAnswers.push_back({first, levels});
    model.browseFiles();
    // The first chosen file fills the controls. The word "Section" and the blanks are dropped, so
    // "Section 01 33 00" becomes "013300".
    EXPECT_EQ(model.controls.number, "013300");
    EXPECT_EQ(model.controls.title, "SUBMITTAL PROCEDURES");
    EXPECT_EQ(model.controls.dateText, "2024-05-01");
    EXPECT_EQ(model.controls.filePath, first);
    ASSERT_TRUE(info.fileList);
    // The list runs opposite to the order of choice: the file picked last stands first. The
    // summary below still names 01 33 00 before 09 29 00.
    EXPECT_EQ(*info.fileList, (std::vector<std::string>{levels, first}));
    // Both spellings of the number, with and without blanks, are printed in the spaced form. This
    // same text is the one message shown to the user.
    EXPECT_EQ(info.fileListSummary,
              "Delete the files:\n\t01 33 00\t\t2024-05-01\tSUBMITTAL PROCEDURES"
              "\n\t09 29 00\t\t2024-05-01\tSUBMITTAL PROCEDURES");
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{info.fileListSummary});
}

TEST_F(DialogFolder, ListFileBrowseAndCheck) {
    KVTPIO pio;
    ExternalSectionInfo info = freshInfo();
    AnsweringPrompter prompter;
    AddExternalSectionModel model(info, prompter, pio);
    const std::string list = file("list.txt", "011000 General\n");
    // Two answers for two browse calls: the first file is empty and earns the warning, the second
    // path carries trailing blanks that must be trimmed before it reaches the control.
    prompter.fileAnswers = {{file("none.txt", "")}, {list + "  "}};
    model.browseListFile();
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Warning: File is empty!"});
    model.browseListFile();
    EXPECT_EQ(model.controls.listFilePath, list);
    model.onUseListFile(true);
    model.controls.number = "bad";  // not checked for a list
    ASSERT_TRUE(model.ok());
    EXPECT_EQ(info.useListFile, 1);
    EXPECT_EQ(info.listFilePath, list);
}

TEST_F(DialogFolder, EditBrowseKeepsTheFolderOfARelativePath) {
    const std::string chosen = file("new.doc", "x");
    ExternalSectionInfo info = freshInfo();
    info.kind = 2;
    info.fileKind = 1;
    info.pathMode = 2;
    info.relativePath = ".\\docs\\old.doc";
    AnsweringPrompter prompter;
    EditExternalSectionModel model(info, prompter);
    // The picker returns an absolute path, but the entry is relative. The model keeps the folder
    // ".\docs\" and swaps the file name, so the control shows ".\docs\new.doc" while newPath keeps
    // the absolute path of the chosen file.
    prompter.fileAnswers.push_back({chosen});
    model.browseAnotherFile();
    EXPECT_EQ(model.controls.filePath, ".\\docs\\new.doc");
    model.controls.number = "4899";
    ASSERT_TRUE(model.ok());
    EXPECT_EQ(info.pathChanged, 2);
    EXPECT_EQ(info.newPath, chosen);
    EXPECT_EQ(info.relativePath, ".\\docs\\new.doc");
    EXPECT_EQ(info.number, "004899");
}

// --- Project link -------------------------------------------------------------------

namespace {

// Returns a chosen result instead of opening a project, so the decisions in ok() can be tested
// with files that hold no real project data. Title and word are written on result 0 alone; after a
// failure the caller's values stay as they were.
class FakeProbe : public ProjectProbe {
public:
    int result = 0;
    std::string title = "Linked";
    std::uint32_t word = 0;
    int calls = 0;
    int probe(const std::string&, std::string& t, std::uint32_t& w) override {
        ++calls;
        if (result == 0) {
            t = title;
            w = word;
        }
        return result;
    }
};

}  // namespace

// The release word needs the mark 0x10000000 and carries a table index from bit 8 up. With the
// mark, index 5 (0x500) reads "December 1999", while 0 and 200 have no entry and give "unknown".
// Without the mark the text is empty, whatever the index.
TEST(ProjectLinkDialogTest, ReleaseTable) {
    EXPECT_EQ(releaseTextOf(0x10000000u), "unknown");
    EXPECT_EQ(releaseTextOf(0x10000000u | (5u << 8)), "December 1999");
    EXPECT_EQ(releaseTextOf(0x10000000u | (200u << 8)), "unknown");
    EXPECT_EQ(releaseTextOf(5u << 8), "") << "no release mark";
    EXPECT_EQ(releaseName(1), "June 1996");
    EXPECT_EQ(releaseName(9), "December 2003");
    EXPECT_EQ(releaseName(10), "March 2004");
    EXPECT_EQ(releaseName(34), "March 2010");
}

// Each row is one way through ok(). Closing and linking are separate results: a missing second
// path closes the dialog but leaves linkKind 0, so callers must look at both. The stored linkMode
// is the radio position plus 1, and the second path counts for radio 1 only.
TEST_F(DialogFolder, LinkOkDecisions) {
    const std::string project = file("proj/other.spp", "project bytes");
    // Lies below the folder of the project file, so "sub\second.spp" is found only if the model
    // resolves the second path against that folder and understands backslashes.
    file("proj/sub/second.spp", "second");
    struct Case {
        const char* name;
        std::string path;
        int probeResult;
        std::vector<MessageAnswer> answers;
        int modeRadio;
        std::string second;
        bool closes;
        int kind;
        std::string message;
    } cases[] = {
        {"empty path", "", 0, {}, 0, "", false, 0,
         "Project file is empty, please provide a project filename as a minimum."},
        {"missing, No", (folder / "gone.spp").string(), 0, {MessageAnswer::No}, 0, "", false, 0,
         "Warning: Project file '" + (folder / "gone.spp").string() + "' does not exist, do you wish to continue?"},
        {"missing, Yes", (folder / "gone.spp").string(), 0, {MessageAnswer::Yes}, 0, "", true, 1, ""},
        {"invalid", project, rc::NOT_PROJECT_FILE, {}, 0, "", false, 0,
         "Project file '" + project + "' is invalid, please retry."},
        {"eight open", project, rc::NO_FREE_SLOT, {}, 0, "", false, 0, "too many projects are open"},
        {"relative second path", project, 0, {}, 1, "sub\\second.spp", true, 1, ""},
        {"missing second path", project, 0, {}, 1, "sub\\nothing.spp", true, 0,
         "Warning: Project file 'sub\\nothing.spp' does not exist."},
        {"mode 1 ignores the second path", project, 0, {}, 0, "sub\\nothing.spp", true, 1, ""},
    };
    for (const Case& c : cases) {
        ProjectLinkInfo info;
        info.linkKind = 1;
        info.linkMode = c.modeRadio + 1;
        AnsweringPrompter prompter;
        prompter.answers.assign(c.answers.begin(), c.answers.end());
        FakeProbe probe;
        probe.result = c.probeResult;
        AddLinkToProjectModel model(info, prompter, probe);
        model.controls.projectPath = c.path;
        model.onMode(c.modeRadio);
        model.controls.secondPath = c.second;
        EXPECT_EQ(model.ok(), c.closes) << c.name;
        if (c.closes) {
            EXPECT_EQ(info.linkKind, c.kind) << c.name;
        }
        // An empty message allows silence or exactly the scripted questions: "missing, Yes" still
        // shows its one question before closing.
        if (c.message.empty()) {
            EXPECT_TRUE(prompter.shown.empty() || c.answers.size() == prompter.shown.size()) << c.name;
        } else {
            ASSERT_FALSE(prompter.shown.empty()) << c.name;
            // Looks at the last message and for a part of it, so text around the expected words
            // does not matter.
            EXPECT_NE(prompter.shown.back().text.find(c.message), std::string::npos) << c.name;
        }
    }
}

TEST_F(DialogFolder, LinkBrowseReadsTitleAndReleaseOfARealProject) {
    KVTPIO pio;
    const std::string path = (folder / "linked.spp").string();
    int slot = 0;
    // Makes a real project so that StoreProjectProbe has something to read. It is committed and
    // closed before the browse, because the probe has to open it from disk itself.
    ASSERT_EQ(pio.createProject(3, slot, 0, 1, &path, true), rc::OK);
    pio.slotAt(slot)->header->setName("Linked Project");
    pio.slotAt(slot)->header->releaseWord = 0x10000000u | (5u << 8);
    // The header fields were written directly, so the change flag is raised by hand before the
    // commit.
    pio.slotAt(slot)->headerChanged = 1;
    ASSERT_EQ(pio.commitAndCloseProject(slot), rc::OK);

    ProjectLinkInfo info;
    info.linkKind = 2;
    AnsweringPrompter prompter;
    StoreProjectProbe probe(pio);
    AddLinkToProjectModel model(info, prompter, probe);
    EXPECT_FALSE(model.enabling().at(1304));
    prompter.fileAnswers.push_back({path});
    model.browse();
    EXPECT_EQ(model.controls.title, "Linked Project");
    EXPECT_EQ(model.foundRelease, "December 1999");
    ASSERT_TRUE(model.ok());
    EXPECT_EQ(info.releaseText, "December 1999");
    EXPECT_EQ(info.linkKind, 2);
    // Link kind 2 has no mode: control 1304 is off from the start and ok() leaves linkMode at 0.
    EXPECT_EQ(info.linkMode, 0);
    // Slots count from 1, hence the inclusive bound. A slot left open would use up one of the few
    // that exist, until a later probe got NO_FREE_SLOT.
    for (int s = 1; s <= KVTPIO::kSlots; ++s) EXPECT_NE(pio.checkSlot(s), rc::OK) << "the probe closes the project";

    // Not a project: the title stays the placeholder.
    const std::string notProject = file("text.spp", "plain text, no project");
    prompter.fileAnswers.push_back({notProject});
    // The model still holds "Linked Project" from the first browse, so this also proves that a
    // failed probe replaces an earlier title.
    model.browse();
    EXPECT_EQ(model.controls.title, "PROJECT TITLE");
    EXPECT_FALSE(model.ok());
}

// A new project starts with option bits 0x01 and 0x02, together 0x03; an open project starts with
// none. Switching back gives 0x03 again, so the format mark set in between adds nothing for a new
// project.
TEST(CopyToProjectDialogTest, DefaultsAndTheTwoTargets) {
    Copy2ProjectModel model;
    EXPECT_EQ(model.controls.versionMode, 1);
    EXPECT_TRUE(model.controls.allowStructured);
    EXPECT_EQ(model.controls.unusedChoice, 2);
    EXPECT_TRUE(model.controls.newProject);
    EXPECT_EQ(model.controls.options(), 0x03);
    EXPECT_FALSE(model.enabling().at(1177));
    model.onOpenProject();
    EXPECT_EQ(model.controls.options(), 0);
    EXPECT_TRUE(model.enabling().at(1147));
    model.controls.markFormatValues = true;
    model.onNewProject();
    EXPECT_EQ(model.controls.options(), 0x03);
}

// --- Output dialogs -------------------------------------------------------------------

TEST(OutputDialogTest, FormatCount) {
    // Zero prints as nothing, values above 999 are capped at "999", and negative numbers pass
    // through.
    const std::pair<int, const char*> cases[] = {{0, ""}, {10, "10"}, {7, "7"}, {999, "999"}, {1000, "999"}, {-3, "-3"}};
    for (auto [n, text] : cases) EXPECT_EQ(formatCount(n), text) << n;
}

// The language word goes in after every blank of the title, which is why "Print a Range" gets
// "French" twice. Choice 3 leaves the title alone, and an unlisted filter such as 7 reads as
// Public.
TEST(OutputDialogTest, SummaryAndTitleTexts) {
    EXPECT_EQ(languageSummaryText(0), "Language: English");
    EXPECT_EQ(filterSummaryText(1), "Filter to: Private");
    EXPECT_EQ(filterSummaryText(7), "Filter to: Public");
    EXPECT_EQ(printRangeTitle("Print Range", 1, false), "Print English Range");
    EXPECT_EQ(printRangeTitle("Print a Range", 2, false), "Print French a French Range");
    EXPECT_EQ(printRangeTitle("Print Range", 3, false), "Print Range");
    for (const bool frenchTable : {false, true}) {
        // The English table says what the built-in wording says.
        const InterfaceTexts texts(frenchTable);
        EXPECT_EQ(languageSummaryText(0), frenchTable ? "Langue : anglais" : "Language: English");
        // The literal is split because a hex escape takes in every hex digit that follows:
        // "\xE7ais" would swallow the "a". The same holds for the "f" and "d" after \xE9 in other
        // texts.
        EXPECT_EQ(languageSummaryText(1), frenchTable ? "Langue : fran\xE7" "ais" : "Language: French");
        EXPECT_EQ(filterSummaryText(0), frenchTable ? "Filtrage : les deux" : "Filter to: Both");
        EXPECT_EQ(filterSummaryText(2), frenchTable ? "Filtrage : public" : "Filter to: Public");
        if (frenchTable) {
            EXPECT_EQ(printRangeTitle("Imprimer", 1, true), "Imprimer en anglais");
        }
        EXPECT_EQ(referencesTitle("092900"),
                  frenchTable ? "R\xE9" "f\xE9rences aux sections dans 092900" : "Section references in 092900");
        EXPECT_EQ(standardsTitle("092900"),
                  frenchTable ? "R\xE9" "f\xE9rences aux normes dans 092900" : "Standards in section 092900");
    }
}

TEST(OutputDialogTest, ProjectExportChoices) {
    SectionExportOptions options;
    exportFormat(options) = 1;
    // One option is set to 1 and the other to 0, so after ok() both a wrongly cleared and a
    // wrongly set value would show.
    exportDoubleSidedMargins(options) = 1;
    exportAutoNumberParagraphs(options) = 0;
    exportLanguageChoice(options) = 4;
    ProjectExportModel model(options);
    auto on = model.enabling();
    EXPECT_FALSE(on.at(1016));
    EXPECT_FALSE(on.at(1246));
    EXPECT_FALSE(on.at(1161)) << "selected rows cannot ask for structured sections";
    // Zero-based: position 1 is stored as exportChoice 2, and position 2 further down as 3.
    model.onChoice(1);
    model.ok();
    EXPECT_EQ(exportChoice(options), 2);
    EXPECT_EQ(exportDoubleSidedMargins(options), 1) << "disabled Word options keep their values";
    EXPECT_EQ(exportAutoNumberParagraphs(options), 0);

    exportFormat(options) = 2;
    exportLanguageChoice(options) = 3;
    ProjectExportModel word(options);
    EXPECT_TRUE(word.enabling().at(1161));
    // A version is picked before the switch to structured sections, to show that versionChoice()
    // then reports 0 in spite of the radio.
    word.versionRadio = 2;
    word.onChoice(2);
    on = word.enabling();
    EXPECT_FALSE(on.at(1153));
    EXPECT_TRUE(on.at(1321));
    word.ok();
    EXPECT_EQ(word.versionChoice(), 0) << "structured sections: current versions only";
    EXPECT_EQ(exportChoice(options), 3);
}

// First one section, then a series, on the same EditSessionOptions. The radio runs opposite to the
// request: position 1 is stored as combined 0, position 0 as combined 1. Since the single print
// leaves separatorPages at 0, the 1 at the end is written by the series.
TEST(OutputDialogTest, PrintRangeForOneSectionAndForStructured) {
    EditSessionOptions options;
    options.separatorPages = 1;
    PrintRequest request;
    request.combined = 0;
    PrintRangeModel single(false, &options, request, false, "Print", true, true);
    auto on = single.enabling();
    for (int id : {1150, 1151, 1152, 1153}) EXPECT_FALSE(on.at(id)) << id;
    EXPECT_EQ(single.combinedRadio, 1);
    EXPECT_TRUE(on.at(1155));
    single.firstPage = "3";
    // Setting the text does not notify the model, so the edit handler is called by hand. The last
    // page is left alone and comes out as 999.
    single.onPageEdited();
    single.delay = 4;
    AnsweringPrompter prompter;
    ASSERT_TRUE(single.ok(prompter));
    EXPECT_EQ(options.firstPage, 3);
    EXPECT_EQ(options.lastPage, 999);
    EXPECT_EQ(options.separatorPages, 0);
    EXPECT_EQ(options.floatingFooter, 1);
    EXPECT_EQ(options.printDelaySeconds, 4);
    EXPECT_EQ(request.combined, 0);

    PrintRequest series;
    series.combined = 0;
    series.languageChoice = 3;
    PrintRangeModel model(true, &options, series, false, "Print", false, true);
    model.withExternal = true;
    // Structured printing overrides earlier choices: the combined radio moves to 0 and
    // withExternal, just set to true, is cleared.
    model.onChoice(2);
    on = model.enabling();
    EXPECT_EQ(model.combinedRadio, 0);
    EXPECT_FALSE(model.withExternal);
    EXPECT_FALSE(on.at(1155));
    EXPECT_FALSE(on.at(1179));
    EXPECT_FALSE(on.at(1159));
    model.lastPage = "1000";
    // 1000 is one above the limit and is refused; the same model accepts 999 on the next try.
    EXPECT_FALSE(model.ok(prompter));
    model.lastPage = "999";
    ASSERT_TRUE(model.ok(prompter));
    EXPECT_EQ(series.combined, 1);
    EXPECT_EQ(series.printChoice, 3);
    EXPECT_EQ(series.withExternal, 0);
    EXPECT_EQ(options.separatorPages, 1);

    PrintRequest english;
    english.languageChoice = 1;
    // A null options pointer is allowed here, at least for building the model and asking for
    // enabling().
    EXPECT_FALSE(PrintRangeModel(true, nullptr, english, false, "Print", false, false).enabling().at(1153));
}

// A group name stands in the first row of its group alone: rows 0, 2, 7 and 12 of 16. Row 9 is
// therefore the third row of the group that starts at 7.
TEST(OutputDialogTest, SectFilterTableAndCancel) {
    SectionCheckFacts facts;
    facts.number = "092900";
    facts.stats[SectionStats::kSpecNotes][StatsKindRecord::kSpecNotes].privateCount = 2;
    // The first three counts fill the columns of row 9 and their sum fills the last: 1, 2, 3 and
    // 6. In row 0 the zero counts print as empty cells.
    facts.stats[SectionStats::kPart2][StatsKindRecord::kTexts] = {1, 2, 3, 0, 0};
    facts.stats.sectionRefTotal = 4;
    // Above the display limit on purpose: counts() must show "999".
    facts.standardsTotals[0] = 1000;
    std::uint8_t filter = 9;
    SectFilterModel model(filter, 1, facts, false);
    EXPECT_EQ(filter, 1) << "the default is written at once";
    EXPECT_EQ(model.title(), "Filter structured section 09 29 00");
    const auto rows = model.rows();
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[0], (std::array<std::string, 6>{"Introduction", "Spec Note", "2", "", "", "2"}));
    EXPECT_EQ(rows[1][0], "");
    EXPECT_EQ(rows[2][0], "GENERAL");
    EXPECT_EQ(rows[3][0], "");
    EXPECT_EQ(rows[9], (std::array<std::string, 6>{"", "Option Field", "1", "2", "3", "6"}));
    EXPECT_EQ(rows[12][0], "EXECUTION");
    EXPECT_EQ(rows[15][1], "Spec Note");
    EXPECT_EQ(model.counts().at(1074), "999");
    EXPECT_EQ(model.counts().at(1078), "4");
    EXPECT_FALSE(model.enabling().at(3));
    EXPECT_TRUE(model.enabling().at(4));
    EXPECT_EQ(model.columns()[5].width, -1);
    model.filterRadio = 2;
    model.ok();
    // Unlike the zero-based radios of other dialogs, this position is stored as it is: 2 stays 2.
    EXPECT_EQ(filter, 2);
    const InterfaceTexts frenchTable(true);
    SectFilterModel french(filter, 0, facts, true);
    EXPECT_EQ(french.rows()[7][0], "PRODUITS");
    EXPECT_EQ(french.rows()[0][1], "R\xE9" "dacteur");
    EXPECT_EQ(french.columns()[4].heading, "Les deux");
}

TEST(OutputDialogTest, StandardAndReferenceRows) {
    SRSummary standards;
    // Builds one standard and hands it to the summary, which owns its elements through unique_ptr;
    // after the move the local pointer is empty.
    auto add = [&](const char* org, int separator, std::vector<const char*> designations, int count, int inGeneral) {
        auto e = std::make_unique<StandSummElem>();
        e->text.set(org);
        e->separator = separator;
        for (const char* d : designations) e->addSuffix(d);
        e->count = count;
        e->inPartOne = inGeneral;
        standards.elements.push_back(std::move(e));
    };
    add("ASTM", 1, {"C36", "C79"}, 3, 0);
    add("CSA", 2, {"A23.1"}, 1, 1);
    add("NBC", 0, {}, 2, 0);
    add("ULC", 3, {"S101", "S102", "S103"}, 5, 1);
    const auto rows = standardRows(standards);
    ASSERT_EQ(rows.size(), 4u);
    // Designations are bracketed and joined by commas. Separator 2 puts a hyphen after the
    // organisation, 1 and 3 a blank, and without designations the name stands alone. A count of 1
    // leaves the last cell empty, as in the CSA row, while 3 is printed.
    EXPECT_EQ(rows[0], (std::array<std::string, 3>{"ASTM [C36], [C79]", "-no-", "3"}));
    EXPECT_EQ(rows[1], (std::array<std::string, 3>{"CSA-[A23.1]", "YES", ""}));
    EXPECT_EQ(rows[2][0], "NBC");
    EXPECT_EQ(rows[3][0], "ULC [S101], [S102], [S103]");
    EXPECT_EQ(standardsTitle("092900"), "Standards in section 092900");
    // Stays in force to the end of the test, so the reference rows below say "non-" and the final
    // title is French, though the same call gave English above.
    const InterfaceTexts frenchTable(true);
    EXPECT_EQ(standardRows(standards)[1][1], "oui");

    SRSummary references;
    auto ref = std::make_unique<RefIDElem>();
    ref->number.set("09 29 00");
    ref->title.set("Gypsum Board");
    ref->count = 2;
    references.elements.push_back(std::move(ref));
    // Has no title, so its row must show the number without the " - " that joins the two.
    auto bare = std::make_unique<RefIDElem>();
    bare->number.set("01 11 00");
    bare->count = 1;
    references.elements.push_back(std::move(bare));
    const auto refRows = referenceRows(references);
    ASSERT_EQ(refRows.size(), 2u);
    EXPECT_EQ(refRows[0], (std::array<std::string, 3>{"09 29 00 - Gypsum Board", "non-", "2"}));
    EXPECT_EQ(refRows[1][0], "01 11 00");
    EXPECT_TRUE(referenceRows(SRSummary{}).empty());
    EXPECT_EQ(standardsTitle("092900"), "R\xE9" "f\xE9rences aux normes dans 092900");
}
