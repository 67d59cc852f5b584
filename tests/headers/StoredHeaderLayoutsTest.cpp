/*
 * Checks that the header layouts of a project and of a section are handed out as pointers into the
 * stored records, not as copies, and that converting a project's layout reports a change exactly
 * where it makes one. Every check starts from a project slot taken from a new KVTPIO, so nothing
 * carries over from one test or table row to the next.
 */
#include <gtest/gtest.h>

#include "headers/StoredHeaderLayouts.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"

namespace {

struct Project {
    KVTPIO pio;
    // The initializer calls into pio, so pio has to stay declared above slot: members are
    // initialized in declaration order.
    int slot = pio.takeFreeSlot();
    ProjectHeader& header() { return *pio.slotAt(slot)->header; }
};

}  // namespace

TEST(StoredHeaderLayouts, ProjectAndSectionLayoutsAreHandedOutInPlace) {
    Project p;
    HeaderLayout* layout = nullptr;
    EXPECT_EQ(getProjectHeaderLayout(p.pio, p.slot, layout), 0);
    EXPECT_EQ(layout, &p.header().layout);
    p.header().customLayout = 1;
    EXPECT_EQ(getProjectHeaderLayout(p.pio, p.slot, layout), 1);
    // The pointer still holds the layout from the call before; a refused call has to clear it.
    EXPECT_EQ(getProjectHeaderLayout(p.pio, 5, layout), rc::SLOT_UNUSED);
    EXPECT_EQ(layout, nullptr);

    ASSERT_EQ(p.pio.slotAt(p.slot)->divisions->addDivision(DivisionBlock::kFirstOffset), 1);
    const codenum code = makeCode(p.slot, 1, 7);
    EXPECT_EQ(getSectionHeaderLayout(p.pio, code, layout), 1);
    EXPECT_EQ(layout, &p.pio.getSectionRecord(code)->layout);
    EXPECT_EQ(getSectionHeaderLayout(p.pio, makeCode(p.slot, 2, 1), layout), rc::BAD_ARGUMENT);
    EXPECT_EQ(layout, nullptr);
    EXPECT_EQ(getSectionHeaderLayout(p.pio, kNoSection, layout), rc::BAD_ARGUMENT);
}

TEST(StoredHeaderLayouts, ConvertHeaderLayoutToTheChosenType) {
    struct Case {
        const char* name;
        std::uint8_t custom, chosen, layoutType;
        int result;
        std::uint8_t chosenAfter, layoutAfter;
    };
    // In the first row the types differ (2 against 1), but customLayout 0 leaves both alone. In
    // the last row the choice 0 is stored back as 1 and the layout goes from 2 to 1.
    const Case cases[] = {
        {"no custom layout", 0, 2, 1, 0, 2, 1},
        {"same class", 1, 1, 0, 0, 1, 0},
        {"to type 2", 1, 2, 1, 1, 2, 2},
        {"to type 1", 1, 1, 2, 1, 1, 1},
        {"unset choice", 1, 0, 2, 1, 1, 1},
    };
    for (const Case& c : cases) {
        Project p;
        p.header().customLayout = c.custom;
        p.header().chosenLayoutType = c.chosen;
        p.header().layout.reset();
        p.header().layout.setLayoutType(c.layoutType);
        // Cleared after the set-up, so that a flag seen below can only come from the conversion.
        p.pio.slotAt(p.slot)->headerChanged = 0;
        EXPECT_EQ(convertHeaderLayout(p.pio, p.slot), c.result) << c.name;
        EXPECT_EQ(p.header().chosenLayoutType, c.chosenAfter) << c.name;
        EXPECT_EQ(p.header().layout.layoutType, c.layoutAfter) << c.name;
        EXPECT_EQ(p.pio.slotAt(p.slot)->headerChanged, c.result) << c.name;
    }
    KVTPIO empty;
    EXPECT_EQ(convertHeaderLayout(empty, 1), rc::SLOT_UNUSED);
}
