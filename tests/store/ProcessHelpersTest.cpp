/*
 * Exercises the helpers that start programs, show reports and open documents, along with the
 * tables that turn an error number, shell code or exit status into a message. Most of the tests
 * create a recording launcher that takes the place of real starts: they choose the error it
 * returns, then compare the command lines it noted. The first two tests have no such launcher, so
 * their failures come from the system itself. The path mapper and the shell opener are shared by
 * the whole program, so the fixture resets both after each test.
 */
#include "store/ProcessHelpers.h"

#include "platform/MessageSink.h"
#include "platform/PathMapper.h"
#include "platform/RecordingMessageSink.h"
#include "platform/RecordingProcessLauncher.h"
#include "platform/ShellOpener.h"
#include "tests/platform/ScratchFolder.h"

#include <cerrno>
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

class ProcessHelpersTest : public ::testing::Test {
protected:
    // Keeps the tests apart from the machine they run on: reports go to kvt/ under
    // XDG_RUNTIME_DIR, a bare program name is looked up in an empty folder, and drive letters map
    // to folders under drives/. The three variables are unset so that the tests meet the default
    // commands, xdg-open and lp.
    void SetUp() override {
        env.set("XDG_RUNTIME_DIR", scratch.path());
        env.set("PATH", scratch / "bin");  // an empty program folder
        for (const char* name : {"KVT_OPEN_COMMAND", "KVT_PRINT_COMMAND", "KVT_TEXT_VIEWER"})
            env.unset(name);
        PathMapper::current().setDriveRoot(scratch / "drives");
        fs::create_directories(scratch / "bin");
    }
    void TearDown() override {
        PathMapper::current().setDriveRoot({});
        ShellOpener::current().setTextViewer({}, false);
    }

    ScratchFolder scratch;
    EnvGuard env;
    RecordingMessageSink messages;
};

TEST_F(ProcessHelpersTest, MissingProgramIsQuietWhenAsked) {
    EXPECT_EQ(runProgram({"KVTWPcvt.EXE", "in.wpd"}, true, false, true), 0);
    EXPECT_TRUE(messages.messages.empty());

    EXPECT_EQ(runProgram({"KVTWPcvt.EXE", "in.wpd"}, true), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Error locating / running executable!");
    EXPECT_EQ(messages.messages[0].title, "KVT-Edit Professional");
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
}

// Two files that exist but cannot start: plain has no execute permission (EACCES), while garbage
// has it but holds nothing the system can run (ENOEXEC). garbage is given as a bare name, so it
// also goes through the search in PATH, which SetUp pointed at bin/.
TEST_F(ProcessHelpersTest, RealStartFailuresBecomeTheirMessages) {
    const std::string plain = scratch / "bin/plain";
    ScratchFolder::write(plain, "no program");
    const std::string garbage = scratch / "bin/garbage";
    ScratchFolder::write(garbage, "\x01\x02 no program");
    ASSERT_EQ(::chmod(garbage.c_str(), 0755), 0);

    EXPECT_EQ(runProgram({plain}, false), 0);
    EXPECT_EQ(runProgram({"garbage"}, false), 0);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].text, "Error: file access permission violation!");
    EXPECT_EQ(messages.messages[1].text, "Specified file not executable!");
}

