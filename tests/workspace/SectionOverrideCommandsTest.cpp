// The format and header override commands: their texts, check marks and
// enabled states, and what each puts back to the project's values.
#include <gtest/gtest.h>

#include "common/HeaderLayout.h"
#include "store/DivisionTable.h"
#include "store/ProjectHeader.h"
#include "store/SectionRef.h"
#include "tests/InterfaceTexts.h"
#include "tests/headers/LegacyText.h"
#include "tests/store/StoreFileTest.h"
#include "workspace/commands/SectionOverrideCommands.h"

namespace {

using C = SectionOverrideCommands;

// Each test starts from a new project in slot holding one section in state 4, whose number the
// store puts in code. Tests write to that section's record directly, read an item's state through
// item() and apply it with commands.run(). The record and the commands use the same store, so a
// change made in one shows in the next call to the other.
class OverrideCommands : public StoreFileTest {
protected:
    // The ASSERT macros return from the function they stand in, which a constructor does not
    // allow, so the store calls are checked with EXPECT.
    OverrideCommands() {
        const std::string p = path("Tower.spp");
        EXPECT_EQ(store->createProject(3, slot, 0, 1, &p, true), rc::OK);
        SectionEntry e;
        e.state = 4;
        e.parseNumber("013300");
        EXPECT_EQ(store->addSectionBuffer(slot, e, nullptr, code, legacy::ruler() + legacy::body()), rc::OK);
        record().layout.reset();
        record().layout.setLayoutType(HeaderLayout::LayoutKVT);
        // The choice that kLayoutType puts back: HeaderItemsMatchTheProjectLayout expects a class
        // 1 layout after running it.
        store->slotAt(slot)->header->chosenLayoutType = 1;
    }
    // The record is looked up on each call and dereferenced unchecked, so code must name a section
    // that the store knows.
    SectionRecord& record() { return *store->getSectionRecord(code); }
    C::Item item(int id, int rows = 1) { return commands.update(id, {code, rows}); }

