/*
 * Exercises the path-based file helpers against real files in a scratch folder: reading, writing,
 * opening, renaming and deleting files, splitting lines, and making folders and temporary names. A
 * test prepares its input through the fixture, calls a helper, then checks both the result and the
 * state on disk, often through ScratchFolder or std::filesystem so that a helper is not the only
 * witness to its own work. Paths are either real ones below the scratch folder or stored ones such
 * as C:\Specs, which resolve under the drive root. That root is set on PathMapper::current() and
 * would outlast the test if TearDown did not clear it.
 */
#include "common/FileHelpers.h"

#include "platform/PathMapper.h"
#include "platform/ResultCodes.h"
#include "platform/TempFolder.h"
#include "tests/platform/ScratchFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Every helper test runs with its own drive root and temporary folder.
class FileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // getTempFolder() builds on this variable, so it has to point into the scratch folder
        // before a test asks for temporary names.
        env.set("XDG_RUNTIME_DIR", scratch.path());
        PathMapper::current().setDriveRoot(scratch / "drives");
        fs::create_directories(scratch / "drives/c");
    }
    void TearDown() override { PathMapper::current().setDriveRoot({}); }

    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = scratch / name;
        ScratchFolder::write(path, bytes);
        return path;
    }

    // Members are destroyed in reverse order, so env goes before the folder its variable points
    // to.
    ScratchFolder scratch;
    EnvGuard env;
};

// The effective user decides what the permission bits allow, so that is the id to ask for.
bool runningAsRoot() { return ::geteuid() == 0; }

TEST_F(FileHelpersTest, FileExistsGivesTheSize) {
    // Starting at -1 shows that the 5 was written by the call.
    std::int64_t size = -1;
    EXPECT_TRUE(fileExists(file("a", "12345"), &size));
    EXPECT_EQ(size, 5);
    EXPECT_TRUE(fileExists(scratch / "a"));
    EXPECT_FALSE(fileExists(scratch / "missing", &size));
    EXPECT_FALSE(fileExists(""));
}