TEST_F(ProcessHelpersTest, EveryStartFailureHasItsMessage) {
    RecordingProcessLauncher launcher;
    struct Case {
        int error;
        const char* text;
        MessageIcon icon;
    };
    // EIO stands for an error without a text of its own; it gets the general message and is the
    // one case with the Error icon.
    const Case cases[] = {
        {ENOENT, "Error locating / running executable!", MessageIcon::Warning},
        {E2BIG, "Error: command interpreter argument list is too big!", MessageIcon::Warning},
        {ENOEXEC, "Specified file not executable!", MessageIcon::Warning},
        {ENOMEM, "Error allocating memory for command interpreter!", MessageIcon::Warning},
        {EACCES, "Error: file access permission violation!", MessageIcon::Warning},
        {EINVAL, "Error: mode argument is invalid!", MessageIcon::Warning},
        {EIO, "Error (unknown) running command interpreter!", MessageIcon::Error},
    };
    for (const Case& c : cases) {
        messages.messages.clear();
        launcher.result.error = c.error;
        EXPECT_EQ(runProgram({"prog"}, true), 0);
        ASSERT_EQ(messages.messages.size(), 1u) << c.error;
        EXPECT_EQ(messages.messages[0].text, c.text);
        EXPECT_EQ(messages.messages[0].icon, c.icon);
    }

    messages.messages.clear();
    launcher.setAvailable(false);
    // The quiet flag is set here and the message still appears: the flag covers a program that is
    // not found, not the lack of a launcher.
    EXPECT_EQ(runProgram({"prog"}, true, false, true), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Error locating command interpreter!");
    EXPECT_EQ(launcher.calls.size(), std::size(cases));  // nothing started without a launcher

    launcher.setAvailable(true);
    // Clears the EIO left by the last case, so that the starts below succeed.
    launcher.result = LaunchResult{};
    EXPECT_EQ(runProgram({"prog", "a \"b\""}, true, true), 1);
    EXPECT_EQ(launcher.calls.back().argv, (Argv{"prog", "a \"b\""}));
    // The program's own path is mapped, C:\KVT becoming drives/c/KVT, while the argument keeps its
    // drive form.
    EXPECT_EQ(runProgram({"C:\\KVT\\KVTWPcvt.EXE", "C:\\in.wpd"}, true), 1);
    EXPECT_EQ(launcher.calls.back().argv, (Argv{scratch / "drives/c/KVT/KVTWPcvt.EXE", "C:\\in.wpd"}));
}

TEST_F(ProcessHelpersTest, NotepadReportIsShownThenRemoved) {
    RecordingProcessLauncher launcher;
    // The true marks a viewer that returns only when it is closed, which is what lets the report
    // be removed after the call.
    ShellOpener::current().setTextViewer({"viewer", "--wait"}, true);
    std::string shown;
    std::string content;
    // The file is gone when showLinesInNotepad returns, so its content is read at the moment of
    // the launch.
    launcher.onLaunch = [&](const RecordingProcessLauncher::Call& call) {
        shown = call.argv.back();
        content = ScratchFolder::read(shown);
    };

    EXPECT_EQ(showLinesInNotepad({"Line 1", "Line 2"}, "Project Renumber to MasterFormat 2004"), 1);
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].argv, (Argv{"viewer", "--wait", shown}));
    EXPECT_TRUE(launcher.calls[0].wait);
    EXPECT_EQ(shown, scratch / "kvt/Project Renumber to MasterFormat 2004.txt");
    EXPECT_EQ(content, "Line 1\r\nLine 2\r\n");
    EXPECT_FALSE(fs::exists(shown));

    // No name: a fresh temporary name; a name cannot leave the folder.
    EXPECT_EQ(showLinesInNotepad({"x"}), 1);
    EXPECT_EQ(fs::path(shown).parent_path(), scratch / "kvt");
    EXPECT_EQ(shown.substr(shown.size() - 4), ".txt");
    // Each slash becomes an underscore, so the name stays a single file in kvt/, and the byte 0xE9
    // is turned into UTF-8 C3 A9.
    EXPECT_EQ(showLinesInNotepad({"x"}, "../../etc/R\xE9sum\xE9"), 1);
    EXPECT_EQ(shown, scratch / "kvt/.._.._etc_R\xC3\xA9sum\xC3\xA9.txt");

    // A failed start still removes the file.
    launcher.result.error = ENOENT;
    EXPECT_EQ(showLinesInNotepad({"x"}, "gone"), 0);
    EXPECT_FALSE(fs::exists(scratch / "kvt/gone.txt"));
}

