// The installer's copy workers over distributions built in the tests: group
// folders, passes, withdrawals, single files, the WordPerfect converter,
// progress, cancel and the report.

#include <sys/stat.h>

#include "platform/FileOperationHook.h"
#include "platform/MessageTexts.h"
#include "tests/app/InstallerFixture.h"

using namespace installtest;

namespace {

// Returns 0 when the file cannot be read, so a missing file fails a comparison with a real time
// instead of stopping the test.
std::time_t modified(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

}  // namespace

TEST_F(InstallerTest, MasterOfTwoDivisionsGoesToEveryGroupFolderInBothPasses) {
    // Bits 3 and 5 stand for the folders 03 and 05. Structured copies go to KVTS in both passes,
    // so four writes leave two files. Word copies go to KVT in the English pass and to QEL in the
    // French one, so four writes leave four files.
    addMaster("033000", (1u << 3) | (1u << 5));
    auto i = makeInstaller();
    EXPECT_EQ(i->runInstall(), 0);
    EXPECT_EQ(filesUnder("KVTS"), (std::vector<std::string>{"03/033000.sgm", "05/033000.sgm"}));
    EXPECT_EQ(filesUnder("KVT"), (std::vector<std::string>{"E03/ES033000.rtf", "E05/ES033000.rtf"}));
    EXPECT_EQ(filesUnder("QEL"), (std::vector<std::string>{"F03/FD033000.rtf", "F05/FD033000.rtf"}));
    // The done-entry keeps only the last group: both written again in pass 2.
    EXPECT_EQ(i->structuredCopies, 4);
    EXPECT_EQ(i->wordCopies, 4);
    // The test exporter writes the kind and language it was called with, so the content shows that
    // this copy came from the French pass.
    EXPECT_EQ(ScratchFolder::read(target + "/QEL/F05/FD033000.rtf"), "kind 2 french 1");
    // Word options: kind 2, number format 2 (the middle button), own layout.
    for (const auto& c : exporter.calls) {
        EXPECT_EQ(c.kind, 2);
        EXPECT_EQ(c.numberFormat, 2);
        EXPECT_TRUE(c.layout);
    }
    // Stops here if a box is missing, because the checks below index the list.
    ASSERT_GE(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[0].text,
              "The master library was installed:\n\t4 structured masters,\n\t4 Microsoft Word files.");
    EXPECT_EQ(prompter.boxes[0].icon, MessageIcon::Information);
    EXPECT_EQ(prompter.boxes[1].text, "Thank you for installing the master library.\n\nThe program now closes.");
    // Progress: 2 x 1 master x 1 export form + 1 structured = 3, steps of 2.
    EXPECT_EQ(progress.range, (std::pair<int, int>{0, 3}));
    EXPECT_EQ(progress.step, 2);
    EXPECT_EQ(progress.destroyed, 1);
    EXPECT_EQ(sleeper.slept, std::vector<int>{250});
}

TEST_F(InstallerTest, SingleGroupMasterIsWrittenOnceAndPackagesHaveTheirOwnFolders) {
    // The second mask names packages: bit 3 leads to Institutional, and to EINS and FINS for Word.
    // The master therefore has one division and one package.
    addMaster("061000", 1u << 6, 1u << 3, "2001/02/03");
    addMaster("099100", 0, 1u << 3);  // package only: no division folder
    auto i = makeInstaller();
    EXPECT_EQ(i->runInstall(), 0);
    // One division and one package are each written a single time over both passes, unlike the two
    // divisions above: 2 reads for 061000 and 1 for 099100.
    EXPECT_EQ(exporter.structuredReads, 3);  // 061000 once per group, 099100 once
    EXPECT_EQ(filesUnder("KVTS"), (std::vector<std::string>{"06/061000.sgm", "Institutional/061000.sgm",
                                                             "Institutional/099100.sgm"}));
    EXPECT_EQ(filesUnder("KVT"), (std::vector<std::string>{"E06/ES061000.rtf", "EINS/ES061000.rtf",
                                                            "EINS/ES099100.rtf"}));
    // File times from the master's stamp.
    std::tm t{};
    // The fields of std::tm count years from 1900 and months from 0, so 101 and 1 mean February
    // 2001. The -1 lets mktime work out daylight saving time itself.
    t.tm_year = 101, t.tm_mon = 1, t.tm_mday = 3, t.tm_hour = 10, t.tm_min = 20, t.tm_sec = 30, t.tm_isdst = -1;
    EXPECT_EQ(modified(target + "/KVTS/06/061000.sgm"), std::mktime(&t));
    EXPECT_EQ(modified(target + "/QEL/FINS/FD061000.rtf"), std::mktime(&t));
}

TEST_F(InstallerTest, StampsOutsideTheCalendarLeaveFileTimesAlone) {
    const codenum code = addMaster("061000", 1u << 6, 0, "2001/02/31");
    // Makes sure the impossible date was really stored as a stamp. With an empty stamp the test
    // would pass for the wrong reason.
    ASSERT_TRUE(store->getSectionRecord(code)->stamp.isSet());
    auto i = makeInstaller(true, false);
    const std::time_t before = std::time(nullptr);
    EXPECT_EQ(i->runInstall(), 0);
    // The file must keep the time of its writing. Had 31 February been normalized by mktime, the
    // time would lie in March 2001, far below this bound. The second of slack allows for coarse
    // file times.
    EXPECT_GE(modified(target + "/KVTS/06/061000.sgm"), before - 1);
}

TEST_F(InstallerTest, WithdrawalsDeleteOldCopiesButNeverWhatThisRunWrote) {
    addMaster("033000", 1u << 3);
    addWithdrawal("033000", 1u << 3);  // still distributed in division 3
    addWithdrawal("033000", 1u << 9);  // moved: the division 9 copies go
    // This section is not distributed at all. Its withdrawal carries division and package masks
    // together, and copies under both kinds of folder have to go.
    addWithdrawal("044000", (1u << 9) | (1u << 30), 1u << 2);
    // Only some of the possible old copies are laid out, so the run also meets withdrawn files
    // that do not exist and must not count them.
    for (const char* f : {"KVTS/09/033000.sgm", "KVT/E09/ES033000.rtf", "QEL/F09/FD033000.rtf",
                          "KVTS/09/044000.sgm", "KVTS/Commercial/044000.sgm", "QEL/FCOM/FD044000.rtf",
                          "KVTS/10/044000.sgm"}) {
        std::filesystem::create_directories(std::filesystem::path(target + "/" + f).parent_path());
        ScratchFolder::write(target + "/" + f, "old");
    }
    auto i = makeInstaller();
    EXPECT_EQ(i->runInstall(), 0);
    // Group 3 is both distributed and withdrawn for 033000. The copies written in this run win
    // over the withdrawal, in all three trees.
    EXPECT_TRUE(exists("KVTS/03/033000.sgm"));
    EXPECT_TRUE(exists("KVT/E03/ES033000.rtf"));
    EXPECT_TRUE(exists("QEL/F03/FD033000.rtf"));
    EXPECT_EQ(filesUnder("KVTS/09"), std::vector<std::string>{});
    EXPECT_FALSE(exists("KVT/E09/ES033000.rtf"));
    EXPECT_FALSE(exists("QEL/F09/FD033000.rtf"));
    EXPECT_FALSE(exists("KVTS/Commercial/044000.sgm"));
    EXPECT_FALSE(exists("QEL/FCOM/FD044000.rtf"));
    EXPECT_TRUE(exists("KVTS/10/044000.sgm"));  // not one of its groups
    // Seven old files were laid out and the one in folder 10 stays, which leaves three of 033000
    // and three of 044000.
    EXPECT_EQ(i->removedFiles, 6);
    EXPECT_NE(prompter.boxes[0].text.find(".\nFiles of withdrawn sections removed:\n\t6 files."), std::string::npos);
}

TEST_F(InstallerTest, FileEntriesGoToTheirFormsAndLanguagePasses) {
    addFile("C:\\Dist\\Both.txt", 0x08 | 0x10);   // structured and Word, both languages
    addFile("C:\\Dist\\Francais.doc", 0x10, 1);   // Word, French only
    addFile("C:\\Dist\\Plus.txt", 0x40);          // editor form not ticked: never copied
    auto i = makeInstaller();
    EXPECT_EQ(i->runInstall(), 0);
    EXPECT_EQ(filesUnder("KVTS"), std::vector<std::string>{"Both.txt"});
    EXPECT_EQ(filesUnder("KVT"), std::vector<std::string>{"Both.txt"});
    EXPECT_EQ(filesUnder("QEL"), (std::vector<std::string>{"Both.txt", "Francais.doc"}));
    EXPECT_EQ(ScratchFolder::read(target + "/QEL/Francais.doc"), "FILE BYTES");
    // Structured twice (both passes) into one folder: the second replaced
    // the first after the export found it there (-42, tried once more).
    EXPECT_EQ(i->singleFileCopies, 5);
    // Counts the calls to the exporter, not the files: one in the first pass, then a failed and a
    // repeated one in the second, making 3.
    int structuredTries = 0;
    for (const auto& c : exporter.calls)
        if (c.folder == target + "/KVTS/") ++structuredTries;
    EXPECT_EQ(structuredTries, 3);
    // The five are Both.txt twice as structured and twice as Word, and Francais.doc once. The
    // report counts copies made, although only four files remain.
    EXPECT_EQ(prompter.boxes[0].text, "The master library was installed:\n\t5 files.");
}

TEST_F(InstallerTest, EmptyDistributionSaysSo) {
    auto i = makeInstaller();
    EXPECT_EQ(i->runInstall(), 0);
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[0].icon, MessageIcon::Warning);
    EXPECT_EQ(prompter.boxes[0].text, "Nothing was installed: the distribution holds no masters and no files.");
    EXPECT_EQ(prompter.boxes[1].icon, MessageIcon::Information);
    // With nothing to install, not even the target folder may be created.
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(InstallerTest, EmptyDistributionGivesTheLanguageTableItsCount) {
    // The language table's message 167 names a count: it is given one.
    struct Table : MessageTexts {
        // Answers for one number only; for the others it returns no text.
        std::optional<std::string> text(int number) const override {
            if (number == 167) return std::string("Aucune section \xE0 exporter (%1).");
            return std::nullopt;
        }
    } table;
    // The table lives on this test's stack and the current table is shared, so the previous one is
    // kept here for putting back.
    const MessageTexts* before = MessageTexts::setCurrent(&table);
    auto i = makeInstaller();
    EXPECT_EQ(i->runInstall(), 0);
    // Restored before the first ASSERT, which would leave the function early and keep a pointer to
    // the dead table in place.
    MessageTexts::setCurrent(before);
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[0].text, "Aucune section \xE0 exporter (0).");  // "()" before
}

