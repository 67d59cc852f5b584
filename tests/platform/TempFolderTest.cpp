/*
 * Checks where the temporary folder is placed, when it is refused and how files in it are named
 * and removed. The fixture points XDG_RUNTIME_DIR at a scratch folder, so the folder under test is
 * "kvt" inside it. The tests put different things at that name and compare result codes, paths and
 * modes.
 */
#include "platform/ResultCodes.h"
#include "platform/TempFolder.h"
#include "tests/platform/ScratchFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

mode_t modeOf(const std::string& path) {
    // lstat looks at a link itself, not its target. The mask drops the file type: 040700 becomes
    // 0700.
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { env.set("XDG_RUNTIME_DIR", scratch.path()); }
    // Declared before env, so it is destroyed after it: the variables are restored before the
    // folder they name goes away.
    ScratchFolder scratch;
    EnvGuard env;
};

TEST_F(TempFolderTest, CreatesAPrivateFolder) {
    std::string folder;
    ASSERT_EQ(TempFolder::locate(folder), rc::OK);
    EXPECT_EQ(folder, scratch / "kvt");
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(TempFolder::path(), folder + "/");

    // Without XDG_RUNTIME_DIR the folder lies under TMPDIR and carries the effective user id, as
    // in tmp/kvt-1000. The variable's trailing slash must not appear twice.
    env.unset("XDG_RUNTIME_DIR");
    env.set("TMPDIR", scratch / "tmp/");
    std::filesystem::create_directory(scratch / "tmp");
    ASSERT_EQ(TempFolder::locate(folder), rc::OK);
    EXPECT_EQ(folder, scratch / "tmp/kvt-" + std::to_string(::geteuid()));
}

TEST_F(TempFolderTest, RefusesAFolderOthersCouldReach) {
    const std::string folder = scratch / "kvt";
    std::string found = "unchanged";

    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // The umask can trim the mode given to mkdir, so chmod sets the group bits for certain.
    ASSERT_EQ(::chmod(folder.c_str(), 0770), 0);
    EXPECT_EQ(TempFolder::locate(found), rc::NO_TEMP_NAME);
    // A refusal clears the caller's string, so no stale path remains in it.
    EXPECT_EQ(found, "");
    std::string file;
    EXPECT_EQ(TempFolder::createFile("kvp", "", file), rc::NO_TEMP_NAME);
    EXPECT_EQ(TempFolder::path(), "");
    ASSERT_EQ(::rmdir(folder.c_str()), 0);

    // A link planted in its place.
    ASSERT_EQ(::mkdir((scratch / "elsewhere").c_str(), 0700), 0);
    // The target is a private 0700 folder of the same user, so only the link can cause the
    // refusal.
    ASSERT_EQ(::symlink((scratch / "elsewhere").c_str(), folder.c_str()), 0);
    EXPECT_EQ(TempFolder::locate(found), rc::NO_TEMP_NAME);
    ASSERT_EQ(::unlink(folder.c_str()), 0);

    // A plain file in its place.
    ScratchFolder::write(folder, "");
    EXPECT_EQ(TempFolder::locate(found), rc::NO_TEMP_NAME);
    ASSERT_EQ(::unlink(folder.c_str()), 0);

    if (::geteuid() == 0) {  // only root can give a folder away
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        EXPECT_EQ(TempFolder::locate(found), rc::NO_TEMP_NAME);
    }
}

TEST_F(TempFolderTest, CreatesFilesExclusivelyUnderFreshNames) {
    std::string a, b;
    ASSERT_EQ(TempFolder::createFile("kvp", ".txt", a), rc::OK);
    ASSERT_EQ(TempFolder::createFile("kvp", ".txt", b), rc::OK);
    EXPECT_NE(a, b);
    for (const std::string& path : {a, b}) {
        EXPECT_EQ(path.rfind(scratch / "kvt/kvp", 0), 0u) << path;
        EXPECT_EQ(path.substr(path.size() - 4), ".txt");
        EXPECT_EQ(modeOf(path), 0600u);
    }

    std::string c;
    // Slashes in the prefix or suffix must not lead out of the folder.
    ASSERT_EQ(TempFolder::createFile("../../x/", "/y", c), rc::OK);
    EXPECT_EQ(std::filesystem::path(c).parent_path(), scratch / "kvt");
}

// The child must be forked with path already set; one that reran the test from its start would
// remove a file of its own.
TEST_F(TempFolderTest, RemovesFilesAtExitOnly) {
    std::string path;
    ASSERT_EQ(TempFolder::createFile("kvp", "", path), rc::OK);
    // Only the removal matters: the leak checker may still fail the child's
    // exit over allocations other tests made before the fork.
    EXPECT_EXIT(
        {
            TempFolder::removeAtExit(path);
            std::exit(0);
        },
        [](int) { return true; }, "");
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
