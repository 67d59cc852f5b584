/*
 * Runs FileHandle on real files, with a scratch folder for each test: sharing between two openers,
 * creating, reading, seeking, closing and renaming. The calls checked return 0 or an errno value
 * and give sizes, positions and byte counts through their arguments. Sharing rests on a lock that
 * goes with the descriptor, so it ends when the handle is closed or destroyed. One test injects a
 * failure through the file operation hook and has to put the previous hook back.
 */
#include "platform/FileHandle.h"
#include "platform/FileOperationHook.h"
#include "tests/platform/ScratchFolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using F = FileHandle;

TEST(FileHandle, SharingModesBetweenOpeners) {
    ScratchFolder scratch;
    const std::string path = scratch / "p.spp";
    ScratchFolder::write(path, "data");
    struct Case {
        std::uint32_t first;
        std::uint32_t second;
        bool secondOpens;
    };
    // Two writers clash as soon as one of them denies writing, in either order (rows 2 and 5).
    // Readers that deny writing get along with each other. The last two rows show that order can
    // matter: an exclusive opener keeps out a later reader, but a reader that denies nothing does
    // not keep out a later exclusive opener.
    const Case cases[] = {
        {F::modeReadWrite | F::shareDenyWrite, F::modeReadWrite | F::shareDenyWrite, false},
        {F::modeReadWrite | F::shareDenyWrite, F::modeReadWrite | F::shareDenyNone, false},
        {F::modeReadWrite | F::shareDenyWrite, F::modeRead | F::shareDenyNone, true},
        {F::modeReadWrite | F::shareDenyNone, F::modeReadWrite | F::shareDenyNone, true},
        {F::modeReadWrite | F::shareDenyNone, F::modeReadWrite | F::shareDenyWrite, false},
        {F::modeRead | F::shareDenyWrite, F::modeRead | F::shareDenyWrite, true},
        {F::modeReadWrite | F::shareExclusive, F::modeRead | F::shareDenyWrite, false},
        {F::modeRead | F::shareDenyNone, F::modeReadWrite | F::shareExclusive, true},
    };
    for (const Case& c : cases) {
        // Both handles live inside the loop, so their locks are gone before the next row opens the
        // same file.
        FileHandle first;
        ASSERT_EQ(first.open(path, c.first), 0);
        FileHandle second;
        const int error = second.open(path, c.second);
        EXPECT_EQ(error == 0, c.secondOpens) << std::hex << c.first << " then " << c.second;
        if (!c.secondOpens) {
            EXPECT_EQ(error, EWOULDBLOCK);
        }
    }
    // Closing releases the lock.
    {
        FileHandle first;
        ASSERT_EQ(first.open(path, F::modeReadWrite | F::shareExclusive), 0);
    }
    FileHandle again;
    EXPECT_EQ(again.open(path, F::modeReadWrite | F::shareExclusive), 0);
}

TEST(FileHandle, RefusedCreateLeavesTheHeldFileAlone) {
    ScratchFolder scratch;
    const std::string path = scratch / "p.spp";
    ScratchFolder::write(path, "keep me");
    FileHandle holder;
    ASSERT_EQ(holder.open(path, F::modeReadWrite | F::shareExclusive), 0);
    FileHandle creator;
    // Creating would empty the file, so the lock has to be won before anything is cut off.
    // Truncating as part of the open would wipe "keep me" and only then find the file held.
    EXPECT_EQ(creator.open(path, F::modeCreate | F::modeReadWrite | F::shareExclusive), EWOULDBLOCK);
    EXPECT_EQ(ScratchFolder::read(path), "keep me");
}

