// The two small project-header operations of the property pages.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"

// Marking follows a comparison: the first call meets customLayout already 0 and leaves
// headerChanged alone, the second finds 1, resets it and raises the mark.
TEST(ProjectPropertiesStore, ClearCustomHeaderLayoutMarksOnlyAChange) {
    KVTPIO pio;
    int slot = 0;
    ASSERT_EQ(pio.createProject(3, slot, 0, 1, nullptr, false), rc::OK);
    ProjectSlot& s = *pio.slotAt(slot);
    EXPECT_EQ(pio.clearCustomHeaderLayout(slot), rc::OK);
    EXPECT_EQ(s.headerChanged, 0);
    s.header->customLayout = 1;
    EXPECT_EQ(pio.clearCustomHeaderLayout(slot), rc::OK);
    EXPECT_EQ(s.header->customLayout, 0);
    EXPECT_EQ(s.headerChanged, 1);
    EXPECT_EQ(pio.clearCustomHeaderLayout(8), rc::SLOT_UNUSED);
}

TEST(ProjectPropertiesStore, ContentsNumberKeepsThreeCharactersAndMarksValueChanges) {
    KVTPIO pio;
    int slot = 0;
    ASSERT_EQ(pio.createProject(3, slot, 0, 1, nullptr, false), rc::OK);
    ProjectSlot& s = *pio.slotAt(slot);
    struct Case { const char* text; const char* stored; int marked; };
    // The rows share one project, so each starts from the suffix before it. The mark follows the
    // number, not the text: "7" after "007" is stored but both are worth 7, while "" after "123"
    // marks.
    const Case cases[] = {{"000", "000", 0}, {"007", "007", 1}, {"7", "7", 0}, {"1234", "123", 1}, {"", "", 1}};
    for (const Case& c : cases) {
        // Lowered before each row, or a change made by an earlier one would still show here.
        s.headerChanged = 0;
        EXPECT_EQ(pio.setLOCNumberSuffix(slot, c.text), rc::OK);
        EXPECT_STREQ(s.header->contentsNumberSuffix.data(), c.stored) << c.text;
        EXPECT_EQ(s.headerChanged, c.marked) << c.text;
        EXPECT_EQ(s.header->contentsNumberSuffix[3], '\0');
    }
}
