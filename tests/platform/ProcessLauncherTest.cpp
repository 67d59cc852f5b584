/*
 * Checks how programs are started and how their end is learned, and how configured commands become
 * argument lists. The first tests start a real child that writes its working folder and arguments
 * to a file, so quoting and passing can be compared exactly. The opener tests put a recording
 * launcher in place of the current one and look at the calls it collected, without starting
 * anything. The last test joins both halves: a quoted command from the environment is split and
 * really run.
 */
#include "platform/ProcessLauncher.h"
#include "platform/RecordingProcessLauncher.h"
#include "platform/ShellOpener.h"
#include "tests/platform/ScratchFolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

std::string childOutput(const std::string& path) { return ScratchFolder::read(path); }

TEST(ProcessLauncher, PassesEachArgumentAsItIsAndWaits) {
    ScratchFolder scratch;
    ProcessLauncher launcher;
    const std::string out = scratch / "out.txt";
    // The child writes its working folder, then each argument after the output path on a line of
    // its own, and exits with the number of those arguments. Five follow here, the empty one
    // included, hence exit status 5 and an empty line in the output.
    const std::vector<std::string> argv = {KVT_TEST_CHILD, out, "two words", "\"quoted\"", "",
                                           "C:\\a b\\c.txt", "$HOME;|*"};
    const LaunchResult result = launcher.launch(argv, true, scratch.path());
    ASSERT_EQ(result.error, 0);
    EXPECT_GT(result.pid, 0);
    EXPECT_EQ(result.exitStatus, 5);
    EXPECT_EQ(childOutput(out),
              scratch.path() + "\ntwo words\n\"quoted\"\n\nC:\\a b\\c.txt\n$HOME;|*\n");
}

TEST(ProcessLauncher, StartsWithoutWaiting) {
    ScratchFolder scratch;
    ProcessLauncher launcher;
    const std::string out = scratch / "out.txt";
    const LaunchResult result = launcher.launch({KVT_TEST_CHILD, out, "x"}, false);
    ASSERT_EQ(result.error, 0);
    ASSERT_GT(result.pid, 0);
    int status = 0;
    // Without waiting, the launcher hands over a live pid, and the caller may collect the child
    // itself. The reapFinished call below must cope with a child that was taken from it this way.
    ASSERT_EQ(::waitpid(result.pid, &status, 0), result.pid);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    launcher.reapFinished();  // the child is gone already: nothing to do
}

