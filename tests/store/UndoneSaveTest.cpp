// A save that fails while the file is still as it was (its journal could
// not be written, or what was written was put back) keeps the project open
// with every change, says what failed, and the next save stores it all.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileOperationHook.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/RollbackJournal.h"
#include "tests/store/ProjectFixture.h"
#include "tests/store/SaveFaults.h"
#include "tests/store/StoreFileTest.h"

using namespace std::string_literals;
using savefaults::retitle;
namespace fs = std::filesystem;

namespace {

fixture::Bytes projectImage() {
    fixture::ProjectImage image;
    for (const char* title : {"ONE", "TWO", "THREE"}) {
        fixture::Section s;
        s.title = title;
        s.text = fixture::textLines({"\x00" "PART 1 GENERAL"s, "\x00" "Text of "s + title + "."});
        image.addSection(s);
    }
    return image.build();
}

// Unsaved work of every kind: a retitled section, a renamed project, and an
// edited text stored as a new version (appended, its records changed).
void makeChanges(KVTPIO& store, int slot) {
    retitle(store, makeCode(slot, 1, 1), "RENAMED ONE");
    store.slotAt(slot)->header->setName("Renamed project");
    store.slotAt(slot)->headerChanged = 1;
    const codenum old = makeCode(slot, 1, 3);
    ASSERT_EQ(store.ZopenSection(old, 0, false, 0, false, false), rc::OK);
    std::string text = *store.getSectionBuffer(old);
    text += "\x00" "Added line.\r\n"s;
    codenum made = kNoSection;
    ASSERT_EQ(store.zcloseSection(old, text, made, false), rc::OK);
}

class UndoneSaveTest : public StoreFileTest {
protected:
    std::string journal() const { return RollbackJournal::pathFor(path("p.spp")); }

    void openWithChanges() {
        store = std::make_unique<KVTPIO>();
        fixture::writeFile(path("p.spp"), projectImage());
        ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
        ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
        makeChanges(*store, slot);
    }
};

}  // namespace

// ENOSPC and EIO at each file operation of the journal (its writes, its
// flush, putting it in place, making that durable): the save is refused with
// the project open and all its changes, the file untouched, no journal left;
// once the fault clears, the next save writes everything.
TEST_F(UndoneSaveTest, AJournalThatCannotBeWrittenKeepsTheProjectOpen) {
    // The state after a save that goes through.
    openWithChanges();
    const std::string project = path("p.spp");
    std::vector<FileOperationKind> journalOps;
    {
        bool projectTouched = false;
        const FileOperationHook previous = setFileOperationHook([&](const FileOperation& op) {
            if (op.path == project) projectTouched = true;
            if (!projectTouched) journalOps.push_back(op.kind);
            return 0;
        });
        ASSERT_EQ(store->saveProject(slot), rc::OK);
        setFileOperationHook(previous);
    }
    ASSERT_EQ(store->closeProject(slot), rc::OK);
    store.reset();
    const std::string after = savefaults::projectState(project, true);
    ASSERT_GE(journalOps.size(), 2u) << "the journal is written and flushed before the file";
    ASSERT_EQ(journalOps.front(), FileOperationKind::Write);

    struct Fault {
        int error;
        const char* says;
    };
    for (const Fault fault : {Fault{ENOSPC, "the disk is full"}, Fault{EIO, "input/output error"}}) {
        for (std::size_t n = 1; n <= journalOps.size(); ++n) {
            SCOPED_TRACE((fault.error == ENOSPC ? "ENOSPC"s : "EIO"s) + " at journal operation " + std::to_string(n));
            openWithChanges();
            const int modified = store->getModifiedState(slot);
            ASSERT_NE(modified, 0);
            const fixture::Bytes before = fixture::readFile(project);
            messages.messages.clear();
            int result = rc::OK;
            {
                std::size_t count = 0;
                bool projectTouched = false;
                const FileOperationHook previous = setFileOperationHook([&](const FileOperation& op) {
                    if (op.path == project) projectTouched = true;
                    if (projectTouched) return 0;
                    return ++count == n ? fault.error : 0;
                });
                result = store->saveProject(slot);
                setFileOperationHook(previous);
            }
            EXPECT_EQ(result, rc::SAVE_UNDONE);
            ASSERT_EQ(store->checkSlot(slot), rc::OK) << "the project stays open";
            EXPECT_EQ(store->getModifiedState(slot), modified) << "with every change still to save";
            EXPECT_EQ(fixture::readFile(project), before) << "the file is as it was";
            EXPECT_FALSE(fs::exists(journal()));
            ASSERT_EQ(messages.messages.size(), 1u);
            const std::string& text = messages.messages[0].text;
            EXPECT_NE(text.find(project), std::string::npos) << text;
            EXPECT_NE(text.find("save journal " + journal()), std::string::npos) << text;
            EXPECT_NE(text.find(fault.says), std::string::npos) << text;
            EXPECT_NE(text.find("stays open with all its changes"), std::string::npos) << text;
            EXPECT_NE(text.find("save again"), std::string::npos) << text;

            // The fault cleared: everything is saved.
            EXPECT_EQ(store->saveProject(slot), rc::OK);
            EXPECT_EQ(store->getModifiedState(slot), 0);
            EXPECT_EQ(store->closeProject(slot), rc::OK);
            store.reset();
            const std::string state = savefaults::projectState(project, true);
            EXPECT_EQ(state, after) << savefaults::differences(state, after);
        }
    }
}

