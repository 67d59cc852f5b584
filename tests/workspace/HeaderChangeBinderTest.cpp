// The header editor's notifications: the change record, the project-wide
// change of header texts over legacy sections, and the preview's texts.
#include <gtest/gtest.h>

#include "app/headereditor/StdHeadSplit.h"
#include "common/HdrData.h"
#include "common/HeaderLayout.h"
#include "store/DivisionTable.h"
#include "store/SectionRef.h"
#include "store/SettingsBlock.h"
#include "tests/headers/LegacyText.h"
#include "tests/store/StoreFileTest.h"
#include "workspace/projectwindow/HeaderChangeBinder.h"

namespace {

// The structured section gets this same text, so the tests tell it from the legacy ones by its
// kind, not by its contents.
std::string legacySection() {
    return legacy::ruler() + legacy::rule() + legacy::threeRows() + legacy::rule() + legacy::body();
}

// Each test starts from a new project with three sections of kind 0 and one master, and with the
// binder already set to its slot.
class HeaderChanges : public StoreFileTest {
protected:
    HeaderChanges() {
        const std::string p = path("Tower.spp");
        EXPECT_EQ(store->createProject(3, slot, 0, 1, &p, true), rc::OK);
        // The order counts: the session test takes legacyCodes[1] as the section with one before
        // it and one after it in the walk.
        for (const char* n : {"013300", "014000", "015000"}) legacyCodes.push_back(add(n, 0));
        structured = add("099000", SectionEntry::kKindMaster);
        binder.setSlot(slot);
        binder.refresh = [this] { ++refreshes; };
    }
    // If the store refuses the section, the failure is recorded and the code returned is still
    // kNoSection unless the store has changed it.
    codenum add(const std::string& number, std::int32_t kind) {
        SectionEntry e;
        e.kind = kind;
        e.state = 4;
        e.parseNumber(number);
        codenum made = kNoSection;
        EXPECT_EQ(store->addSectionBuffer(slot, e, nullptr, made, legacySection()), rc::OK);
        return made;
    }
    std::string textOf(codenum c) {
        std::string text;
        std::size_t length = 0;
        EXPECT_EQ(store->copySectionText(c, text, length, 8192), rc::OK);
        // The store reports the text's length apart from the string, so what lies beyond that
        // length is cut off before a search.
        return text.substr(0, length);
    }
    // Packs the event number into the low bits and the changed mark into bit 16: event 1 with a
    // change is sent as 0x10001. Event 255 begins a change, 0 ends it and has it carried out, and
    // 1, 5 and 6 bring the texts of those numbers.
    void send(int event, const std::string& text = {}, bool changed = false) {
        binder.onHeaderEditorEvent(&text, static_cast<std::uint32_t>(event) | (changed ? 1u << 16 : 0u));
    }