TEST_F(InstallerTest, GroupsWithoutAFolderAndSectionsWithoutANumberAreSkippedWithAWarning) {
    addMaster("033000", 0, 1u << 17);   // package 17: structured folder, no Word code
    addMaster("034000", 0, 1u << 13);   // package 13: reserved, no folder at all
    addMaster("035000", 1u << 29);      // division group 29: no folder
    // The entry is built by hand to get a section with an empty number. Its title is set because
    // the warning has nothing else to name it by.
    SectionEntry e = mastersection::entry("", SectionEntry::kKindMaster);
    e.state = 0;
    e.mark = 1;
    e.divisionMask = 1u << 3;
    std::snprintf(e.title.data(), e.title.size(), "Untitled");
    codenum code = kNoSection;
    ASSERT_EQ(store->addSectionBuffer(slot, e, nullptr, code, mastersection::kRuler + mastersection::kMaster),
              rc::OK);
    auto i = makeInstaller();
    EXPECT_EQ(i->runInstall(), 0);
    // Package 17 still delivers its structured copy: a folder missing for one form must not hold
    // back the others.
    EXPECT_EQ(filesUnder("KVTS"), std::vector<std::string>{"Transit/033000.sgm"});
    EXPECT_EQ(filesUnder("KVT"), std::vector<std::string>{});
    ASSERT_FALSE(prompter.boxes.empty());
    const auto& w = prompter.boxes[0];
    EXPECT_EQ(w.icon, MessageIcon::Warning);
    EXPECT_NE(w.text.find("Package 17 has no folder in Microsoft Word"), std::string::npos);
    EXPECT_NE(w.text.find("Package 13 has no folder in KVT-Edit Professional"), std::string::npos);
    EXPECT_NE(w.text.find("Division group 29 has no folder in KVT-Edit Professional"), std::string::npos);
    EXPECT_NE(w.text.find("\"Untitled\" has no number"), std::string::npos);
    // The section without a number had bit 3 set. It is skipped before its division folder would
    // be created.
    EXPECT_FALSE(exists("KVTS/03"));
}