// The default viewer hands the file on and returns, so removing the report at that point could
// take it away before it is read.
TEST_F(ProcessHelpersTest, ViewerThatReturnsAtOnceKeepsTheFileForIt) {
    RecordingProcessLauncher launcher;  // default viewer: xdg-open, which returns at once
    EXPECT_EQ(showLinesInNotepad({"x"}, "report"), 1);
    EXPECT_EQ(launcher.calls.at(0).argv, (Argv{"xdg-open", scratch / "kvt/report.txt"}));
    EXPECT_TRUE(fs::exists(scratch / "kvt/report.txt"));

    // The kept file is never written over: the next report takes a fresh name.
    EXPECT_EQ(showLinesInNotepad({"y"}, "report"), 1);
    const std::string second = launcher.calls.at(1).argv.at(1);
    EXPECT_NE(second, scratch / "kvt/report.txt");
    EXPECT_EQ(fs::path(second).filename().string().rfind("report ", 0), 0u);
    EXPECT_EQ(ScratchFolder::read(scratch / "kvt/report.txt"), "x\r\n");
    EXPECT_EQ(ScratchFolder::read(second), "y\r\n");
}

TEST_F(ProcessHelpersTest, NotepadReportWithoutTemporaryFolderShowsNothing) {
    RecordingProcessLauncher launcher;
    ASSERT_EQ(::mkdir((scratch / "kvt").c_str(), 0777), 0);
    // The umask cuts the mode given to mkdir, 0777 becoming 0755 under 022, so chmod sets it in
    // full. A kvt folder that everyone may write to is not used: no report is written and no
    // viewer started.
    ASSERT_EQ(::chmod((scratch / "kvt").c_str(), 0777), 0);
    EXPECT_EQ(showLinesInNotepad({"x"}, "report"), 0);
    EXPECT_EQ(showLinesInNotepad({"x"}), 0);
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_TRUE(fs::is_empty(scratch / "kvt"));
}

TEST_F(ProcessHelpersTest, WordPadNoteOpensWithoutWaitingOrQuotes) {
    RecordingProcessLauncher launcher;
    ShellOpener::current().setTextViewer({"viewer"}, true);
    fs::create_directories(scratch / "drives/c/Notes");
    // NOTES finds the existing folder Notes regardless of case, while Read me.txt does not exist
    // and keeps the spelling given. The name is one argv element, so its space needs no quotes.
    // The viewer is set up as a waiting one, yet this start does not wait.
    EXPECT_EQ(openInWordPad("C:\\NOTES\\Read me.txt"), 1);
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].argv, (Argv{"viewer", scratch / "drives/c/Notes/Read me.txt"}));
    EXPECT_FALSE(launcher.calls[0].wait);
}