TEST(FileHandle, ReadsWritesSeeksAndRefusesFolders) {
    ScratchFolder scratch;
    const std::string path = scratch / "f.bin";
    FileHandle file;
    EXPECT_EQ(file.open(path, F::modeRead), ENOENT);
    ASSERT_EQ(file.open(path, F::modeCreate | F::modeReadWrite), 0);
    // The length is given because the text holds a NUL, at which a plain literal would end.
    const std::string bytes("a\0b\xFF", 4);
    ASSERT_EQ(file.write(bytes.data(), bytes.size()), 0);
    std::int64_t size = 0, pos = -1;
    ASSERT_EQ(file.size(size), 0);
    EXPECT_EQ(size, 4);
    ASSERT_EQ(file.seek(1, SEEK_SET, &pos), 0);
    EXPECT_EQ(pos, 1);
    char buffer[8] = {};
    std::size_t got = 0;
    // From position 1 only 3 of the 4 bytes are left. Asking for 8 is no error: got tells how many
    // came.
    ASSERT_EQ(file.read(buffer, sizeof buffer, got), 0);
    EXPECT_EQ(std::string(buffer, got), bytes.substr(1));
    ASSERT_EQ(file.truncate(2), 0);
    file.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.read(buffer, 1, got), EBADF);
    EXPECT_EQ(ScratchFolder::read(path), bytes.substr(0, 2));

    // Create without no-truncate empties; with it keeps the bytes.
    ASSERT_EQ(file.open(path, F::modeCreate | F::modeNoTruncate | F::modeWrite), 0);
    ASSERT_EQ(file.size(size), 0);
    EXPECT_EQ(size, 2);
    // The handle is still open from the call before; open() on it starts afresh without a close()
    // in between.
    ASSERT_EQ(file.open(path, F::modeCreate | F::modeWrite), 0);
    ASSERT_EQ(file.size(size), 0);
    EXPECT_EQ(size, 0);

    EXPECT_EQ(file.open(scratch.path(), F::modeRead), EISDIR);
    EXPECT_FALSE(file.isOpen());
    // A pipe with no writer would block an open or read for ever.
    ASSERT_EQ(::mkfifo((scratch / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(file.open(scratch / "pipe", F::modeRead), EINVAL);
    // For writing the test asks only for a failure, not for a certain error.
    EXPECT_NE(file.open(scratch / "pipe", F::modeWrite), 0);
    EXPECT_FALSE(file.isOpen());
}

// A read from an offset leaves the file position alone and stops early only
// at the end of the file.
TEST(FileHandle, ReadAtAnOffsetKeepsThePosition) {
    ScratchFolder scratch;
    const std::string path = scratch / "f.bin";
    ScratchFolder::write(path, "0123456789");
    FileHandle file;
    ASSERT_EQ(file.open(path, F::modeRead), 0);
    ASSERT_EQ(file.seek(2, SEEK_SET), 0);
    char buffer[8] = {};
    std::size_t got = 0;
    ASSERT_EQ(file.readAt(5, buffer, 3, got), 0);
    EXPECT_EQ(std::string(buffer, got), "567");
    // Only 3 of the 8 bytes asked for exist from offset 7. Offset 20 lies past the end, which
    // counts as success with 0 bytes, while a negative offset is an error.
    ASSERT_EQ(file.readAt(7, buffer, sizeof buffer, got), 0);
    EXPECT_EQ(std::string(buffer, got), "789");
    ASSERT_EQ(file.readAt(20, buffer, sizeof buffer, got), 0);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(file.readAt(-1, buffer, 1, got), EINVAL);
    // Four calls to readAt lie between, yet the read goes on from position 2, where seek left it.
    ASSERT_EQ(file.read(buffer, 2, got), 0);
    EXPECT_EQ(std::string(buffer, got), "23");
    file.close();
    EXPECT_EQ(file.readAt(0, buffer, 1, got), EBADF);
}

// A close reports what the system reports (here an injected I/O error),
// and the file is closed all the same.
TEST(FileHandle, CloseReportsItsFailure) {
    ScratchFolder scratch;
    const std::string path = scratch / "c.bin";
    FileHandle file;
    ASSERT_EQ(file.open(path, F::modeCreate | F::modeReadWrite | F::shareExclusive), 0);
    // The hook returns the error to inject, or 0 to let the operation go ahead, so only the close
    // fails here.
    const FileOperationHook previous = setFileOperationHook(
        [](const FileOperation& op) { return op.kind == FileOperationKind::Close ? EIO : 0; });
    EXPECT_EQ(file.close(), EIO);
    // Put back before the closes below, which expect 0 and would otherwise get the injected error
    // too.
    setFileOperationHook(previous);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.close(), 0) << "nothing left to close";
    // The lock went with the descriptor.
    ASSERT_EQ(file.open(path, F::modeReadWrite | F::shareExclusive), 0);
    EXPECT_EQ(file.close(), 0);
}

// An exclusive rename never replaces anything at the new name and never
// follows a link there.
TEST(FileHandle, RenameExclusiveTakesOnlyAFreeName) {
    ScratchFolder scratch;
    ScratchFolder::write(scratch / "a", "a");
    ScratchFolder::write(scratch / "taken", "taken");
    ScratchFolder::write(scratch / "target", "target");
    ASSERT_EQ(::symlink((scratch / "target").c_str(), (scratch / "link").c_str()), 0);
    ASSERT_EQ(::symlink((scratch / "missing").c_str(), (scratch / "dangling").c_str()), 0);
    ASSERT_EQ(::mkdir((scratch / "folder").c_str(), 0700), 0);
    // The name is taken by a file, a link to a file, a link to nothing and a folder in turn. The
    // dangling link is the telling one, because a check that follows links would find that name
    // free.
    for (const char* name : {"taken", "link", "dangling", "folder"})
        EXPECT_EQ(F::renameExclusive(scratch / "a", scratch / name), EEXIST) << name;
    EXPECT_EQ(ScratchFolder::read(scratch / "taken"), "taken");
    EXPECT_EQ(ScratchFolder::read(scratch / "target"), "target");
    // Had the rename or a create gone through the dangling link, this file would exist now.
    EXPECT_EQ(::access((scratch / "missing").c_str(), F_OK), -1);
    EXPECT_EQ(F::renameExclusive(scratch / "a", scratch / "free"), 0);
    EXPECT_EQ(ScratchFolder::read(scratch / "free"), "a");
    EXPECT_EQ(::access((scratch / "a").c_str(), F_OK), -1);
}

}  // namespace