TEST_F(InstallerTest, WordPerfectRunsTheConverterOnAPrivateTemporaryFile) {
    addMaster("033000", 1u << 3);
    RecordingProcessLauncher launcher;
    // Plays the converter: it reads the file named by the third argument and writes the one named
    // by the fourth. The content checks below thus show which export went into which target.
    launcher.onLaunch = [](const RecordingProcessLauncher::Call& call) {
        ASSERT_EQ(call.argv.size(), 4u);
        ScratchFolder::write(call.argv[3], "WPD of " + ScratchFolder::read(call.argv[2]));
    };
    auto i = makeInstaller(false, false);
    i->installWordPerfect = 1;
    EXPECT_EQ(i->runInstall(), 0);
    // One run per language for the single master. The reference taken next stays valid because no
    // further call is recorded after runInstall.
    ASSERT_EQ(launcher.calls.size(), 2u);
    const auto& argv = launcher.calls[0].argv;
    EXPECT_EQ(argv[0], "fake-wpcvt");
    EXPECT_EQ(argv[1], "6");
    // Finding the text at position 0 makes this a prefix test: the temporary file lies in the temp
    // folder and its name starts with PWP.
    EXPECT_EQ(argv[2].rfind(getTempFolder() + "PWP", 0), 0u);
    // The output keeps the temporary name and replaces its last four characters, the extension, by
    // .wpd.
    EXPECT_EQ(argv[3], argv[2].substr(0, argv[2].size() - 4) + ".wpd");
    EXPECT_TRUE(launcher.calls[0].wait);
    // The temporary name exists when the export starts: -42, then once more.
    ASSERT_EQ(exporter.calls.size(), 4u);
    EXPECT_EQ(exporter.calls[0].kind, 3);
    EXPECT_FALSE(exporter.calls[0].layout);
    EXPECT_EQ(ScratchFolder::read(target + "/WPE/E03/ES033000.wpd"), "WPD of kind 3 french 0");
    EXPECT_EQ(ScratchFolder::read(target + "/WPF/F03/FD033000.wpd"), "WPD of kind 3 french 1");
    // Both the exported file and the converted one must be gone once the result is in its target
    // folder.
    EXPECT_FALSE(std::filesystem::exists(argv[2]));
    EXPECT_FALSE(std::filesystem::exists(argv[3]));
    // Each conversion is followed by a pause of 200, and the 250 at the end is the same pause a
    // run without a converter makes.
    EXPECT_EQ(sleeper.slept, (std::vector<int>{200, 200, 250}));
}

