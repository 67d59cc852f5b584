// Writes of a user's file that must be durable and must not go where they
// should not: the journal's name blocked, whole-file writes (exports) and
// Save As flushed with their folder, a replaced project's mode and owner,
// a file another writer holds, and leftovers of stopped saves.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/FileHelpers.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/RollbackJournal.h"
#include "tests/store/ProjectFixture.h"
#include "tests/store/SaveFaults.h"
#include "tests/store/StoreFileTest.h"

using namespace std::string_literals;
namespace fs = std::filesystem;
using savefaults::FaultInjector;

namespace {

fixture::Bytes smallProject(const std::string& title = "ONE") {
    fixture::ProjectImage image;
    fixture::Section s;
    s.title = title;
    s.text = fixture::textLines({"\x00" "PART 1 GENERAL"s, "\x00" "Body."s});
    image.addSection(s);
    fixture::Section t = s;
    t.title = "TWO";
    image.addSection(t);
    return image.build();
}

struct Op {
    FileOperationKind kind;
    std::string path;
};

class DurableSaveTest : public StoreFileTest {
protected:
    std::string journal() { return RollbackJournal::pathFor(path("p.spp")); }

    void retitle(codenum code, const std::string& title) {
        SectionRecord& r = *store->getSectionRecord(code);
        r.title.fill('\0');
        title.copy(r.title.data(), r.title.size() - 1);
        store->slotAt(codeSlot(code))->divisions->stateOf(codeDivision(code))->recordChanged[static_cast<std::size_t>(
            codeSection(code) - 1)] = 1;
    }

    void openP() {
        ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
        ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    }

    // Every file operation (closes too) while `run` runs.
    std::vector<Op> operations(const std::function<void()>& run) {
        std::vector<Op> seen;
        FaultInjector watch(0, [&](int, const FileOperation& op) { seen.push_back({op.kind, op.path}); }, true);
        run();
        return seen;
    }
};

// A link or a folder at the journal's name: the save fails before it writes
// anything, says where and why, and the project stays open with its change,
// which a later save stores once the name is free.
TEST_F(DurableSaveTest, ABlockedJournalNameFailsTheSaveBeforeAnyWrite) {
    fixture::writeFile(path("p.spp"), smallProject());
    const fixture::Bytes original = fixture::readFile(path("p.spp"));
    for (const std::string blocker : {"link", "folder", "dangling link"}) {
        SCOPED_TRACE(blocker);
        openP();
        const codenum code = makeCode(slot, 1, 1);
        retitle(code, "CHANGED");
        if (blocker == "link") {
            fixture::writeFile(path("victim"), "keep me");
            fs::create_symlink(path("victim"), journal());
        } else if (blocker == "folder") {
            fs::create_directory(journal());
        } else {
            fs::create_symlink(path("nowhere/at/all"), journal());
        }
        messages.messages.clear();
        EXPECT_EQ(store->saveSection(code), rc::JOURNAL_BLOCKED);
        EXPECT_EQ(store->saveProject(slot), rc::JOURNAL_BLOCKED);
        EXPECT_EQ(fixture::readFile(path("p.spp")), original) << "nothing written";
        ASSERT_EQ(store->checkSlot(slot), rc::OK) << "still open";
        EXPECT_EQ(store->getModifiedState(slot), 2) << "the change is kept";
        ASSERT_EQ(messages.messages.size(), 2u);
        EXPECT_NE(messages.messages[0].text.find(journal()), std::string::npos);
        EXPECT_NE(messages.messages[0].text.find("in the way"), std::string::npos);
        if (blocker == "link") { EXPECT_EQ(fixture::readFile(path("victim")), "keep me"); }

        fs::remove(journal());
        EXPECT_EQ(store->saveProject(slot), rc::OK);
        EXPECT_EQ(store->closeProject(slot), rc::OK);
        EXPECT_NE(fixture::readFile(path("p.spp")), original);
        fixture::writeFile(path("p.spp"), original);
    }
}

// A whole-file write (every export goes through it): the temporary file is
// flushed and closed before it takes the name, and the folder is flushed
// after; a failure at any of these steps (a close with EIO included) is
// reported and leaves the target as it was, with no temporary file.
TEST_F(DurableSaveTest, WholeFileWritesAreFlushedClosedAndTheirFolderSynced) {
    const std::string target = path("out/EXPORT.mas");
    fs::create_directories(path("out"));
    fixture::writeFile(target, "old export");
    const std::vector<Op> seen = operations([&] { ASSERT_EQ(writeWholeFile(target, "new export", true), rc::OK); });
    std::vector<FileOperationKind> kinds;
    for (const Op& op : seen) kinds.push_back(op.kind);
    EXPECT_EQ(kinds, (std::vector<FileOperationKind>{FileOperationKind::Write, FileOperationKind::Flush,
                                                     FileOperationKind::Close, FileOperationKind::Rename,
                                                     FileOperationKind::Flush}));
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[4].path, path("out/"));