    // Stands before binder because members are initialised in the order of declaration and
    // binder's initialiser uses it.
    SettingsBlock settings;
    HeaderChangeBinder binder{*store, settings};
    std::vector<codenum> legacyCodes;
    codenum structured = kNoSection;
    int refreshes = 0;
};

TEST_F(HeaderChanges, ChangingTheProjectLineStoresEveryLegacySectionAgain) {
    send(255);
    send(1, "Harbour Tower Renewal", true);
    // The unchanged texts are sent too, so the exact comparison of presence below shows that they
    // add no bit of their own.
    send(5, "2024-05-01", false);
    send(6, "", false);
    ASSERT_NE(binder.headerChange(), nullptr);
    EXPECT_EQ(binder.headerChange()->presence, HdrData::kHasProjectLine);
    send(0);
    EXPECT_EQ(binder.headerChange(), nullptr);
    ASSERT_EQ(binder.lastAdded.size(), 3u);
    EXPECT_EQ(refreshes, 1);
    // A changed section is not overwritten: the old one stays in the store with its retired stamp
    // set, and the new text is found under a new code in lastAdded.
    for (codenum old : legacyCodes) EXPECT_TRUE(store->getRetiredStamp(old)->isSet());
    for (codenum made : binder.lastAdded) {
        EXPECT_NE(textOf(made).find("Harbour Tower"), std::string::npos);
        // The mask looks at the two lowest flags alone: bit 0 must be set and bit 1 clear,
        // whatever the others hold.
        EXPECT_EQ(store->getSectionRecord(made)->flags & 0x03, 0x01);
    }
    EXPECT_FALSE(store->getRetiredStamp(structured)->isSet());
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(HeaderChanges, OnlyTheEditedTextIsMarkedPresent) {
    send(255);
    send(1, "Velmoran Regional", false);
    send(5, "2025-01-01", true);
    send(6, "Second line", false);
    EXPECT_EQ(binder.headerChange()->presence, HdrData::kHasDateText);
    // An unchanged text is still kept in the record; presence tells which texts were edited, not
    // which ones are filled.
    EXPECT_EQ(binder.headerChange()->text(1), "Velmoran Regional");
    EXPECT_EQ(binder.headerChange()->text(6), "Second line");
}

TEST_F(HeaderChanges, EventsWithoutABeginAreIgnored) {
    send(1, "Nobody asked", true);
    send(0);
    // Both the text and the end are counted as ignored, so an end without a begin stores nothing
    // either.
    EXPECT_EQ(binder.ignoredEvents, 2);
    EXPECT_TRUE(binder.lastAdded.empty());
    for (codenum old : legacyCodes) EXPECT_FALSE(store->getRetiredStamp(old)->isSet());
}

TEST_F(HeaderChanges, ASectionInASessionStopsTheWalkAfterTheOnesBefore) {
    std::string data;
    // Taking the middle section out to a temporary opens the session that the walk then runs into.
    ASSERT_EQ(store->extractSectionToTemp(legacyCodes[1], data, false, 0), rc::OK);
    send(255);
    send(1, "Harbour Tower Renewal", true);
    send(0);
    // The stop does not undo what was done: 013300 keeps its new version, 014000 halts the walk
    // with one message that names it, and 015000 is never reached.
    EXPECT_EQ(binder.lastAdded.size(), 1u);
    EXPECT_TRUE(store->getRetiredStamp(legacyCodes[0])->isSet());
    EXPECT_FALSE(store->getRetiredStamp(legacyCodes[2])->isSet());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find("changeHeader::ZopenSection::01 40 00"), std::string::npos);
    store->discardSectionChanges(legacyCodes[1]);
}

TEST_F(HeaderChanges, ThePreviewFillsTheEditorPanes) {
    StdHeadSplit editor(*store, settings);
    int rows = 0;
    editor.loadLayout(slot, legacyCodes[0], rows);
    binder.setHeaderFrame(&editor);
    // Setting the frame ties both ways: the editor now knows the binder as well.
    EXPECT_EQ(editor.binder(), &binder);
    ASSERT_TRUE(binder.drawAHeader(legacyCodes[0]));
    EXPECT_EQ(binder.headerCode(), legacyCodes[0]);
    EXPECT_NE(editor.pane(HeaderLayout::ItemS).text().find("SUBMITTAL PROCEDURES"), std::string::npos);
    EXPECT_NE(editor.pane(HeaderLayout::ItemSNum).text().find("01 33 00"), std::string::npos);
    EXPECT_EQ(editor.pane(HeaderLayout::ItemPg).text(), "Page  1");
    EXPECT_FALSE(binder.drawAHeader(kNoSection));
}

TEST(HeaderPreview, SectionNumberTexts) {
    struct Row {
        const char* displayed;
        const char* compact;
        bool six;
        int width;
        bool expanded;
        const char* text;
    };
    // The text follows the room. Sixteen columns hold "Section 01 01 10" exactly and seventeen put
    // a second blank between; at fourteen the word shrinks to "Sect", and at twelve the compact
    // number is used although the expanded one was asked for. A five-character number goes down to
    // "Sec" at nine columns and stands alone at five.
    const Row rows[] = {
        {"01 01 10", "010110", true, 12, true, "Sect 010110"},
        {"01 01 10", "010110", true, 17, true, "Section  01 01 10"},
        {"01 01 10", "010110", true, 16, true, "Section 01 01 10"},
        {"01 01 10", "010110", true, 14, true, "Sect  01 01 10"},
        {"01 01 10", "010110", true, 15, false, "Section  010110"},
        {"01 01 10", "010110", true, 10, false, "Sect 010110"},
        {"01010", "01010", false, 16, true, "Section   01010"},
        {"01010", "01010", false, 9, true, "Sec 01010"},
        {"01010", "01010", false, 5, true, "01010"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(HeaderChangeBinder::sectionNumberItemText(r.displayed, r.compact, r.six, r.width, r.expanded), r.text)
            << r.width;
}

TEST(HeaderPreview, RectanglesOutsideTheGridAreHeldToIt) {
    KVTPIO store;
    SettingsBlock settings;
    HeaderChangeBinder binder(store, settings);
    HeaderLayout layout;
    layout.reset();
    layout.setLayoutType(HeaderLayout::LayoutKVT);
    HeaderItem& p = layout.item(HeaderLayout::ItemP);
    p.firstRow = 9;
    p.lastRow = 250;
    p.firstColumn = 150;
    p.lastColumn = 255;
    HeaderChangeBinder::Grid grid;
    // The lines are filled to full width first, so the size check afterwards shows that laying the
    // text neither lengthened nor shortened one.
    for (std::string& line : grid) line.assign(HeaderChangeBinder::kGridColumns, ' ');
    const std::string shown = binder.layItemText(grid, HeaderLayout::ItemP, std::string(40, 'x'), layout, 3);
    for (const std::string& line : grid) EXPECT_EQ(line.size(), static_cast<std::size_t>(HeaderChangeBinder::kGridColumns));
    // Layout columns count from 1, so column 150 is index 149. From there to the grid's edge 11
    // places are left, although the item claims to reach column 255, and the 40 letters go on at
    // the same column of the next row.
    EXPECT_EQ(grid[8].substr(149), std::string(11, 'x'));
    EXPECT_EQ(grid[9].substr(149), std::string(11, 'x'));
    EXPECT_EQ(shown.substr(0, 11), std::string(11, 'x'));
}

}  // namespace
