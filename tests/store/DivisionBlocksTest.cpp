// A project's division blocks exist only as the file has them: loading
// makes one per block read, and adding a section past the last full block
// makes the next one; the other places of the table stay empty.

#include <gtest/gtest.h>

#include <string>

#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "tests/store/ProjectFixture.h"
#include "tests/store/StoreFileTest.h"

namespace {

class DivisionBlocksTest : public StoreFileTest {
protected:
    // Blocks and states made, counted over the whole table.
    static int made(const DivisionTable& table) {
        int n = 0;
        for (std::size_t i = 0; i < table.block.size(); ++i) {
            EXPECT_EQ(table.block[i] != nullptr, table.state[i] != nullptr) << i;
            n += table.block[i] ? 1 : 0;
        }
        return n;
    }
};

}  // namespace

TEST_F(DivisionBlocksTest, OnlyTheBlocksOfTheFileAreMade) {
    fixture::ProjectImage image;
    for (int n = 1; n <= 64; ++n) {
        fixture::Section s;
        s.title = "FULL " + std::to_string(n);
        s.text = fixture::textLines({"Text."});
        image.addSection(s);
    }
    ASSERT_EQ(openAndLoad(image.build()), rc::OK);
    const DivisionTable& table = *slotRef().divisions;
    ASSERT_EQ(table.count, 1);
    EXPECT_EQ(made(table), 1);
    EXPECT_EQ(table.blockOf(1)->sectionCount, 64);

    // The first block is full: a new section makes the second, and only it.
    SectionEntry entry;
    entry.state = SectionEntry::kStateNormal;
    codenum added = kNoSection;
    ASSERT_EQ(store->addSectionBuffer(slot, entry, nullptr, added, fixture::textLines({"New."})), rc::OK);
    EXPECT_EQ(codeDivision(added), 2);
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(made(table), 2);
    ASSERT_EQ(store->saveProject(slot), rc::OK);
    ASSERT_EQ(store->closeProject(slot), rc::OK);

    // Read back: two blocks, as the file holds.
    ASSERT_EQ(store->openProject(path("p.spp"), 1, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    EXPECT_EQ(slotRef().divisions->count, 2);
    EXPECT_EQ(made(*slotRef().divisions), 2);
    EXPECT_EQ(slotRef().divisions->blockOf(2)->sectionCount, 1);
}

// A project without sections makes at most the one block its file holds.
TEST_F(DivisionBlocksTest, AnEmptyProjectMakesNoMoreBlocksThanItHolds) {
    fixture::ProjectImage image;
    ASSERT_EQ(openAndLoad(image.build()), rc::OK);
    EXPECT_LE(slotRef().divisions->count, 1);
    EXPECT_EQ(made(*slotRef().divisions), slotRef().divisions->count);
}