TEST_F(FileHelpersTest, ReadFileToBufferResults) {
    // The literal is split because \xFF would otherwise take the following "cdef" as more hex
    // digits. The explicit length 8 keeps the bytes after the NUL.
    const std::string bytes("ab\0\xFF" "cdef", 8);
    const std::string whole = file("whole.bin", bytes);
    const std::string empty = file("empty.bin", "");
    fs::create_directory(scratch / "folder");
    // Opening a pipe for reading normally blocks until a writer appears, so the helper has to
    // refuse it rather than wait.
    ASSERT_EQ(::mkfifo((scratch / "pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::size_t max;
        int rc;
        std::string content;
    };
    // A max of 0 means no limit. With the 8-byte file, 3 gives the first three bytes and still
    // reports OK, and 100 gives the 8 there are.
    const Case cases[] = {
        {whole, 0, rc::OK, bytes},
        {whole, 3, rc::OK, bytes.substr(0, 3)},
        {whole, 100, rc::OK, bytes},
        {empty, 0, rc::OK, ""},
        {"", 0, rc::BAD_ARGUMENT, ""},
        {scratch / "missing.bin", 0, rc::FILE_NOT_FOUND, ""},
        {scratch / "folder", 0, rc::OPEN_FAILED, ""},
        {scratch / "pipe", 0, rc::OPEN_FAILED, ""},
    };
    for (const Case& c : cases) {
        // The old content must go even when the call fails: the error cases expect an empty
        // buffer.
        std::string buffer = "stale";
        EXPECT_EQ(readFileToBuffer(c.path, buffer, c.max), c.rc) << c.path;
        EXPECT_EQ(buffer, c.content) << c.path;
        EXPECT_EQ(buffer.c_str()[buffer.size()], '\0');
    }
}

TEST_F(FileHelpersTest, UnreadableFilesCannotBeOpened) {
    if (runningAsRoot())
        GTEST_SKIP() << "root reads files whatever their mode";
    const std::string locked = file("locked.txt", "secret\n");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    std::string buffer;
    EXPECT_EQ(readFileToBuffer(locked, buffer), rc::OPEN_FAILED);
    StringList lines{"stale"};
    EXPECT_EQ(readFileLines(locked, lines), rc::OPEN_FAILED);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(writeBufferToFile(locked, "x"), rc::OPEN_FAILED);
    // The mode is restored so that the content can be read back. It shows that the refused write
    // did not truncate the file first.
    ASSERT_EQ(::chmod(locked.c_str(), 0600), 0);
    EXPECT_EQ(ScratchFolder::read(locked), "secret\n");
}

TEST_F(FileHelpersTest, ReadFileLinesSplitsTextLines) {
    struct Case {
        std::string bytes;
        StringList lines;
    };
    // LF ends a line and one CR before it is dropped, while a CR elsewhere stays, as in "a\rb". A
    // last line without LF still counts, but an ending at the end of the text adds no empty line.
    // NUL is ordinary content; 0x1A ends the text, and the rest is ignored.
    const Case cases[] = {
        {"", {}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo", {"one", "two"}},
        {"\r\n\r\nlast", {"", "", "last"}},
        {"a\rb\r\n", {"a\rb"}},
        {std::string("nul\0inside\n", 11), {std::string("nul\0inside", 10)}},
        {"text\r\n\x1A" "junk after end of text\r\n", {"text"}},
    };
    for (const Case& c : cases) {
        StringList lines{"stale"};
        EXPECT_EQ(readFileLines(file("t.txt", c.bytes), lines), rc::OK);
        EXPECT_EQ(lines, c.lines) << c.bytes;
    }
    StringList lines{"stale"};
    EXPECT_EQ(readFileLines(scratch / "missing.txt", lines), rc::FILE_NOT_FOUND);
    EXPECT_TRUE(lines.empty());
}

TEST_F(FileHelpersTest, WriteBufferToFileResults) {
    const std::string bytes("x\0y", 3);
    EXPECT_EQ(writeBufferToFile(scratch / "new.bin", bytes), rc::OK);
    EXPECT_EQ(ScratchFolder::read(scratch / "new.bin"), bytes);

    // Creating truncates; writing without create overwrites from the start.
    const std::string existing = file("existing.bin", "0123456789");
    EXPECT_EQ(writeBufferToFile(existing, "ab", FileHandle::modeWrite), rc::OK);
    EXPECT_EQ(ScratchFolder::read(existing), "ab23456789");
    EXPECT_EQ(writeBufferToFile(existing, "ab"), rc::OK);
    EXPECT_EQ(ScratchFolder::read(existing), "ab");

    // Without the create flag a missing file is an error, and the attempt must not leave an empty
    // file behind.
    EXPECT_EQ(writeBufferToFile(scratch / "nope.bin", "x", FileHandle::modeWrite), rc::FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(scratch / "nope.bin"));
    EXPECT_EQ(writeBufferToFile(scratch / "no/folder/x.bin", "x"), rc::FOLDER_NOT_FOUND);
    // A plain file used as a parent counts as a missing folder, whereas a folder given as the
    // target itself is a failed open.
    EXPECT_EQ(writeBufferToFile(existing + "/below", "x"), rc::FOLDER_NOT_FOUND);
    EXPECT_EQ(writeBufferToFile(scratch.path(), "x"), rc::OPEN_FAILED);
    EXPECT_EQ(writeBufferToFile("", "x"), rc::BAD_ARGUMENT);

    // A file another opener holds exclusively is refused, not emptied.
    FileHandle holder;
    ASSERT_EQ(holder.open(existing, FileHandle::modeReadWrite | FileHandle::shareExclusive), 0);
    // The default flags truncate, so the sharing conflict has to be found before the file is
    // emptied, or "ab" would be lost although the call fails.
    EXPECT_EQ(writeBufferToFile(existing, "zz"), rc::OPEN_FAILED);
    EXPECT_EQ(ScratchFolder::read(existing), "ab");
}

TEST_F(FileHelpersTest, LinesEndWithCrLfInFilesAndBuffers) {
    const StringList lines{"{\\rtf1", "", "}"};
    const std::string path = scratch / "out.rtf";
    ASSERT_EQ(writeLinesToFile(path, lines), rc::OK);
    // The last line gets its CR LF too, and the empty line is written as a bare ending, so reading
    // the file back gives the same three lines.
    EXPECT_EQ(ScratchFolder::read(path), "{\\rtf1\r\n\r\n}\r\n");
    StringList back;
    ASSERT_EQ(readFileLines(path, back), rc::OK);
    EXPECT_EQ(back, lines);
    EXPECT_EQ(writeLinesToFile(scratch / "no/x.txt", lines), rc::FOLDER_NOT_FOUND);

    std::string buffer;
    ASSERT_EQ(linesToBuffer(buffer, 48, lines), rc::OK);
    // The prefix is 48 zero bytes, followed by the same bytes that writeLinesToFile puts in a
    // file.
    EXPECT_EQ(buffer, std::string(48, '\0') + "{\\rtf1\r\n\r\n}\r\n");
    ASSERT_EQ(linesToBuffer(buffer, kMaxBufferPrefix, {}), rc::OK);
    EXPECT_EQ(buffer.size(), kMaxBufferPrefix);

    buffer = "untouched";
    // A prefix that is too large is rejected before the buffer is touched, unlike a failed read,
    // which empties it.
    EXPECT_EQ(linesToBuffer(buffer, 1025, lines), rc::BAD_ARGUMENT);
    EXPECT_EQ(buffer, "untouched");
}

TEST_F(FileHelpersTest, CountDelimitersGivesOpeningsAndBalance) {
    struct Case {
        StringList lines;
        int openings;
        std::int16_t balance;
    };
    // Openings are returned as a full int, but the balance is 16 bits wide and stops at its
    // limits. For 40000 openings the balance is 32767, where wrapping would give -25536. Counting
    // runs across lines: the second case closes its first brace only on the next line.
    const Case cases[] = {
        {{}, 0, 0},
        {{"{\\rtf1{\\fonttbl}", "}"}, 2, 0},
        {{"{{", "{"}, 3, 3},
        {{"}}}"}, 0, -3},
        {{std::string(40000, '{')}, 40000, INT16_MAX},  // held, not wrapped
        {{std::string(70000, '}')}, 0, INT16_MIN},
    };
    for (const Case& c : cases) {
        DelimiterCount count;
        EXPECT_EQ(countDelimiters(count, c.lines), c.openings);
        EXPECT_EQ(count.balance, c.balance);
    }
    // The 99 is a stale balance that must be replaced, not added to. With parentheses chosen, "(a)
    // (b" has two openings and one closing, and the braces in "{c}" do not count.
    DelimiterCount parens{'(', ')', 99};
    EXPECT_EQ(countDelimiters(parens, {"(a) (b", "{c}"}), 2);
    EXPECT_EQ(parens.balance, 1);
}

TEST_F(FileHelpersTest, OpenFileWithRetryQuickPaths) {
    const std::string path = file("data.spd", "text");
    FileHandle handle;
    EXPECT_EQ(openFileWithRetry(handle, path, FileHandle::modeRead | FileHandle::shareDenyWrite), rc::OK);
    EXPECT_TRUE(handle.isOpen());
    // The handle is still open on data.spd here. A failed open must leave it closed, not attached
    // to the earlier file.
    EXPECT_EQ(openFileWithRetry(handle, scratch / "missing.spd", FileHandle::modeRead), rc::FILE_NOT_FOUND);
    EXPECT_FALSE(handle.isOpen());
    EXPECT_EQ(openFileWithRetry(handle, scratch / "made.spd", kCreateFlags), rc::OK);
    EXPECT_TRUE(fs::exists(scratch / "made.spd"));
    EXPECT_EQ(openFileWithRetry(handle, scratch / "no/folder.spd", kCreateFlags), rc::OPEN_FAILED);

    FileHandle holder;
    // The handle let go of data.spd above, so this exclusive hold can be granted.
    ASSERT_EQ(holder.open(path, FileHandle::modeReadWrite | FileHandle::shareExclusive), 0);
    EXPECT_EQ(openFileWithRetry(handle, path, FileHandle::modeRead | FileHandle::shareDenyWrite, 0),
              rc::OPEN_FAILED);
    EXPECT_FALSE(handle.isOpen());
}

TEST_F(FileHelpersTest, TemporaryNamesAreFreshFilesInThePrivateFolder) {
    const std::string folder = getTempFolder();
    EXPECT_EQ(folder, scratch / "kvt/");
    const std::string a = makeTempFileName();
    const std::string b = makeTempFileName("prj", ".htm");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a.rfind(folder + "kvp", 0), 0u);
    EXPECT_EQ(b.rfind(folder + "prj", 0), 0u);
    EXPECT_EQ(b.substr(b.size() - 4), ".htm");
    // The file is created together with its name, which reserves the name against later calls.
    EXPECT_TRUE(fs::exists(a));
    EXPECT_NE(a, makeTempFileName());

    // A folder that others could reach gives no names.
    ASSERT_EQ(::chmod((scratch / "kvt").c_str(), 0777), 0);
    // An empty string signals failure. The folder's mode is checked on each call, so the earlier
    // success does not carry over.
    EXPECT_EQ(makeTempFileName(), "");
    EXPECT_EQ(getTempFolder(), "");
}

TEST_F(FileHelpersTest, RenameNeverReplacesAndDeleteReports) {
    const std::string a = file("a.mas", "A");
    const std::string b = file("b.mas", "B");
    // A plain POSIX rename would silently replace b, so both files are checked for their old
    // content.
    EXPECT_FALSE(renameFile(a, b));
    EXPECT_EQ(ScratchFolder::read(a), "A");
    EXPECT_EQ(ScratchFolder::read(b), "B");
    EXPECT_TRUE(renameFile(a, scratch / "c.mas"));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(ScratchFolder::read(scratch / "c.mas"), "A");
    EXPECT_FALSE(renameFile(scratch / "missing", scratch / "d.mas"));

    EXPECT_TRUE(deleteFile(b));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_FALSE(deleteFile(b));
    fs::create_directory(scratch / "folder");
    EXPECT_FALSE(deleteFile(scratch / "folder"));
}

TEST_F(FileHelpersTest, CreateFolderPathMakesMissingParentsFirst) {
    // Whatever follows the last slash is taken as a file name and not created. A path ending in a
    // slash is made in full.
    EXPECT_EQ(createFolderPath(scratch / "one/two/three/file.txt"), 1);
    EXPECT_TRUE(fs::is_directory(scratch / "one/two/three"));
    EXPECT_FALSE(fs::exists(scratch / "one/two/three/file.txt"));
    EXPECT_EQ(createFolderPath(scratch / "one/two/three/"), 1);   // exists already
    EXPECT_EQ(createFolderPath(scratch / "one/four/"), 1);

    file("plain", "");
    EXPECT_EQ(createFolderPath(scratch / "plain/sub/x.txt"), 0);  // a file is in the way
    EXPECT_EQ(createFolderPath(scratch / "plain/"), 0);

    // Stored paths land under the drive root, in the spelling already there.
    fs::create_directories(scratch / "drives/c/Specs");
    // SPECS matches the existing Specs folder, while Div07 and Part2 are new and keep the spelling
    // given.
    EXPECT_EQ(createFolderPath("C:\\SPECS\\Div07\\Part2\\x.mas"), 1);
    EXPECT_TRUE(fs::is_directory(scratch / "drives/c/Specs/Div07/Part2"));
}

TEST_F(FileHelpersTest, StoredPathsReachTheSameFilesInAnyCase) {
    fs::create_directories(scratch / "drives/c/Specs");
    ASSERT_EQ(writeBufferToFile("C:\\Specs\\Roof.MAS", "text"), rc::OK);
    std::string buffer;
    EXPECT_EQ(readFileToBuffer("c:\\specs\\roof.mas", buffer), rc::OK);
    EXPECT_EQ(buffer, "text");
    EXPECT_TRUE(fileExists("C:\\SPECS\\ROOF.MAS"));
    // The first ".." reaches the drive root and the other two stay there, so the path still means
    // C:\Specs\roof.mas.
    EXPECT_EQ(readFileToBuffer("C:\\Specs\\..\\..\\..\\Specs\\roof.mas", buffer), rc::OK);
    // The embedded NUL would cut the path to C:\x in a system call, so it is refused rather than
    // shortened.
    EXPECT_EQ(readFileToBuffer(std::string("C:\\x\0y", 6), buffer), rc::BAD_ARGUMENT);
    StringList lines;
    EXPECT_EQ(readFileLines("..\\outside.txt", lines), rc::BAD_ARGUMENT);
    EXPECT_EQ(writeBufferToFile("..\\outside.txt", "x"), rc::BAD_ARGUMENT);
}

TEST_F(FileHelpersTest, SetFileTimeSetsModificationAndAccessTimes) {
    const std::string path = file("t.mas", "x");
    const std::time_t when = 946684800;  // 2000-01-01 00:00:00 UTC
    ASSERT_TRUE(setFileTime(path, when));
    // stat() does not read the file's content, so the check itself leaves the access time alone.
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, when);
    EXPECT_EQ(st.st_atime, when);
    EXPECT_FALSE(setFileTime(scratch / "missing", when));
}

}  // namespace