    for (int n = 1; n <= static_cast<int>(seen.size()); ++n) {
        SCOPED_TRACE(n);
        fixture::writeFile(target, "old export");
        int result = rc::OK;
        {
            FaultInjector fault(n, {}, true);
            result = writeWholeFile(target, "new export", true);
        }
        EXPECT_NE(result, rc::OK);
        const fixture::Bytes now = fixture::readFile(target);
        EXPECT_TRUE(now == "old export" || (n == 5 && now == "new export")) << now;
        std::size_t files = 0;
        for (const auto& e : fs::directory_iterator(path("out"))) files += e.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 1u) << "no temporary file left";
    }
}

// A close that fails is a failed write for every writer of a user's file.
TEST_F(DurableSaveTest, AFailedCloseFailsTheWrite) {
    const std::string target = path("report.txt");
    const FileOperationHook previous = setFileOperationHook(
        [](const FileOperation& op) { return op.kind == FileOperationKind::Close ? EIO : 0; });
    EXPECT_EQ(writeBufferToFile(target, "report"), rc::WRITE_FAILED);
    EXPECT_EQ(writeLinesToFile(target, {"a", "b"}), rc::WRITE_FAILED);
    setFileOperationHook(previous);
    EXPECT_EQ(writeBufferToFile(target, "report"), rc::OK);
}

// Save As reports success only once the new name is durable: the new file
// is flushed before it is renamed, the folder after.
TEST_F(DurableSaveTest, SaveAsFlushesTheFileAndItsFolder) {
    fixture::writeFile(path("p.spp"), smallProject());
    openP();
    int saved = 0;
    const std::string target = path("New.spp");
    std::vector<Op> seen = operations([&] { ASSERT_EQ(store->saveProjectAs(slot, target, saved, 3), rc::OK); });
    std::size_t rename = seen.size();
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (seen[i].kind == FileOperationKind::Rename) rename = i;
    ASSERT_LT(rename, seen.size());
    ASSERT_GT(rename, 0u);
    EXPECT_EQ(seen[rename - 1].kind, FileOperationKind::Flush);
    ASSERT_LT(rename + 1, seen.size());
    EXPECT_EQ(seen[rename + 1].kind, FileOperationKind::Flush);
    EXPECT_EQ(seen[rename + 1].path, dir.path() + "/");
    EXPECT_EQ(store->closeProject(saved), rc::OK);

    // A failing flush of the folder fails the Save As; the source stays.
    openP();
    {
        const FileOperationHook previous = setFileOperationHook([&](const FileOperation& op) {
            return op.kind == FileOperationKind::Flush && op.path == dir.path() + "/" ? EIO : 0;
        });
        EXPECT_EQ(store->saveProjectAs(slot, path("Other.spp"), saved, 3), rc::WRITE_FAILED);
        setFileOperationHook(previous);
    }
    EXPECT_EQ(store->checkSlot(slot), rc::OK);
    EXPECT_EQ(store->closeProject(slot), rc::OK);
}