    codenum code = kNoSection;
    // Members are built before the constructor's body, so the commands take the store before the
    // project is created in it. The base fixture must have set store by then.
    C commands{*store, false};
};

TEST_F(OverrideCommands, WidthAndTabsOverriddenShowChecksAndResetClearsThem) {
    // 0xC8 is 0x80, 0x40 and 0x08. Only 0x80 outlives kResetAll below, so it is not one of the
    // overrides being cleared.
    record().format.flags = 0xC8;
    record().format.auxFlags = 0x84;
    // The width is held in hundredths: 650 shows as 6.50. The ten tab columns are those TabsTexts
    // knows as the KVT format.
    record().format.width = 650;
    record().format.indents.levelColumns = {22, 27, 32, 37, 42, 47, 52, 57, 62, 67};
    struct Row {
        int id;
        bool enabled;
        const char* text;
    };
    const Row rows[] = {
        {C::kWidth, true, "Document Width: 6.50"},      {C::kFont, false, nullptr},
        {C::kFontSize, false, nullptr},                 {C::kJustification, false, "Justification: undefined"},
        {C::kTabs, true, "Tabs: KVT format"},           {C::kResetAll, true, nullptr},
        {C::kHeaderLayoutMark, true, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const C::Item i = item(r.id);
        EXPECT_EQ(i.enabled, r.enabled);
        // Check marks are compared for the format items alone. The range needs the ids of kFont,
        // kFontSize and kJustification to lie between kWidth and kTabs.
        if (r.id >= C::kWidth && r.id <= C::kTabs) {
            EXPECT_EQ(i.checked, r.enabled);
        }
        // A null text in a row means that the item's wording is not looked at.
        if (r.text) {
            EXPECT_EQ(i.text, r.text);
        }
    }
    ASSERT_TRUE(commands.run(C::kResetAll, {code, 1}));
    EXPECT_EQ(record().format.flags, 0x80);
    // Only bit 0x04 is tested, so the test does not settle what becomes of 0x80 in auxFlags.
    EXPECT_EQ(record().format.auxFlags & 0x04, 0);
    EXPECT_FALSE(item(C::kResetAll).enabled);
    // A disabled command changes nothing when it is reached all the same.
    EXPECT_FALSE(commands.run(C::kWidth, {code, 1}));
}

TEST_F(OverrideCommands, SectionsThatCannotChangeDisableEveryItem) {
    // Many override bits and a layout type unlike the project's give the items something to reset,
    // so a disabled item points to the reason under test.
    record().format.flags = 0xFC;
    record().format.auxFlags = 0x84;
    record().layout.setLayoutType(HeaderLayout::LayoutCSC);
    for (const char* why : {"retired", "open", "state 6", "two rows"}) {
        SCOPED_TRACE(why);
        const std::string w = why;
        int rows = 1;
        if (w == "retired") record().retired.set(2024, 1, 2, 3, 4, 5);
        if (w == "open") {
            ASSERT_EQ(store->ZopenSection(code, 0, false, 0, false, false), rc::OK);
        }
        if (w == "state 6") record().state = 6;
        if (w == "two rows") rows = 2;
        // The ids come from the class itself, so a command added to that list is covered here too.
        for (int id : C::ids()) {
            // With two rows selected only kResetAll is held to be disabled; the other items are
            // left out of this case.
            if (w == "two rows" && id != C::kResetAll) continue;
            EXPECT_FALSE(item(id, rows).enabled) << id;
        }
        // Undo every reason, whichever was set, so that the next pass has only its own. The
        // session is reset only if a buffer is open, and 4 is the state the fixture gave.
        record().retired = DateTimeStamp();
        if (store->getSectionBuffer(code)) store->resetSection(code);
        record().state = 4;
    }
}

TEST_F(OverrideCommands, HeaderItemsMatchTheProjectLayout) {
    // A reference into the live record: what a command changes can be read through s without
    // fetching it again.
    HeaderLayout& s = record().layout;
    s.setLayoutType(HeaderLayout::LayoutCSC);
    // Marked values, to show that putting the layout type back leaves the row and column counts
    // alone.
    s.rowCount = 5;
    s.columnCount = 80;
    EXPECT_EQ(item(C::kLayoutType).text, "Layout: LayoutCSC");
    EXPECT_TRUE(item(C::kLayoutType).enabled);
    ASSERT_TRUE(commands.run(C::kLayoutType, {code, 1}));
    EXPECT_EQ(HeaderLayout::typeClass(s.layoutType), 1);
    EXPECT_EQ(s.rowCount, 5);
    EXPECT_EQ(s.columnCount, 80);
    EXPECT_FALSE(item(C::kLayoutType).enabled);

    // The project's custom layout: bottom line only; the section has none.
    ProjectHeader& project = *store->slotAt(slot)->header;
    project.customLayout = 1;
    // Copying the section's layout first leaves just the differences set here: the bottom line and
    // the last column of ItemP. The section's own underline is cleared after the copy, or the
    // project would still match it.
    project.layout = s;
    project.layout.underlineBits = HeaderLayout::kUnderlineBottom;
    project.layout.item(HeaderLayout::ItemP).lastColumn = 20;
    s.underlineBits = 0;
    EXPECT_EQ(item(C::kUnderline).text, "Underline: No Lines");
    EXPECT_TRUE(item(C::kUnderline).enabled);
    ASSERT_TRUE(commands.run(C::kUnderline, {code, 1}));
    EXPECT_EQ(item(C::kUnderline).text, "Underline: Bottom Underlined");
    EXPECT_FALSE(item(C::kUnderline).enabled);

    const HeaderItem& p = s.item(HeaderLayout::ItemP);
    char expected[64];
    // The item's text gives the section's present coordinates, not those it would get from the
    // project, so it is built before the command runs.
    std::snprintf(expected, sizeof expected, "Project: (%d,%d)-(%d,%d)", p.firstColumn, p.firstRow, p.lastColumn,
                  p.lastRow);
    EXPECT_EQ(item(C::kProjectItem).text, expected);
    ASSERT_TRUE(commands.run(C::kProjectItem, {code, 1}));
    EXPECT_EQ(s.item(HeaderLayout::ItemP).lastColumn, 20);
    // The second project line belongs to class 2 layouts only.
    EXPECT_FALSE(item(C::kSecondProjectItem).enabled);
    EXPECT_FALSE(item(C::kSecondProjectItem).retitled);
}

TEST(OverrideTexts, TabsTexts) {
    const std::uint8_t kvt[10] = {22, 27, 32, 37, 42, 47, 52, 57, 62, 67};
    const std::uint8_t csc[10] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
    const std::uint8_t none[10] = {};
    // One followed by nine zeros: not all zero, and not one of the known tables, so it counts as
    // custom.
    const std::uint8_t other[10] = {1};
    EXPECT_EQ(C::tabsText(kvt), "Tabs: KVT format");
    EXPECT_EQ(C::tabsText(none), "Tabs: undefined");
    EXPECT_EQ(C::tabsText(other), "Tabs: custom format");
    // tabsText takes no language, so the French texts apply from here on and the English
    // expectations have to come first.
    const InterfaceTexts french(true);
    EXPECT_EQ(C::tabsText(csc), "Tabulations : format DCC");
    // The literal is split because f is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(C::tabsText(none), "Tabulations : non d\xE9" "fini");
}

}  // namespace