TEST_F(ProcessHelpersTest, ShellExecuteReportsTheNearestShellCode) {
    RecordingProcessLauncher launcher;
    const std::string doc = scratch / "index.spd";
    ScratchFolder::write(doc, "x");
    struct Case {
        const char* verb;
        std::string file;
        Argv parameters;
        std::string folder;
        int launchError;
        const char* message;  // empty: success
    };
    // A message with launch error 0 comes without the launcher failing: the file, the folder or
    // the verb is already at fault. ENOENT reads two ways: without parameters it is the opener
    // that was not found, so no application is associated; with "-x" the document itself is run as
    // the program, so the file was not found.
    const Case cases[] = {
        {"open", doc, {}, "", 0, ""},
        {"", doc, {}, scratch.path(), 0, ""},
        {"print", doc, {}, "", 0, ""},
        {"open", "https://example.org/x", {}, "", 0, ""},
        {"open", scratch / "missing.spd", {}, "", 0, "The specified file was not found."},
        {"open", scratch / "no/missing.spd", {}, "", 0, "The specified path was not found."},
        {"open", doc, {}, scratch / "no-folder", 0, "The specified path was not found."},
        {"properties", doc, {}, "", 0,
         "There is no application associated with the given file name extension."},
        {"open", doc, {}, "", ENOENT,
         "There is no application associated with the given file name extension."},
        {"open", doc, {}, "", EACCES, "The operating system denied access to the specified file."},
        {"open", doc, {}, "", ENOMEM, "There was not enough memory to perform the specified action."},
        {"open", doc, {}, "", EIO, "Error (unknown) running ShellExecute!"},
        {"open", doc, {"-x"}, "", ENOENT, "The specified file was not found."},
        {"open", "", {}, "", 0, "The specified file was not found."},
    };
    for (const Case& c : cases) {
        launcher.result.error = c.launchError;
        // Starts with text in it, so that a success has to empty the string.
        std::string message = "stale";
        const int result = shellExecuteChecked(c.verb, c.file, c.parameters, c.folder, message);
        EXPECT_EQ(result, *c.message ? 0 : 1) << c.verb << " " << c.file;
        EXPECT_EQ(message, c.message) << c.verb << " " << c.file;
    }
    // The first four cases succeed and each starts one program, so calls 0 to 3 match them by
    // position. The last call belongs to the case with "-x", which shows that the empty file name
    // after it starts nothing.
    ASSERT_GE(launcher.calls.size(), 4u);
    EXPECT_EQ(launcher.calls[0].argv, (Argv{"xdg-open", doc}));
    EXPECT_FALSE(launcher.calls[0].wait);
    EXPECT_EQ(launcher.calls[1].workingFolder, scratch.path());
    EXPECT_EQ(launcher.calls[2].argv, (Argv{"lp", doc}));
    EXPECT_EQ(launcher.calls[3].argv, (Argv{"xdg-open", "https://example.org/x"}));
    EXPECT_EQ(launcher.calls.back().argv, (Argv{doc, "-x"}));
}

TEST(ShellExecuteMessages, KeepTheirTable) {
    // 26 and 32 share one text, and 33 has none of its own and gets the general one. \xAE is the
    // registered sign as a single byte, not UTF-8.
    const std::pair<int, const char*> cases[] = {
        {0, "The operating system is out of memory or resources."},
        {11, "The .exe file is invalid (non-Win32\xAE .exe or error in .exe image)."},
        {26, "A sharing violation occurred."},
        {32, "A sharing violation occurred."},
        {27, "The file name association is incomplete or invalid."},
        {28, "The DDE transaction could not be completed because the request timed out."},
        {1156, "The DDE transaction failed."},
        {30, "The DDE transaction could not be completed because other DDE transactions were being processed."},
        {1155, "There is no application associated with the given file name extension."},
        {1157, "The specified dynamic-link library was not found."},
        {1223, "The function prompted the user for additional information, but the user canceled the request."},
        {33, "Error (unknown) running ShellExecute!"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(shellExecuteMessage(code), text) << code;
}

}  // namespace

TEST(ShellExecuteMessages, AProgramThatStartedAndFailedIsToldByItsExitStatus) {
    // The same status can mean different things: 3 from the opener says that no application was
    // found, but from a program the caller named it is that program's own value and gets the
    // general text. 128 + 9 = 137 is how a shell reports an end by signal 9.
    const struct {
        int status;
        bool programGiven;
        const char* text;
    } cases[] = {
        {0, false, ""},
        {2, false, "The specified file was not found."},
        {3, false, "There is no application associated with the given file name extension."},
        {4, false, "The file name association is incomplete or invalid."},
        {3, true, "Error (unknown) running ShellExecute!"},
        {126, true, "The operating system denied access to the specified file."},
        {127, false, "The specified file was not found."},
        {128 + 9, true, "Error (unknown) running ShellExecute!"},
    };
    for (const auto& c : cases) EXPECT_EQ(shellExitFailure(c.status, c.programGiven), c.text) << c.status;
    EXPECT_EQ(shellStartFailure(ENOENT, true), "The specified file was not found.");
    EXPECT_EQ(shellStartFailure(ENOENT, false), "There is no application associated with the given file name extension.");
}