// Save As over an existing project keeps its mode, group and owner; a new
// project is made as the user's umask says.
TEST_F(DurableSaveTest, SaveAsKeepsTheModeAndOwnerOfWhatItReplaces) {
    fixture::writeFile(path("p.spp"), smallProject());
    fixture::writeFile(path("Shared.spp"), smallProject("SHARED"));
    ASSERT_EQ(::chmod(path("Shared.spp").c_str(), 0664), 0);
    const bool privileged = ::geteuid() == 0;
    if (privileged) { ASSERT_EQ(::chown(path("Shared.spp").c_str(), 65534, 65534), 0); }
    openP();
    int saved = 0;
    ASSERT_EQ(store->saveProjectAs(slot, path("Shared.spp"), saved, 3), rc::OK);
    struct stat st {};
    ASSERT_EQ(::stat(path("Shared.spp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    if (privileged) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(store->closeProject(saved), rc::OK);

    const mode_t old = ::umask(022);
    openP();
    ASSERT_EQ(store->saveProjectAs(slot, path("Fresh.spp"), saved, 3), rc::OK);
    ::umask(old);
    ASSERT_EQ(::stat(path("Fresh.spp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(store->closeProject(saved), rc::OK);
}

// A read-only opener's Save As onto its own file while another program
// holds that file for writing is refused: the writer's later saves would be
// lost.
TEST_F(DurableSaveTest, SaveAsOntoAFileAnotherWriterHoldsIsRefused) {
    fixture::writeFile(path("p.spp"), smallProject());
    const fixture::Bytes original = fixture::readFile(path("p.spp"));
    KVTPIO writer;
    int writerSlot = 0;
    ASSERT_EQ(writer.openProject(path("p.spp"), 2, writerSlot), rc::OK);
    ASSERT_EQ(writer.loadProjectIndex(writerSlot), rc::OK);
    ASSERT_EQ(store->openProject(path("p.spp"), 3, slot), rc::OPENED_READ_ONLY);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    int saved = 0;
    EXPECT_EQ(store->saveProjectAs(slot, path("p.spp"), saved, 3), rc::FILE_IN_USE);
    EXPECT_EQ(fixture::readFile(path("p.spp")), original);
    EXPECT_EQ(store->checkSlot(slot), rc::OK);
    EXPECT_EQ(store->closeProject(slot), rc::OK);
    EXPECT_EQ(writer.closeProject(writerSlot), rc::OK);
}

// Side files a stopped save left (".p.spp-journal.XXXXXX", ".p.spp.XXXXXX")
// go with the next successful save of the project; a fresh one, one held
// open by a save, one of another project and one of another owner stay.
TEST_F(DurableSaveTest, TheNextSaveRemovesLeftoversOfStoppedSaves) {
    fixture::writeFile(path("p.spp"), smallProject());
    const auto make = [&](const std::string& name, bool old) {
        fixture::writeFile(path(name), "leftover");
        if (!old) return;
        const struct timespec times[2] = {{1000, 0}, {1000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path(name).c_str(), times, 0), 0);
    };
    make(".p.spp-journal.AbC123", true);
    make(".p.spp.XyZ789", true);
    make(".p.spp.fresh1", false);
    make(".p.spp.held12", true);
    make(".q.spp.AbC123", true);
    make(".p.spp-journal.other1", true);
    if (::geteuid() == 0) { ASSERT_EQ(::chown(path(".p.spp-journal.other1").c_str(), 65534, 65534), 0); }
    const int held = ::open(path(".p.spp.held12").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    openP();
    retitle(makeCode(slot, 1, 1), "CHANGED");
    ASSERT_EQ(store->saveSection(makeCode(slot, 1, 1)), rc::OK);
    EXPECT_FALSE(fs::exists(path(".p.spp-journal.AbC123")));
    EXPECT_FALSE(fs::exists(path(".p.spp.XyZ789")));
    EXPECT_TRUE(fs::exists(path(".p.spp.fresh1")));
    EXPECT_TRUE(fs::exists(path(".p.spp.held12")));
    EXPECT_TRUE(fs::exists(path(".q.spp.AbC123")));
    if (::geteuid() == 0) { EXPECT_TRUE(fs::exists(path(".p.spp-journal.other1"))); }
    ::close(held);
    EXPECT_EQ(store->closeProject(slot), rc::OK);
}

// A journal whose close fails is not trusted to be whole: the save fails
// before the project file is touched, and a later save goes through.
TEST_F(DurableSaveTest, AJournalThatFailsToCloseStopsTheSaveFirst) {
    fixture::writeFile(path("p.spp"), smallProject());
    const fixture::Bytes original = fixture::readFile(path("p.spp"));
    openP();
    const codenum code = makeCode(slot, 1, 1);
    retitle(code, "CHANGED");
    const FileOperationHook previous = setFileOperationHook([](const FileOperation& op) {
        return op.kind == FileOperationKind::Close && op.path.find("-journal.") != std::string::npos ? EIO : 0;
    });
    EXPECT_EQ(store->saveSection(code), rc::SAVE_UNDONE);
    setFileOperationHook(previous);
    EXPECT_EQ(fixture::readFile(path("p.spp")), original);
    EXPECT_FALSE(fs::exists(journal()));
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find("-journal."), std::string::npos) << e.path();
    ASSERT_EQ(store->checkSlot(slot), rc::OK);
    EXPECT_EQ(store->saveSection(code), rc::OK);
    EXPECT_EQ(store->closeProject(slot), rc::OK);
    EXPECT_NE(fixture::readFile(path("p.spp")), original);
}

}  // namespace
