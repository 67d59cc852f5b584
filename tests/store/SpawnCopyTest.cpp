// Filtered copies of masters and copies of sections between two open
// projects.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "tests/store/MasterSectionFixture.h"
#include "tests/store/StoreFileTest.h"

using namespace std::string_literals;
using namespace mastersection;

namespace {

// Serves both as input for a section or header and as the expected value in comparisons.
HeaderLayout standard(std::uint8_t type) {
    HeaderLayout layout;
    layout.reset();
    layout.setType(type);
    return layout;
}

// Every test starts with two new, empty projects open at once. The inherited slot is the source
// and target is the project that receives copies.
class SpawnCopy : public StoreFileTest {
protected:
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    SpawnCopy() {
        const std::string a = path("source.spp");
        const std::string b = path("target.spp");
        EXPECT_EQ(store->createProject(3, slot, 0, 1, &a, true), rc::OK);
        EXPECT_EQ(store->createProject(3, target, 0, 1, &b, true), rc::OK);
    }

    // Returns kNoSection if the store fails without setting a code; the failed EXPECT is recorded
    // and the test goes on.
    codenum add(int inSlot, const std::string& number, const std::string& text, std::int32_t kind = 0) {
        codenum code = kNoSection;
        EXPECT_EQ(store->addSectionBuffer(inSlot, entry(number, kind), nullptr, code, text), rc::OK);
        return code;
    }
    std::string textOf(codenum code) {
        std::string text;
        std::size_t length = 0;
        EXPECT_EQ(store->copySectionText(code, text, length, 1 << 20), rc::OK);
        return text;
    }
    SectionRecord& rec(codenum code) { return *store->getSectionRecord(code); }

    int target = 0;
};

}  // namespace

TEST_F(SpawnCopy, FilteredCopyOfAMasterHoldsOnlyTheChosenText) {
    const codenum master = add(slot, "092116", kRuler + kMaster, SectionEntry::kKindMaster);
    struct Case { int filter; const char* kept; const char* dropped; };
    // The two filters are mirror images: what one keeps, the other drops. PUBLICWORDS must survive
    // both, so a copy that simply lost its text would not pass.
    for (const Case c : {Case{2, "OPENWORDS", "SECRETWORDS"}, Case{4, "SECRETWORDS", "OPENWORDS"}}) {
        SCOPED_TRACE(c.filter);
        codenum made = kNoSection;
        ASSERT_EQ(store->spawnFilteredSection(master, made, 2, c.filter, false), rc::OK);
        const SectionRecord& r = rec(made);
        EXPECT_EQ(r.kind, SectionEntry::kKindOrdinary);
        EXPECT_EQ(r.state, SectionEntry::kStateFirstVersion);
        EXPECT_EQ(r.languageMask & 0x07, c.filter);
        EXPECT_EQ(r.languageValue & 0x06, c.filter);
        // The copy refers back to its master by the master's code with the top bit set.
        // getMasterCode gives the master for the copy and also for the master itself.
        EXPECT_EQ(r.previousVersion, 0x8000 | code12(master));
        EXPECT_EQ(store->getMasterCode(made), code12(master));
        EXPECT_EQ(store->getMasterCode(master), code12(master));
        EXPECT_EQ(std::string(r.number.data()), "092116");
        const std::string text = textOf(made);
        EXPECT_TRUE(contains(text, c.kept));
        EXPECT_TRUE(contains(text, "PUBLICWORDS"));
        EXPECT_FALSE(contains(text, c.dropped));
        EXPECT_FALSE(contains(text, "<sect"));
        // The master's text was read for the copy without leaving the master open.
        EXPECT_EQ(store->getSectionBuffer(master), nullptr);
    }

    // Unused slot, open master, no stored text.
    codenum made = kNoSection;
    EXPECT_EQ(store->spawnFilteredSection(makeCode(7, 1, 1), made, 2, 0, false), rc::SLOT_UNUSED);
    // A master that is open cannot be copied. resetSection lets go of it again before the next
    // case.
    ASSERT_EQ(store->ZopenSection(master, 2, false, 0, false, false), rc::OK);
    EXPECT_EQ(store->spawnFilteredSection(master, made, 2, 0, false), rc::SECTION_OPEN);
    store->resetSection(master);
    codenum empty = kNoSection;
    // Added without a buffer, so the record exists but has no text to filter.
    ASSERT_EQ(store->addSection(slot, entry("099000", 1), nullptr, empty), rc::OK);
    EXPECT_EQ(store->spawnFilteredSection(empty, made, 2, 0, false), rc::NO_STORED_TEXT);
    EXPECT_TRUE(isNoSection(made));
}