// A failure while the file itself is written, put back from the journal:
// the same (the project open, its changes kept, the file as before).
TEST_F(UndoneSaveTest, AFileWriteThatIsPutBackKeepsTheProjectOpen) {
    openWithChanges();
    const std::string project = path("p.spp");
    const fixture::Bytes before = fixture::readFile(project);
    messages.messages.clear();
    int result = rc::OK;
    {
        bool failed = false;
        const FileOperationHook previous = setFileOperationHook([&](const FileOperation& op) {
            if (failed || op.path != project || op.kind != FileOperationKind::Write) return 0;
            failed = true;
            return ENOSPC;
        });
        result = store->saveProject(slot);
        setFileOperationHook(previous);
    }
    EXPECT_EQ(result, rc::SAVE_UNDONE);
    ASSERT_EQ(store->checkSlot(slot), rc::OK);
    EXPECT_NE(store->getModifiedState(slot), 0);
    EXPECT_EQ(fixture::readFile(project), before);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find("the project file could not be written (the disk is full)"),
              std::string::npos)
        << messages.messages[0].text;
    EXPECT_EQ(store->saveProject(slot), rc::OK);
    EXPECT_EQ(store->getModifiedState(slot), 0);
}

// Messages are Windows-1252 text: a project's accented name (UTF-8 on disk)
// is shown in that code page, as every other word of the message.
TEST_F(UndoneSaveTest, AnAccentedProjectNameIsShownInTheMessagesCodePage) {
    const std::string project = path("G\xC3\xA9n\xC3\xA9ral.spp");
    store = std::make_unique<KVTPIO>();
    fixture::writeFile(project, projectImage());
    ASSERT_EQ(store->openProject(project, 2, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    makeChanges(*store, slot);
    messages.messages.clear();
    {
        const FileOperationHook previous =
            setFileOperationHook([&](const FileOperation& op) { return op.path == project ? 0 : ENOSPC; });
        EXPECT_EQ(store->saveProject(slot), rc::SAVE_UNDONE);
        setFileOperationHook(previous);
    }
    ASSERT_EQ(messages.messages.size(), 1u);
    const std::string& text = messages.messages[0].text;
    EXPECT_NE(text.find("G\xE9n\xE9ral.spp"), std::string::npos) << text;
    EXPECT_EQ(text.find("G\xC3\xA9n"), std::string::npos) << text;
    EXPECT_EQ(store->closeProject(slot), rc::OK);
}
