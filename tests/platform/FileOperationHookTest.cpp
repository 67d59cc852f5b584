/*
 * Checks that a file operation hook sees writes, flushes, truncations, renames and removals, and
 * can make them fail with an error number it chooses. The test's one hook records the kind of each
 * operation, then returns EIO if the switch is on and the kind matches, or 0 to let it go ahead.
 * Two locals steer it from passing to failing and back, while the scratch files are read to see
 * what a refused operation left on disk.
 */
#include "platform/FileHandle.h"
#include "platform/FileOperationHook.h"
#include "tests/platform/ScratchFolder.h"

#include <cerrno>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class HookGuard {
public:
    // Setting a hook hands back the one it replaces, so the destructor can put that one back even
    // when an ASSERT leaves the test early.
    explicit HookGuard(FileOperationHook hook) : previous_(setFileOperationHook(std::move(hook))) {}
    ~HookGuard() { setFileOperationHook(std::move(previous_)); }

private:
    FileOperationHook previous_;
};

TEST(FileOperationHook, SeesAndFailsEveryKindOfChange) {
    ScratchFolder scratch;
    const std::string path = scratch / "f.bin";
    FileHandle file;
    ASSERT_EQ(file.open(path, FileHandle::modeCreate | FileHandle::modeReadWrite), 0);

    std::vector<FileOperationKind> seen;
    FileOperationKind failing = FileOperationKind::Remove;
    bool fail = false;
    // The lambda refers to the three locals above, so they must be declared before the guard: it
    // is destroyed first, and the hook never outlives them.
    HookGuard guard([&](const FileOperation& op) {
        seen.push_back(op.kind);
        return fail && op.kind == failing ? EIO : 0;
    });

    // Starts at a value the write can't produce, so a count that is left unset shows up.
    std::size_t written = 99;
    ASSERT_EQ(file.write("0123456789", 10, &written), 0);
    EXPECT_EQ(written, 10u);
    EXPECT_EQ(file.flush(), 0);
    EXPECT_EQ(file.truncate(8), 0);
    EXPECT_EQ(FileHandle::rename(path, scratch / "g.bin"), 0);
    // A folder sync has no kind of its own and appears as the second Flush in the list below.
    EXPECT_EQ(FileHandle::syncFolder(scratch.path()), 0);
    EXPECT_EQ(FileHandle::remove(scratch / "g.bin"), 0);
    EXPECT_EQ(seen, (std::vector<FileOperationKind>{FileOperationKind::Write, FileOperationKind::Flush,
                                                    FileOperationKind::Truncate, FileOperationKind::Rename,
                                                    FileOperationKind::Flush, FileOperationKind::Remove}));

    // An injected write failure lands half of the bytes, and says so.
    const std::string other = scratch / "h.bin";
    FileHandle second;
    ASSERT_EQ(second.open(other, FileHandle::modeCreate | FileHandle::modeReadWrite), 0);
    fail = true;
    failing = FileOperationKind::Write;
    EXPECT_EQ(second.write("abcdefgh", 8, &written), EIO);
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(ScratchFolder::read(other), "abcd");

    for (FileOperationKind kind : {FileOperationKind::Flush, FileOperationKind::Truncate}) {
        failing = kind;
        EXPECT_EQ(kind == FileOperationKind::Flush ? second.flush() : second.truncate(0), EIO);
    }
    EXPECT_EQ(ScratchFolder::read(other), "abcd") << "a refused truncation changes nothing";
    failing = FileOperationKind::Rename;
    EXPECT_EQ(FileHandle::rename(other, scratch / "i.bin"), EIO);
    failing = FileOperationKind::Remove;
    EXPECT_EQ(FileHandle::remove(other), EIO);
    EXPECT_EQ(ScratchFolder::read(other), "abcd");

    // Without a hook the real results come through.
    fail = false;
    EXPECT_EQ(FileHandle::remove(scratch / "missing"), ENOENT);
    EXPECT_EQ(FileHandle::rename(scratch / "missing", scratch / "x"), ENOENT);
    EXPECT_EQ(FileHandle::syncFolder(scratch / "missing"), ENOENT);
}

}  // namespace