TEST_F(InstallerTest, MissingConverterLeavesNoTargetButCountsTheCopy) {
    addMaster("033000", 1u << 3);
    RecordingProcessLauncher launcher;
    // The launch itself fails, so the converter writes no output and there is nothing to copy.
    launcher.result.error = ENOENT;
    auto i = makeInstaller(false, false);
    i->installWordPerfect = 1;
    EXPECT_EQ(i->runInstall(), 0);
    EXPECT_EQ(filesUnder("WPE"), std::vector<std::string>{});
    // One for each language pass, counted although neither produced a file.
    EXPECT_EQ(i->wordPerfectCopies, 2);
    EXPECT_FALSE(messages.messages.empty());  // the program runner's own box
    // The exported temporary file has to be removed on this path too, not only after a successful
    // conversion.
    EXPECT_TRUE(std::filesystem::is_empty(getTempFolder()));
}

TEST_F(InstallerTest, FailuresAreReportedAndTheRunGoesOn) {
    addMaster("033000", 1u << 3);
    addMaster("055000", 1u << 5);
    // The structured target is a file: its folders cannot be made.
    std::filesystem::create_directories(target);
    // A regular file with the name of the structured root makes creating any folder below it fail.
    ScratchFolder::write(target + "/KVTS", "in the way");
    auto i = makeInstaller();
    EXPECT_EQ(i->runInstall(), 0);
    EXPECT_TRUE(prompter.anyContains("The installation folder for 033000 cannot be created."));
    EXPECT_EQ(prompter.boxes[0].icon, MessageIcon::Error);
    // The group ends at the folder: no Word copies in the English pass; in
    // the French pass the structured copies count as done and Word goes on.
    EXPECT_EQ(filesUnder("KVT"), std::vector<std::string>{});
    EXPECT_EQ(filesUnder("QEL"), (std::vector<std::string>{"F03/FD033000.rtf", "F05/FD055000.rtf"}));

    prompter.boxes.clear();
    // Clears the obstacle for the second half, where the folders can be made and opening the
    // master fails instead.
    std::filesystem::remove(target + "/KVTS");
    exporter.failOpen = -53;
    auto j = makeInstaller(true, false);
    EXPECT_EQ(j->runInstall(), 0);
    EXPECT_TRUE(prompter.anyContains("Error -53 opening the master 033000"));
    EXPECT_EQ(j->structuredCopies, 2);  // counted all the same
    // The count goes up even so, which is why the missing file is checked separately.
    EXPECT_FALSE(exists("KVTS/03/033000.sgm"));
}