TEST(ProcessLauncher, AChildReapedWhenItEndsStillTellsHowItEnded) {
    ScratchFolder scratch;
    ProcessLauncher launcher;
    const LaunchResult result = launcher.launch({KVT_TEST_CHILD, scratch / "out.txt", "x"}, false);
    ASSERT_EQ(result.error, 0);
    ASSERT_GT(result.pid, 0);
    EXPECT_EQ(launcher.running(), 1u);
    // Reaped as the windows' timer does: no defunct child is left.
    for (int i = 0; i < 500 && launcher.running() > 0; ++i) {
        // At most 500 rounds with 10 ms between them, so a child that hangs fails the test after
        // about five seconds.
        launcher.reapFinished();
        ::usleep(10000);
    }
    EXPECT_EQ(launcher.running(), 0u);
    // Cleared so that the ECHILD below can only come from waitpid. It shows that the child was
    // already reaped, and that the status read later comes from the launcher's own record.
    errno = 0;
    EXPECT_EQ(::waitpid(result.pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    // Whoever started it still learns how it ended, once.
    int status = -1;
    EXPECT_TRUE(launcher.finished(result.pid, status));
    EXPECT_EQ(status, 1);
    // The first successful question uses up the record, so asking again finds nothing.
    EXPECT_FALSE(launcher.finished(result.pid, status));
}

TEST(ProcessLauncher, ReportsWhyAProgramCouldNotStart) {
    ScratchFolder scratch;
    EnvGuard env;
    env.set("PATH", scratch.path());  // the lookup sees only this empty folder
    const std::string plain = scratch / "plain";
    ScratchFolder::write(plain, "not a program");
    const std::string garbage = scratch / "garbage";
    ScratchFolder::write(garbage, "\x01\x02\x03 not a program either");
    ASSERT_EQ(::chmod(garbage.c_str(), 0700), 0);

    struct Case {
        std::vector<std::string> argv;
        std::string folder;
        int error;
    };
    // The two files differ in one bit: "plain" may not be executed and gives EACCES, while
    // "garbage" may but has no known format, giving ENOEXEC and not the shell fallback of execvp.
    // An argument with a zero byte is refused, since the new program would see it cut short. A
    // missing working folder is reported as ENOENT even though the program exists.
    const Case cases[] = {
        {{"kvt-no-such-program-here"}, "", ENOENT},
        {{scratch / "missing/prog"}, "", ENOENT},
        {{plain}, "", EACCES},
        {{garbage}, "", ENOEXEC},
        {{}, "", EINVAL},
        {{""}, "", EINVAL},
        {{KVT_TEST_CHILD, std::string("a\0b", 3)}, "", EINVAL},
        {{KVT_TEST_CHILD, scratch / "o"}, scratch / "no-folder", ENOENT},
    };
    ProcessLauncher launcher;
    for (const Case& c : cases) {
        const LaunchResult result = launcher.launch(c.argv, true, c.folder);
        EXPECT_EQ(result.error, c.error) << (c.argv.empty() ? "(none)" : c.argv[0]);
        EXPECT_EQ(result.pid, -1);
    }
}

TEST(ProcessLauncher, RecordingDoubleStandsInWhileItLives) {
    ProcessLauncher* before = &ProcessLauncher::current();
    {
        // Being constructed makes the recorder the current launcher, and leaving this block brings
        // the former one back. Its launch returns the preset result, so callers can be shown a
        // failure without a real one.
        RecordingProcessLauncher recorder;
        recorder.result.error = ENOENT;
        EXPECT_EQ(&ProcessLauncher::current(), &recorder);
        const LaunchResult result = ProcessLauncher::current().launch({"prog", "arg"}, true, "/w");
        EXPECT_EQ(result.error, ENOENT);
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].argv, (std::vector<std::string>{"prog", "arg"}));
        EXPECT_TRUE(recorder.calls[0].wait);
        EXPECT_EQ(recorder.calls[0].workingFolder, "/w");
    }
    EXPECT_EQ(&ProcessLauncher::current(), before);
}

// The recorder member is the current launcher for as long as a test runs, so what the opener
// launches is recorded and no desktop program starts. The command variables are cleared first,
// because a value from the developer's own session would replace the defaults under test.
class ShellOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"KVT_OPEN_COMMAND", "KVT_PRINT_COMMAND", "KVT_TEXT_VIEWER"})
            env.unset(name);
    }
    EnvGuard env;
    RecordingProcessLauncher recorder;
    ShellOpener opener;
};

TEST_F(ShellOpenerTest, DefaultsStartTheDesktopTools) {
    opener.openDocument("/p/a b.spd", "/p");
    opener.printDocument("/p/x.txt");
    opener.viewText("/p/r.txt", true);
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(recorder.calls[0].argv, (std::vector<std::string>{"xdg-open", "/p/a b.spd"}));
    EXPECT_FALSE(recorder.calls[0].wait);
    EXPECT_EQ(recorder.calls[0].workingFolder, "/p");
    EXPECT_EQ(recorder.calls[1].argv, (std::vector<std::string>{"lp", "/p/x.txt"}));
    EXPECT_EQ(recorder.calls[2].argv, (std::vector<std::string>{"xdg-open", "/p/r.txt"}));
    EXPECT_TRUE(recorder.calls[2].wait);
    // Waiting was asked for in that one call; it does not change what the opener reports about the
    // configured viewer.
    EXPECT_FALSE(opener.textViewerWaits());
}