TEST_F(SpawnCopy, SpawnWidensTheLayoutForALongNumber) {
    SectionEntry e = entry("09 21 16.10", SectionEntry::kKindMaster);
    codenum master = kNoSection;
    ASSERT_EQ(store->addSectionBuffer(slot, e, nullptr, master, kRuler + kMaster), rc::OK);

    // "09 21 16.10": 8 columns plain, 11 expanded and width-adjusted.
    struct Case { int numberFormat; int firstColumn; int titleLast; };
    // The number field ends at column 72 and takes the number's width plus 8 columns. For 8 that
    // is 16 columns, 57 to 72; for 11 it is 19 columns, 54 to 72. The title keeps its start at 27
    // and ends two columns before the number field.
    for (const Case c : {Case{1, 57, 55}, Case{3, 54, 52}}) {
        SCOPED_TRACE(c.numberFormat);
        codenum made = kNoSection;
        ASSERT_EQ(store->spawnFilteredSection(master, made, c.numberFormat, 0, false), rc::OK);
        const HeaderLayout& l = rec(made).layout;
        for (int k : {3, 4, 5}) {
            EXPECT_EQ(l.item(k).firstColumn, c.firstColumn);
            EXPECT_EQ(l.item(k).lastColumn, 72);
        }
        EXPECT_EQ(l.item(2).firstColumn, 27);
        EXPECT_EQ(l.item(2).lastColumn, c.titleLast);
    }

    // A narrow number field near the left edge: no column goes below 1.
    HeaderLayout& narrow = rec(master).layout;
    // Columns 2 to 12 make a field of 11, so it has to grow by 8. Its start would become 2 - 8 =
    // -6 and is held at 1, while item 4 moves the full 8 columns, from 57 to 49.
    narrow.item(3).firstColumn = 2;
    narrow.item(3).lastColumn = 12;
    codenum made = kNoSection;
    ASSERT_EQ(store->spawnFilteredSection(master, made, 3, 0, false), rc::OK);
    EXPECT_EQ(rec(made).layout.item(3).firstColumn, 1);
    EXPECT_EQ(rec(made).layout.item(4).firstColumn, 49);  // d = 11 + 8 - 11
}

TEST_F(SpawnCopy, MarkedSectionsAndTheirVersionLinksAreCopied) {
    const codenum a1 = add(slot, "013300", legacyText("01 33 00", "A ONE"));
    const codenum a2 = add(slot, "013300", legacyText("01 33 00", "A TWO"));
    ASSERT_EQ(store->linkSectionVersion(a2, a1), rc::OK);
    const codenum b1 = add(slot, "014500", legacyText("01 33 00", "B ONE"));
    const codenum b2 = add(slot, "014500", legacyText("01 33 00", "B TWO"));
    ASSERT_EQ(store->linkSectionVersion(b2, b1), rc::OK);
    // Gives the source record values that a newly added section would not have, so the comparisons
    // below prove that they were carried over.
    rec(a1).retired.set(2020, 1, 2, 3, 4, 5);
    rec(a1).carried450 = {7, 8};
    // b1 is left unmarked on purpose, so the copy of b2 has no predecessor in the target.
    for (codenum code : {a1, a2, b2}) ASSERT_GT(store->markSection(code, 0, false), 0);

    // Starts at -1 so that a call that never sets the count would be noticed.
    int count = -1;
    ASSERT_EQ(store->copySelectedSectionsToProject(target, slot, count, 0), rc::OK);
    EXPECT_EQ(count, 3);
    const codenum c1 = makeCode(target, 1, 1), c2 = makeCode(target, 1, 2), c3 = makeCode(target, 1, 3);
    EXPECT_TRUE(contains(textOf(c1), "A ONE"));
    EXPECT_TRUE(contains(textOf(c2), "A TWO"));
    EXPECT_TRUE(contains(textOf(c3), "B TWO"));
    // The copy of a marked version links to its marked predecessor's copy;
    // one without a marked predecessor starts a chain.
    EXPECT_EQ(rec(c2).previousVersion, 0x8000 | code12(c1));
    EXPECT_EQ(rec(c3).previousVersion, 0);
    EXPECT_EQ(rec(c1).retired, rec(a1).retired);
    EXPECT_EQ(rec(c1).carried450, (std::array<std::uint8_t, 2>{7, 8}));
    // The copy number belongs to the operation, not to the section: all three copies share 1, and
    // the target's header keeps the counter.
    for (codenum code : {c1, c2, c3}) EXPECT_EQ(rec(code).copyNumber, 1);
    EXPECT_EQ(store->slotAt(target)->header->copyCounter, 1);
    // The marked source section's list index now holds the code of its copy, narrowed to 16 bits,
    // hence the cast.
    EXPECT_EQ(store->getSectionListIndex(a2), static_cast<std::int16_t>(c2));

    // A second copy operation gets the next copy number.
    ASSERT_EQ(store->copySelectedSectionsToProject(target, slot, count, 0), rc::OK);
    EXPECT_EQ(rec(makeCode(target, 1, 4)).copyNumber, 2);

    // A project never copies into itself.
    EXPECT_EQ(store->copySelectedSectionsToProject(slot, slot, count, 0), rc::BAD_ARGUMENT);
    EXPECT_EQ(count, 0);
    codenum made = kNoSection;
    EXPECT_EQ(store->copySectionToProject(slot, a1, 0, 1, made), rc::BAD_ARGUMENT);
    EXPECT_EQ(store->copySectionToProject(6, a1, 0, 1, made), rc::SLOT_UNUSED);
    EXPECT_TRUE(isNoSection(made));
}