TEST_F(InstallerTest, TheStoreWritesEveryFormOfARealMaster) {
    addMaster("092116", 1u << 9);
    auto i = makeInstaller();
    i->installPlus = 1;
    // Removes the test exporter, so the store's own export writes the files and their real content
    // can be checked.
    i->setExporter(nullptr);
    EXPECT_EQ(i->runInstall(), 0);
    const std::string sgm = ScratchFolder::read(target + "/KVTS/09/092116.sgm");
    EXPECT_NE(sgm.find("<sect id=\"S092116\">"), std::string::npos);
    EXPECT_EQ(sgm.find("\r\n"), std::string::npos);  // the stored text, no ruler line
    // A match at position 0 means the file starts with the RTF signature; finding it further in
    // would not be enough.
    EXPECT_EQ(ScratchFolder::read(target + "/KVT/E09/ES092116.rtf").rfind("{\\rtf", 0), 0u);
    // The French Word copy and the French editor copy must both hold this word, so the language
    // reaches two different writers.
    EXPECT_NE(ScratchFolder::read(target + "/QEL/F09/FD092116.rtf").find("PUBLICMOTS"), std::string::npos);
    EXPECT_NE(ScratchFolder::read(target + "/PlusF/F09/FD092116.mas").find("PUBLICMOTS"), std::string::npos);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(InstallerTest, AFailedWriteLeavesTheOldCopy) {
    addMaster("033000", 1u << 3);
    std::filesystem::create_directories(target + "/KVTS/03");
    ScratchFolder::write(target + "/KVTS/03/033000.sgm", "old copy");
    // Fails once while the content is written and once while the finished file is renamed. The old
    // copy has to survive at either point.
    for (const FileOperationKind kind : {FileOperationKind::Write, FileOperationKind::Rename}) {
        prompter.boxes.clear();
        setFileOperationHook([kind](const FileOperation& op) {
            // Returning an error number makes the operation fail, and 0 lets it through. The path
            // is searched for the name rather than compared, so a temporary file whose name
            // contains it is caught as well.
            return op.kind == kind && op.path.find("033000.sgm") != std::string::npos ? ENOSPC : 0;
        });
        auto i = makeInstaller(true, false);
        EXPECT_EQ(i->runInstall(), 0);
        // The hook is global, so it is cleared straight after the run and before any check that
        // might touch files.
        setFileOperationHook({});
        EXPECT_EQ(ScratchFolder::read(target + "/KVTS/03/033000.sgm"), "old copy");
        EXPECT_EQ(filesUnder("KVTS"), std::vector<std::string>{"03/033000.sgm"});  // nothing half written
        EXPECT_TRUE(prompter.anyContains("into the folder " + target + "/KVTS/03/"));
        EXPECT_EQ(prompter.boxes[0].icon, MessageIcon::Error);
    }
    // The counterpart without a hook: the same run now replaces the old copy, which shows that the
    // failures above were what kept it.
    auto i = makeInstaller(true, false);
    EXPECT_EQ(i->runInstall(), 0);
    EXPECT_EQ(ScratchFolder::read(target + "/KVTS/03/033000.sgm"), "<kvt>033000</kvt>");
}