TEST_F(ShellOpenerTest, CommandsComeFromTheEnvironmentOrSettings) {
    env.set("KVT_TEXT_VIEWER", "  gedit\t--wait ");
    env.set("KVT_OPEN_COMMAND", "gio open");
    env.set("KVT_PRINT_COMMAND", "   ");  // blank: the default
    EXPECT_EQ(opener.textViewerCommand(), (std::vector<std::string>{"gedit", "--wait"}));
    EXPECT_TRUE(opener.textViewerWaits());
    EXPECT_EQ(opener.openerCommand(), (std::vector<std::string>{"gio", "open"}));
    EXPECT_EQ(opener.printerCommand(), (std::vector<std::string>{"lp"}));

    // A viewer set in code beats the environment variable. Setting an empty command removes it
    // again, and the variable counts once more.
    opener.setTextViewer({"mousepad"}, false);
    EXPECT_EQ(opener.textViewerCommand(), (std::vector<std::string>{"mousepad"}));
    EXPECT_FALSE(opener.textViewerWaits());
    opener.setTextViewer({}, true);
    EXPECT_EQ(opener.textViewerCommand(), (std::vector<std::string>{"gedit", "--wait"}));
}

// A program or argument holding blanks is quoted; nothing else is read into
// the words (no variables, no globbing, backslashes kept outside quotes).
TEST(ShellOpenerSplit, QuotedWordsHoldBlanks) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    // Quoted and unquoted pieces that touch form one word, so 'it''s' gives its, and a pair of
    // quotes with nothing inside gives an empty word. Between double quotes a backslash escapes
    // only a quote or another backslash: \" becomes a quote, while \n stays two characters. A
    // quote left open runs to the end of the text.
    const Case cases[] = {
        {"", {}},
        {" \t\n ", {}},
        {"gio open", {"gio", "open"}},
        {"\"/opt/my tools/edit\" --single", {"/opt/my tools/edit", "--single"}},
        {"'/opt/my tools/edit' -x", {"/opt/my tools/edit", "-x"}},
        {"/opt/my\" \"tools/edit", {"/opt/my tools/edit"}},
        {"edit \"\" ''", {"edit", "", ""}},
        {"edit \"say \\\"hi\\\" \\\\ \\n\"", {"edit", "say \"hi\" \\ \\n"}},
        {"edit 'it''s' \"a'b\" 'a\"b'", {"edit", "its", "a'b", "a\"b"}},
        {"C:\\Tools\\edit.exe $HOME *", {"C:\\Tools\\edit.exe", "$HOME", "*"}},
        {"edit \"open to the end", {"edit", "open to the end"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellOpener::splitCommand(c.text), c.words) << c.text;
    // quoteWord must be the inverse of splitCommand for each of these. The neighbours x and y show
    // whether a word vanished, as an unquoted empty one would, or spilled into the next.
    for (const std::string word : {"", "a b", "say \"hi\"", "back\\slash\\", "it's", " \t "})
        EXPECT_EQ(ShellOpener::splitCommand("x " + ShellOpener::quoteWord(word) + " y"),
                  (std::vector<std::string>{"x", word, "y"}))
            << word;
}

// A configured program in a folder whose name holds a blank starts when its
// path is quoted.
TEST(ShellOpenerSplit, AProgramInAFolderWithABlankStartsWhenQuoted) {
    ScratchFolder scratch;
    EnvGuard env;
    ASSERT_EQ(::mkdir((scratch / "my tools").c_str(), 0700), 0);
    const std::string program = scratch / "my tools/print child";
    // The link gives the test child a path with blanks in both its folder and its file name.
    ASSERT_EQ(::symlink(KVT_TEST_CHILD, program.c_str()), 0);
    const std::string out = scratch / "out file.txt";
    // The command's own words come first and the document is added last. After the output path the
    // child therefore gets "--copies", "2" and the document, which makes exit status 3.
    env.set("KVT_PRINT_COMMAND", ShellOpener::quoteWord(program) + " '" + out + "' --copies 2");
    ShellOpener opener;
    const LaunchResult result = opener.printDocument("/p/a b.txt", scratch.path());
    ASSERT_EQ(result.error, 0);
    int status = 0;
    // Printing does not wait, so the output file is complete only once the child has ended.
    ASSERT_EQ(::waitpid(result.pid, &status, 0), result.pid);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(childOutput(out), scratch.path() + "\n--copies\n2\n/p/a b.txt\n");
}

}  // namespace
