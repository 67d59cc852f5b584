#include <gtest/gtest.h>

#include "headers/DivisionTitleTable.h"
#include "headers/ListOfContents.h"
#include "tests/headers/ProjectOperationsFixture.h"

using namespace std::string_literals;

namespace {

class ListOfContentsTest : public ops::ProjectOperationsTest {
protected:
    ListOfContentsTest() : titles(ops::databasePath("DivnTitl.mdb")) {}
    DivisionTitleTable titles;
};

}  // namespace

TEST_F(ListOfContentsTest, Draft) {
    add("01 11 00", "SUMMARY OF WORK");
    add("01 31 00", "PROJECT MANAGEMENT AND COORDINATION");
    add("02 05 00", "Common Work Results for Existing Conditions and a Title Long Enough to Wrap Over Lines", {}, false, 12);
    ProjectHeader& h = *slotRef().header;
    h.contentsOptions = 0x07;
    h.contentsNumberSuffix = {'1', '1', '1', 0};
    ASSERT_EQ(ListOfContents::buildLOC(*store, slot, 3, 3, titles), 0);
    const auto locs = withFlag(ListOfContents::kContentsMark);
    ASSERT_EQ(locs.size(), 1u);
    for (const auto& l : splitLines(textOf(locs[0]))) std::printf("[%d|%s]\n", l.empty() ? -1 : l[0], l.empty() ? "" : l.c_str() + 1);
    for (const auto& m : messages.messages) std::printf("MSG %s\n", m.text.c_str());
}
