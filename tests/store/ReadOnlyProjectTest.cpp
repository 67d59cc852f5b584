// A project whose file cannot be written stays editable in memory: new
// versions are made and read back, its own file never changes, Save As
// takes the edits to a new file, and nothing of the private copy is left.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

#include "common/FileHelpers.h"
#include "platform/ResultCodes.h"
#include "platform/TempFolder.h"
#include "store/KVTPIO.h"
#include "tests/store/MasterSectionFixture.h"
#include "tests/store/StoreFileTest.h"

namespace fs = std::filesystem;
using namespace mastersection;

namespace {

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SectionCriteria all() {
    SectionCriteria c;
    c.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    return c;
}

std::size_t filesIn(const std::string& folder) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder)) n += e.is_regular_file() ? 1 : 0;
    return n;
}

class ReadOnlyProject : public StoreFileTest {
protected:
    ReadOnlyProject() {
        folder = dir / "readonly";
        fs::create_directories(folder);
        file = folder + "/Job.spp";
        int made = 0, saved = 0;
        EXPECT_EQ(store->createProject(3, made, 0, 1, nullptr, true), rc::OK);
        codenum code = kNoSection;
        EXPECT_EQ(store->addSectionBuffer(made, entry("013300"), nullptr, code, legacyText("013300", "Stored.")), rc::OK);
        EXPECT_EQ(store->saveProjectAs(made, file, saved, 3), rc::OK);
        EXPECT_EQ(store->closeProject(saved), rc::OK);
        ::chmod(file.c_str(), 0444);
        ::chmod(folder.c_str(), 0555);
        before = bytesOf(file);
        EXPECT_EQ(TempFolder::locate(temp), rc::OK);
    }
    ~ReadOnlyProject() override { ::chmod(folder.c_str(), 0755); }

    std::string folder, file, before, temp;
};

}  // namespace

TEST_F(ReadOnlyProject, EditsAreKeptInMemoryAndNeverWrittenToTheFile) {
    const std::size_t tempFiles = filesIn(temp);
    // Mode 1: read-only whoever runs the test (a superuser may write anywhere).
    ASSERT_EQ(store->openProject(file, 1, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    EXPECT_EQ(slotRef().header->readOnly, 1);
    const codenum old = store->firstSection(slot, true, all());
    ASSERT_FALSE(isNoSection(old));

    // An edit in memory, as a header change or resize makes it.
    ASSERT_EQ(store->ZopenSection(old, 2, false, 0, false, false, nullptr, true), rc::OK);
    codenum made = kNoSection;
    ASSERT_EQ(store->zcloseSection(old, legacyText("013300", "Changed in memory."), made, false), rc::OK);
    // And one through the editor's data file.
    std::string dataFile;
    ASSERT_EQ(store->extractSectionToTemp(made, dataFile, false, 0), rc::OK);
    std::ofstream(localPath(dataFile), std::ios::binary | std::ios::trunc) << legacyText("013300", "Edited.");
    codenum third = kNoSection;
    ASSERT_EQ(store->closeSection(made, third, false, false), rc::OK);

    std::string text;
    std::size_t length = 0;
    ASSERT_EQ(store->copySectionText(third, text, length, 1 << 20), rc::OK);
    EXPECT_TRUE(contains(text, "Edited."));
    ASSERT_EQ(store->copySectionText(made, text, length, 1 << 20), rc::OK);
    EXPECT_TRUE(contains(text, "Changed in memory."));
    EXPECT_EQ(store->getModifiedState(slot) & 0xFFFF, 2);

    // Saving in place writes nothing; the file is as it was.
    EXPECT_EQ(store->saveProject(slot), rc::OK);
    EXPECT_EQ(bytesOf(file), before);

    // Save As takes the edits to a new, writable file.
    const std::string copy = path("Copy.spp");
    int saved = 0;
    ASSERT_EQ(store->saveProjectAs(slot, copy, saved, 3), rc::OK);
    EXPECT_EQ(bytesOf(file), before);
    store->closeProject(saved);
    EXPECT_EQ(filesIn(temp), tempFiles) << "the private copy is gone with the project";

    int reopened = 0;
    ASSERT_EQ(store->openProject(copy, 3, reopened), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(reopened), rc::OK);
    codenum current = kNoSection;
    for (codenum c = store->firstSection(reopened, true, all()); !isNoSection(c);
         c = store->nextSection(c, true, all()))
        current = c;
    ASSERT_FALSE(isNoSection(current));
    ASSERT_EQ(store->copySectionText(current, text, length, 1 << 20), rc::OK);
    EXPECT_TRUE(contains(text, "Edited."));
    store->closeProject(reopened);
}

TEST_F(ReadOnlyProject, ClosingDropsTheEditsAndThePrivateCopy) {
    const std::size_t tempFiles = filesIn(temp);
    ASSERT_EQ(store->openProject(file, 1, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    const codenum old = store->firstSection(slot, true, all());
    ASSERT_EQ(store->ZopenSection(old, 2, false, 0, false, false), rc::OK);
    codenum made = kNoSection;
    ASSERT_EQ(store->zcloseSection(old, legacyText("013300", "Dropped."), made, false), rc::OK);
    EXPECT_GT(filesIn(temp), tempFiles);
    EXPECT_EQ(store->closeProject(slot), rc::OK);
    EXPECT_EQ(filesIn(temp), tempFiles);
    EXPECT_EQ(bytesOf(file), before);
}
