// The division-titles window without a window: catalogs, the selected row
// and title corrections written to a copy of the built database.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/RecordingMessageSink.h"
#include "tests/platform/ScratchFolder.h"
#include "workspace/divisiontitles/DivisionTitlesList.h"

namespace {

class DivisionTitlesListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(std::string(KVT_DATABASE_DIR) + "/DivnTitl.mdb", path);
    }
    ScratchFolder dir;
    std::string path = (std::filesystem::path(dir.path()) / "DivnTitl.mdb").string();
    RecordingMessageSink messages;
};

}  // namespace

TEST_F(DivisionTitlesListTest, CatalogsAndSelection) {
    DivisionTitlesList list(path);
    EXPECT_EQ(list.catalog(), 2);  // the window opens on the six-digit catalog
    ASSERT_EQ(list.fill(2), 0);
    ASSERT_FALSE(list.rows().empty());
    EXPECT_EQ(list.rows().front().division, "00");
    EXPECT_EQ(list.selected(), 0);
    ASSERT_EQ(list.fill(1, 3), 0);
    EXPECT_EQ(list.rows().size(), 16u);  // only CatalogID 1
    for (const auto& row : list.rows()) EXPECT_EQ(row.catalogId, 1);
    EXPECT_EQ(list.selected(), 2);
    list.select(99);
    EXPECT_EQ(list.selected(), -1);
}

TEST_F(DivisionTitlesListTest, CorrectionsWriteOnlyWhatChanged) {
    DivisionTitlesList list(path);
    ASSERT_EQ(list.fill(1, 8), 0);  // "08"
    int asked = 0;
    // Cancel, and OK without a change, write nothing.
    EXPECT_EQ(list.editSelected([&](DivisionTitleEdit&) { ++asked; return false; }), 0);
    EXPECT_EQ(list.editSelected([&](DivisionTitleEdit& e) {
        ++asked;
        EXPECT_EQ(e.division, "08");
        EXPECT_EQ(e.english, "Doors and Windows");
        return true;
    }), 0);
    EXPECT_EQ(asked, 2);

    EXPECT_EQ(list.editSelected([](DivisionTitleEdit& e) {
        e.french = "Portes, fen\xEAtres";
        return true;
    }), 1);
    EXPECT_EQ(list.selected(), 7);  // refilled, the same row selected
    EXPECT_EQ(list.rows()[7].frenchTitle, "Portes, fen\xEAtres");
    EXPECT_EQ(list.rows()[7].englishTitle, "Doors and Windows");

    // Another window (or program) sees the change; the other catalog is untouched.
    DivisionTitlesList other(path);
    ASSERT_EQ(other.fill(2), 0);
    for (const auto& row : other.rows()) EXPECT_NE(row.frenchTitle, "Portes, fen\xEAtres");
    list.select(-1);
    EXPECT_EQ(list.editSelected([](DivisionTitleEdit&) { ADD_FAILURE() << "no row, no dialog"; return true; }), 0);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(DivisionTitlesListTest, MissingDatabaseWarnsAndShowsNothing) {
    DivisionTitlesList list(path + ".missing");
    EXPECT_LT(list.fill(2), 0);
    EXPECT_TRUE(list.rows().empty());
    EXPECT_EQ(list.selected(), -1);
    EXPECT_EQ(messages.messages.size(), 1u);
}
