/*
 * Builds small projects in memory and checks how version chains are linked, walked, retired,
 * restored and marked, then covers per-section list entries and section number texts. Records are
 * added with a backward link to their previous version, and rebuildVersionLinks derives the base,
 * master and derived links from those, so it runs after the records exist and before the chain is
 * queried. linkSectionVersion, retireSection and restoreSection are then expected to keep the
 * derived links right by themselves, with no second rebuild. Some tests write retired stamps or
 * links straight into a record to reach states the commands would not give them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/KVTPIO.h"
#include "store/SectionCodeList.h"
#include "store/SectionNumberDisplay.h"
#include "tests/store/MemoryProject.h"

using memproj::Fields;

namespace {

// Base codes, master codes and derived links are 12-bit codes without the slot, while
// getCurrentVersion gives a full codenum. Expected values pass through here for the former and are
// compared as they stand for the latter.
std::uint16_t shortCode(codenum code) { return code12(code); }

// Sets a zero point for changedRecords: marks left by building the project would otherwise be
// counted with those of the command under test. Divisions are numbered from 1, so the loop
// includes t.count itself.
void clearChangeMarks(KVTPIO& pio, int slot) {
    DivisionTable& t = *pio.slotAt(slot)->divisions;
    for (int d = 1; d <= t.count; ++d) {
        t.stateOf(d)->blockChanged = 0;
        t.stateOf(d)->recordChanged.fill(0);
    }
}

// Counts records with a nonzero mark over all divisions of the slot. The marks are not summed, so
// a mark of 2 still counts as one record.
int changedRecords(KVTPIO& pio, int slot) {
    int n = 0;
    DivisionTable& t = *pio.slotAt(slot)->divisions;
    for (int d = 1; d <= t.count; ++d)
        for (int c : t.stateOf(d)->recordChanged) n += c != 0;
    return n;
}

}  // namespace

// Short codes follow the order of adding: master 0, copy 1, v2 2, v3 3, lone 4. Walking back from
// v3 gives 3, 2, 1, 0, so copy, v2 and v3 must all name 3 as their base and 0 as their master.
TEST(VersionChain, RebuildDerivesBaseMasterAndDerivedLinks) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum master = memproj::add(pio, slot, {.kind = 1, .state = 0});
    const codenum copy = memproj::add(pio, slot, {.state = 2, .previous = master, .retired = true});
    const codenum v2 = memproj::add(pio, slot, {.state = 6, .previous = copy, .retired = true});
    const codenum v3 = memproj::add(pio, slot, {.state = 4, .previous = v2});
    const codenum lone = memproj::add(pio, slot);
    ASSERT_EQ(pio.rebuildVersionLinks(slot), 0);

    for (codenum c : {copy, v2, v3}) {
        EXPECT_EQ(pio.getBaseCode(c), shortCode(v3)) << c;
        EXPECT_EQ(pio.getMasterCode(c), shortCode(master)) << c;
        codenum current = 0;
        EXPECT_TRUE(pio.getCurrentVersion(c, current));
        EXPECT_EQ(current, v3);
        EXPECT_EQ(pio.getOriginalVersion(c), shortCode(copy));  // state 2 starts the chain
    }
    // A section with neither a previous nor a derived version has the base 0xFFF, which means no
    // chain, rather than its own code.
    EXPECT_EQ(pio.getBaseCode(lone), 0xFFF);
    EXPECT_EQ(memproj::state(pio, copy).firstDerived[memproj::at(copy)], shortCode(v2));
    EXPECT_EQ(memproj::state(pio, master).firstDerived[memproj::at(master)], shortCode(copy));

    std::uint16_t previous = 0;
    ASSERT_TRUE(pio.getPreviousVersion(v3, false, previous));
    EXPECT_EQ(previous, shortCode(v2));
    ASSERT_TRUE(pio.getPreviousVersion(v3, true, previous));  // v2 is superseded
    EXPECT_EQ(previous, shortCode(copy));
    EXPECT_FALSE(pio.getPreviousVersion(lone, true, previous));

    // A master has no current version; a chain whose versions are all
    // retired has none either.
    codenum current = 0;
    EXPECT_FALSE(pio.getCurrentVersion(master, current));
    EXPECT_EQ(current, kNoSection);
    // The stamp is written straight into the record and no rebuild follows: getCurrentVersion has
    // to look at the stamp when it is called, not at something stored with the links.
    memproj::rec(pio, v3).retired.setNow();
    EXPECT_FALSE(pio.getCurrentVersion(v2, current));
    memproj::rec(pio, v3).retired.clear();
}

TEST(VersionChain, CirclesAndMissingLinksEndTheWalks) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum a = memproj::add(pio, slot, {.state = 6, .retired = true});
    const codenum b = memproj::add(pio, slot, {.state = 6, .previous = a, .retired = true});
    // The circle has to be closed by hand, because b did not exist when a was added. The 0x8000
    // bit says that a link is present; without it, a link to the first section (short code 0)
    // would look like no link.
    memproj::rec(pio, a).previousVersion = static_cast<std::uint16_t>(0x8000 | shortCode(b));
    const codenum self = memproj::add(pio, slot);
    memproj::rec(pio, self).previousVersion = static_cast<std::uint16_t>(0x8000 | shortCode(self));
    const codenum dangling = memproj::add(pio, slot);
    // The division index sits above six section bits, so 40 << 6 is index 40, section index 0. The
    // project has no such division, and the link leads nowhere.
    memproj::rec(pio, dangling).previousVersion = static_cast<std::uint16_t>(0x8000 | (40 << 6));  // division 41

    pio.rebuildVersionLinks(slot);
    codenum current = 0;
    EXPECT_FALSE(pio.getCurrentVersion(a, current));
    std::uint16_t previous = 0;
    EXPECT_TRUE(pio.getPreviousVersion(a, true, previous));  // stops after its step limit
    // The result is left open, since a circle has no first version; the call just has to return.
    // The mark after it must likewise end, having counted at least b itself.
    pio.getOriginalVersion(b);
    EXPECT_GE(pio.markSection(b, 2, false), 1);

    // A link to the section itself or to a missing division counts as no previous version, so both
    // sections are their own original, and the dangling one is still its own current version.
    EXPECT_FALSE(pio.getPreviousVersion(self, false, previous));
    EXPECT_EQ(pio.getOriginalVersion(self), shortCode(self));
    EXPECT_FALSE(pio.getPreviousVersion(dangling, false, previous));
    EXPECT_EQ(pio.getOriginalVersion(dangling), shortCode(dangling));
    EXPECT_TRUE(pio.getCurrentVersion(dangling, current));
    EXPECT_EQ(current, dangling);
}

// The rebuild runs before the new versions are added, so what is checked for them comes from
// linkSectionVersion alone. Its first argument is the newer version, its second the one it was
// made from.
TEST(VersionChain, LinkingANewVersionMakesItTheBaseOfTheWholeChain) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum master = memproj::add(pio, slot, {.kind = 1, .state = 0});
    const codenum copy = memproj::add(pio, slot, {.state = 2, .previous = master});
    pio.rebuildVersionLinks(slot);
    const codenum first = memproj::add(pio, slot);
    ASSERT_EQ(pio.linkSectionVersion(first, copy), 0);
    memproj::rec(pio, copy).retired.setNow();
    EXPECT_EQ(pio.getBaseCode(first), shortCode(first));
    EXPECT_EQ(pio.getBaseCode(copy), shortCode(first));
    EXPECT_EQ(memproj::state(pio, copy).firstDerived[memproj::at(copy)], shortCode(first));
    // copy is the second section, short code 1, so the stored link is 0x8001.
    EXPECT_EQ(memproj::rec(pio, first).previousVersion, 0x8000 | shortCode(copy));

    // A second edit: every older version follows the new base at once.
    const codenum second = memproj::add(pio, slot);
    ASSERT_EQ(pio.linkSectionVersion(second, first), 0);
    memproj::rec(pio, first).retired.setNow();
    for (codenum c : {copy, first, second}) {
        EXPECT_EQ(pio.getBaseCode(c), shortCode(second)) << c;
        EXPECT_EQ(pio.getMasterCode(c), shortCode(master)) << c;
        codenum current = 0;
        EXPECT_TRUE(pio.getCurrentVersion(c, current));
        EXPECT_EQ(current, second);
    }
    // A version cannot follow itself or no section; both are refused with a nonzero result.
    EXPECT_NE(pio.linkSectionVersion(second, second), 0);
    EXPECT_NE(pio.linkSectionVersion(second, kNoSection), 0);
}

TEST(VersionChain, RetireAndRestoreCommands) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum master = memproj::add(pio, slot, {.kind = 1, .state = 0});
    const codenum copy = memproj::add(pio, slot, {.state = 2, .previous = master});
    const codenum removed = memproj::add(pio, slot);
    const codenum old = memproj::add(pio, slot, {.state = 4});
    const codenum current = memproj::add(pio, slot, {.state = 4, .previous = old});
    pio.rebuildVersionLinks(slot);
    clearChangeMarks(pio, slot);

    // An unedited project copy of a master becomes a removed version.
    EXPECT_EQ(pio.retireSection(copy), 1);
    EXPECT_TRUE(pio.getRetiredStamp(copy)->isSet());
    // Retiring the copy also takes it out of the master's chain: its state turns to 6, its
    // backward link is emptied, and the master's derived link goes back to 0. Both ends must
    // change together, or the master would still point at a removed version.
    EXPECT_EQ(memproj::rec(pio, copy).state, 6);
    EXPECT_EQ(memproj::rec(pio, copy).previousVersion, 0);
    EXPECT_EQ(memproj::state(pio, master).firstDerived[memproj::at(master)], 0);
    // Taken by value, because getRetiredStamp returns a pointer and a later comparison through it
    // could compare the stamp with itself. Retiring again reports success but keeps the first
    // date.
    const DateTimeStamp stamp = *pio.getRetiredStamp(copy);
    EXPECT_EQ(pio.retireSection(copy), 1);
    EXPECT_EQ(*pio.getRetiredStamp(copy), stamp);
    EXPECT_EQ(pio.restoreSection(copy), 1);  // state 6 stays retired
    EXPECT_TRUE(pio.getRetiredStamp(copy)->isSet());

    // Restoring a removed section touches only its own record.
    pio.retireSection(removed);
    // Cleared again after the retirement, so that the count below holds the restore alone.
    clearChangeMarks(pio, slot);
    EXPECT_EQ(pio.restoreSection(removed), 1);
    EXPECT_FALSE(pio.getRetiredStamp(removed)->isSet());
    EXPECT_EQ(changedRecords(pio, slot), 1);

    // Restoring an older version beside a current one splits the chain.
    memproj::rec(pio, old).retired.setNow();
    clearChangeMarks(pio, slot);
    EXPECT_EQ(pio.restoreSection(old), 1);
    // With old back in use, current may no longer name it as its previous version, or two
    // unretired versions would share one chain. The two changed records are old, which loses its
    // stamp, and current, which loses its link.
    EXPECT_EQ(memproj::rec(pio, current).previousVersion, 0);
    EXPECT_EQ(changedRecords(pio, slot), 2);
    codenum found = 0;
    ASSERT_TRUE(pio.getCurrentVersion(old, found));
    EXPECT_EQ(found, old);

    // No section is not an error for these calls: the commands report 0 and the stamp is a null
    // pointer, which callers must check before using it.
    EXPECT_EQ(pio.retireSection(kNoSection), 0);
    EXPECT_EQ(pio.restoreSection(kNoSection), 0);
    EXPECT_EQ(pio.getRetiredStamp(kNoSection), nullptr);
}

TEST(SectionMarks, ModesMarkTheVersionsAskedFor) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum master = memproj::add(pio, slot, {.kind = 1, .state = 0});
    const codenum v1 = memproj::add(pio, slot, {.state = 2, .previous = master, .retired = true});
    const codenum v2 = memproj::add(pio, slot, {.state = 6, .previous = v1, .retired = true});
    const codenum v3 = memproj::add(pio, slot, {.state = 4, .previous = v2, .retired = true});
    const codenum v4 = memproj::add(pio, slot, {.state = 4, .previous = v3});
    pio.rebuildVersionLinks(slot);

    EXPECT_EQ(pio.markSection(master, 0, false), 0);
    EXPECT_EQ(pio.getSectionMark(master), 0);
    EXPECT_EQ(pio.markSection(v3, 1, false), 2);  // and its first version, v1
    EXPECT_GT(pio.getSectionMark(v1), 0);
    // The section asked for is counted even if it is already marked, other versions just when
    // newly marked. The first call gave v3 + v1 = 2; this one gives v3 alone = 1.
    EXPECT_EQ(pio.markSection(v3, 1, false), 1);

    pio.clearSectionMarks(slot);
    // The whole chain from the current version back, superseded versions
    // passed over, the master left out.
    EXPECT_EQ(pio.markSection(v2, 2, false), 4);  // v4, v3, v1 beside v2 itself
    for (codenum c : {v1, v2, v3, v4}) EXPECT_GT(pio.getSectionMark(c), 0) << c;
    EXPECT_EQ(pio.getSectionMark(master), 0);
    // v4 counts as the section asked for and the master as newly marked, which makes 2; v1 to v3
    // already carry marks.
    EXPECT_EQ(pio.markSection(v4, 2, true), 2);  // only the master is new

    // Room for three still needs a fourth item: collecting stops at the third section and puts
    // kNoSection after it. lastIndex is the index of the last section stored, not the count. The
    // sections come in project order, so master, v1 and v2 are kept while v3 and v4 are left out.
    SectionCodeList list(3);
    EXPECT_EQ(pio.collectMarkedSections(slot, list), 3);  // five marked, room for three
    EXPECT_EQ(list.lastIndex, 2);
    EXPECT_EQ(list.items[0], master);
    EXPECT_EQ(list.items[2], v2);
    EXPECT_EQ(list.items[3], kNoSection);
}

TEST(SectionListEntries, PositionsLinkedSlotsAndSessionOptions) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum a = memproj::add(pio, slot);
    EXPECT_TRUE(pio.setSectionListIndex(a, -3));
    EXPECT_EQ(pio.getSectionListIndex(a), -3);
    EXPECT_FALSE(pio.setSectionListIndex(kNoSection, 1));
    EXPECT_EQ(pio.clearSectionListIndexes(slot), 0);
    EXPECT_EQ(pio.getSectionListIndex(a), 0);
    // Slot 6 holds no project here, which gives a negative result instead of the 0 of a successful
    // clearing.
    EXPECT_EQ(pio.clearSectionListIndexes(6), -33);

    // 0xFFFF stands for no linked project, since an entry starts out without one.
    EXPECT_EQ(pio.getLinkedProjectSlot(a), 0xFFFF);
    EXPECT_FALSE(pio.setLinkedProjectSlot(makeCode(slot, 1, 2), 2));  // no such section

    auto options = std::make_unique<EditSessionOptions>();
    options->seriesCodes = {a};
    // The options are handed over with the move, so from here on they are reached through
    // getEditSessionOptions, until freeEditSessionOptions drops them and the getter returns null.
    EXPECT_TRUE(pio.setEditSessionOptions(a, std::move(options)));
    ASSERT_NE(pio.getEditSessionOptions(a), nullptr);
    EXPECT_EQ(pio.getEditSessionOptions(a)->seriesCodes.size(), 1u);
    EXPECT_EQ(pio.freeEditSessionOptions(a), 0);
    EXPECT_EQ(pio.getEditSessionOptions(a), nullptr);
}

TEST(SectionNumbers, FileBaseNames) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    struct Case {
        const char* number;
        std::uint8_t level1, level2;
        const char* plain;
        const char* separated;
    };
    // A level is 0x80 plus its number, and 0 means no level: 0x8A is 10, 0x94 is 20, 0x81 is 1,
    // each written with two digits. The separated form puts an underscore before each level.
    // Slashes and dots of the number become underscores in both forms.
    const Case cases[] = {
        {"011100", 0x8A, 0x94, "0111001020", "011100_10_20"},
        {"011100", 0x81, 0x00, "01110001", "011100_01"},
        {"011100", 0x00, 0x94, "011100", "011100"},  // no second level without a first
        {"09900", 0x8A, 0x94, "09900", "09900"},     // five digits never get levels
        {"01/1.0", 0x00, 0x00, "01_1_0", "01_1_0"},  // nothing but name characters
        {"", 0x81, 0x00, "", ""},
    };
    for (const Case& c : cases) {
        const codenum code = memproj::add(pio, slot, {.number = c.number});
        memproj::rec(pio, code).level1 = c.level1;
        memproj::rec(pio, code).level2 = c.level2;
        EXPECT_EQ(pio.getSectionFileBase(code, false), c.plain) << c.number;
        EXPECT_EQ(pio.getSectionFileBase(code, true), c.separated) << c.number;
    }
    EXPECT_EQ(pio.getSectionFileBase(kNoSection, false), "");
}

TEST(SectionNumbers, DisplayTextAndWidth) {
    struct Case {
        const char* number;
        int mode;
        const char* text;
        int width, modeAfter;
    };
    // The width is not always the text's length: 01113105 gives eleven characters in modes 2 and
    // 3, but a width of 8 in mode 2 and 11 in mode 3. Five and six digits turn mode 2 into 1, a
    // number that already has its separators is kept as it is, and four digits give an empty text.
    const Case cases[] = {
        {"09900", 2, "09900", 8, 1},
        {"011100", 2, "01 11 00", 8, 1},
        {"01113105", 1, "01113105", 8, 1},
        {"01113105", 2, "01 11 31.05", 8, 2},
        {"01113105", 3, "01 11 31.05", 11, 3},
        {"0111310502", 0, "0111310502", 10, 0},
        {"0111310502", 3, "01 11 31.05.02", 14, 3},
        {"0111310502", 2, "01 11 31.05.02", 11, 2},
        {"01 11 31.05", 2, "01 11 31.05", 11, 2},
        {"1234", 2, "", 8, 2},
    };
    for (const Case& c : cases) {
        // The mode goes in and comes out changed, so each case works on its own copy. The width
        // starts at 0, which no case expects, so a call that did not set it would show.
        int mode = c.mode, width = 0;
        EXPECT_EQ(sectionNumberDisplay(c.number, mode, width), c.text) << c.number << " " << c.mode;
        EXPECT_EQ(width, c.width) << c.number << " " << c.mode;
        EXPECT_EQ(mode, c.modeAfter) << c.number << " " << c.mode;
    }
}