TEST_F(SpawnCopy, AFailedReadMakesNoEmptyCopy) {
    const codenum a = add(slot, "013300", legacyText("01 33 00", "A ONE"));
    // The text must be in the file before it can be damaged there.
    ASSERT_EQ(store->commitProject(slot), rc::OK);
    const ProjectSlot& s = *store->slotAt(slot);
    // dataOffset counts from the start of the section's division, so the division's own offset is
    // added. offset[0] belongs to division 1.
    const std::uint32_t at = s.divisions->offset[0] + rec(a).dataOffset;
    {
        // Opening for both input and output keeps the existing content; output alone would empty
        // the file. The block closes the stream, so the bytes are written before the store reads
        // them.
        std::fstream file(path("source.spp"), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(at);
        file.write("XXXX", 4);
    }
    ASSERT_GT(store->markSection(a, 0, false), 0);
    int count = -1;
    EXPECT_LT(store->copySelectedSectionsToProject(target, slot, count, 0), 0);
    EXPECT_EQ(count, 0);
    const DivisionTable& t = *store->slotAt(target)->divisions;
    // The target may have gained a division, but it must not contain a section.
    EXPECT_TRUE(t.count == 0 || t.blockOf(1)->sectionCount == 0);
}

TEST_F(SpawnCopy, CopyFlagsCompareLayoutsAndFormatsOrTakeTheHeaderOver) {
    ProjectHeader& to = *store->slotAt(target)->header;
    to.chosenLayoutType = 1;
    to.customLayout = 0;
    to.defaultFormat.setDefaults();
    const codenum plain = add(slot, "013300", legacyText("01 33 00", "PLAIN"));
    const codenum other = add(slot, "014500", legacyText("01 33 00", "OTHER"));
    // plain agrees with the target in layout and format; other differs in layout type, width and
    // font size.
    rec(plain).layout = standard(1);
    rec(plain).format = to.defaultFormat;
    rec(other).layout = standard(2);
    rec(other).format = to.defaultFormat;
    rec(other).format.width = 500;
    rec(other).format.fontSize = 9;

    codenum a = kNoSection, b = kNoSection;
    // Flags 3 ask for both comparisons, and a setting is marked as the section's own only where it
    // differs from the target. Thus plain gets no marks, and other gets the layout, width and font
    // size marks but no further ones among the 0x7C bits.
    ASSERT_EQ(store->copySectionToProject(target, plain, 3, 1, a), rc::OK);
    ASSERT_EQ(store->copySectionToProject(target, other, 3, 1, b), rc::OK);
    EXPECT_FALSE(store->testAuxFlags(a, SectionFormat::kAuxOwnLayout));
    EXPECT_TRUE(store->testAuxFlags(b, SectionFormat::kAuxOwnLayout));
    EXPECT_EQ(rec(a).format.flags & 0x7C, 0);
    EXPECT_EQ(rec(b).format.flags & 0x7C, SectionFormat::kWidthGiven | SectionFormat::kFontSizeGiven);

    // Bit 2: the source's header settings are taken over and nothing is
    // saved, even in an auto-saving project.
    ProjectHeader& from = *store->slotAt(slot)->header;
    from.chosenLayoutType = 2;
    from.layout = standard(2);
    // This value must not come across with the rest of the layout; the target is expected to hold
    // 0.
    from.layout.packedType1 = 0x1234;
    from.margins = {1, 2, 3, 4};
    from.defaultFormat.width = 480;
    from.value484 = 99;
    store->slotAt(target)->autoSave = 1;
    ASSERT_GT(store->markSection(plain, 0, false), 0);
    int count = 0;
    ASSERT_EQ(store->copySelectedSectionsToProject(target, slot, count, 4), rc::OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(to.chosenLayoutType, 2);
    EXPECT_EQ(to.layout.packedType1, 0u);
    EXPECT_EQ(to.layout.item(6), standard(2).item(6));
    EXPECT_EQ(to.margins, (std::array<std::uint16_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(to.defaultFormat.width, 480);
    EXPECT_EQ(to.value484, 99);
    // a and b already take sections 1 and 2 of the target, so this copy is section 3.
    const codenum copied = makeCode(target, 1, 3);
    const DivisionState& state = *store->slotAt(target)->divisions->stateOf(1);
    EXPECT_EQ(state.recordChanged[static_cast<std::size_t>(codeSection(copied) - 1)], 1);

    // Without bit 2 an auto-saving target writes the copies at once.
    ASSERT_EQ(store->copySelectedSectionsToProject(target, slot, count, 0), rc::OK);
    // Index 3 is section 4, the copy just made; its cleared flag shows that it has been written.
    EXPECT_EQ(state.recordChanged[3], 0);
}
