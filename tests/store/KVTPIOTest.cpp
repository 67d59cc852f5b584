/*
 * Exercises the in-memory bookkeeping of the project store without opening a project file. A test
 * takes a slot, fills that slot's division and event tables directly through slotAt, then releases
 * the slot or destroys the store and looks at what is left. Slots, divisions and sections are
 * numbered from 1, while the arrays behind them start at 0, so many checks pair a number with the
 * index one below it. Real scratch files appear where releasing must delete something on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"

namespace fs = std::filesystem;

namespace {

// A private folder for the files a test hands to the "editor".
class TempDir {
public:
    // Two random draws go into the folder name so that test runs sharing the system temp folder do
    // not meet in the same one.
    TempDir() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("kvt-store-test-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    // Passing an error_code keeps a failed removal from throwing out of the destructor. Files the
    // store has already deleted do not matter here.
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // The temporary stream is destroyed at the end of its statement, so the file is written and
    // closed before its path is handed back.
    std::string file(const std::string& name) const {
        const std::string p = (path_ / name).string();
        std::ofstream(p) << "text";
        return p;
    }

private:
    fs::path path_;
};

// Marks a section as handed to the editor (its data file's path, length 0)
// or as open with its text in memory.
void openForEditor(DivisionState& state, int section, const std::string& dataFile) {
    // Section 1 lives at index 0, hence the subtraction. The zero length is what tells a path from
    // a text, since both use the same buffer.
    state.openBuffer[static_cast<std::size_t>(section - 1)] = dataFile;
    state.openLength[static_cast<std::size_t>(section - 1)] = 0;
}
// Pass a non-empty text: an empty one would store length 0, the same mark openForEditor leaves.
void openInMemory(DivisionState& state, int section, const std::string& text) {
    state.openBuffer[static_cast<std::size_t>(section - 1)] = text;
    state.openLength[static_cast<std::size_t>(section - 1)] = static_cast<std::int32_t>(text.size());
}

// A valid slot number gives a non-null slot even while unused, so the fields can be read. A failed
// ASSERT_NE leaves this helper but not the test that called it.
void expectUnused(const KVTPIO& pio, int n) {
    const ProjectSlot* s = pio.slotAt(n);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(pio.checkSlot(n), rc::SLOT_UNUSED);
    EXPECT_EQ(s->inUse, 0);
    EXPECT_EQ(s->linkReturnCode, 0x8000);
    EXPECT_EQ(s->linkUseCount, 0);
    EXPECT_EQ(s->openMode, 0);
    EXPECT_EQ(s->header, nullptr);
    EXPECT_EQ(s->divisions, nullptr);
    EXPECT_EQ(s->events, nullptr);
    EXPECT_EQ(s->file, nullptr);
    EXPECT_EQ(s->endOfData, 0u);
    EXPECT_TRUE(s->path.empty());
}

}  // namespace

TEST(KVTPIO, StartsWithEightUnusedSlots) {
    KVTPIO pio;
    for (int n = 1; n <= 8; ++n) expectUnused(pio, n);
    // 0 and 9 lie just outside the valid range 1 to 8. checkSlot answers them like an unused slot,
    // so slotAt returning null is what sets them apart.
    for (int bad : {-1, 0, 9, 100}) {
        EXPECT_EQ(pio.checkSlot(bad), rc::SLOT_UNUSED);
        EXPECT_EQ(pio.slotAt(bad), nullptr);
    }
}

TEST(KVTPIO, TakenSlotHoldsDefaultHeaderAndEmptyTables) {
    KVTPIO pio;
    ASSERT_EQ(pio.takeFreeSlot(), 1);
    EXPECT_EQ(pio.checkSlot(1), rc::OK);
    const ProjectSlot& s = *pio.slotAt(1);
    EXPECT_EQ(s.inUse, 1);
    EXPECT_EQ(s.linkReturnCode, 0x8000);
    ProjectHeader expected;
    expected.setDefaults();
    // Stops the test before the pointer is dereferenced on the next line; the two tables below are
    // guarded the same way.
    ASSERT_NE(s.header, nullptr);
    EXPECT_EQ(*s.header, expected);
    ASSERT_NE(s.divisions, nullptr);
    EXPECT_EQ(s.divisions->count, 0);
    ASSERT_NE(s.events, nullptr);
    EXPECT_EQ(s.events->count, 0);
}

TEST(KVTPIO, NinthProjectIsRefusedAndTheLowestFreeSlotIsReused) {
    KVTPIO pio;
    for (int n = 1; n <= 8; ++n) ASSERT_EQ(pio.takeFreeSlot(), n);
    EXPECT_EQ(pio.takeFreeSlot(), rc::NO_FREE_SLOT);

    // Released as 5 then 2 but handed out as 2 then 5, which shows that the lowest number wins and
    // not the latest or earliest release.
    pio.releaseSlot(5);
    pio.releaseSlot(2);
    expectUnused(pio, 5);
    expectUnused(pio, 2);
    EXPECT_EQ(pio.takeFreeSlot(), 2);
    EXPECT_EQ(pio.takeFreeSlot(), 5);
    EXPECT_EQ(pio.takeFreeSlot(), rc::NO_FREE_SLOT);
}

TEST(KVTPIO, ReleaseFreesEverythingAndIgnoresBadSlots) {
    KVTPIO pio;
    const int n = pio.takeFreeSlot();
    ProjectSlot& s = *pio.slotAt(n);
    // These fields get values unlike those of a fresh slot, so expectUnused can tell that the
    // release reset them. No file is open, and the path does not need to exist.
    s.path = "/nowhere/project.spp";
    s.linkReturnCode = makeCode(2, 1, 1);
    s.linkUseCount = 2;
    s.endOfData = 34800;
    s.committedLength = 34800;
    s.headerChanged = 1;
    ASSERT_EQ(s.divisions->addDivision(DivisionBlock::kFirstOffset), 1);
    ASSERT_EQ(s.events->addBlock(EventBlock::kFirstOffset), 1);

    pio.releaseSlot(n);
    expectUnused(pio, n);
    // A code kept from before the release must not lead to the freed tables.
    EXPECT_EQ(pio.getSectionRecord(makeCode(n, 1, 1)), nullptr);

    pio.releaseSlot(n);  // already unused
    pio.releaseSlot(0);
    pio.releaseSlot(9);
    expectUnused(pio, n);
}

TEST(KVTPIO, GetSectionRecordAddressesTheRecordInItsBlock) {
    KVTPIO pio;
    // Slot 1 is taken just to push the tested project to slot 2, so that mixing up the slot and
    // division parts of a code would show.
    pio.takeFreeSlot();
    const int n = pio.takeFreeSlot();
    ASSERT_EQ(n, 2);
    DivisionTable& table = *pio.slotAt(n)->divisions;
    table.addDivision(DivisionBlock::kFirstOffset);
    table.addDivision(DivisionBlock::kFirstOffset + DivisionBlock::kSize);

    EXPECT_EQ(pio.getSectionRecord(makeCode(2, 1, 1)), &table.block[0]->records[0]);
    // Division 2, section 64 maps to block[1], records[63], the last record of that block.
    EXPECT_EQ(pio.getSectionRecord(makeCode(2, 2, 64)), &table.block[1]->records[63]);

    EXPECT_EQ(pio.getSectionRecord(makeCode(2, 3, 1)), nullptr);  // division not loaded
    EXPECT_EQ(pio.getSectionRecord(makeCode(3, 1, 1)), nullptr);  // slot unused
    // The rest of this code names a loaded section, so it is the kNoSection bit alone that makes
    // the lookup fail.
    EXPECT_EQ(pio.getSectionRecord(kNoSection | makeCode(2, 1, 1)), nullptr);

    // Index 9 is section 10, the one the code on the next line asks for.
    table.block[1]->records[9].parseNumber("01 11 00.13");
    EXPECT_EQ(pio.formatSectionNumber(makeCode(2, 2, 10)), "01 11 00.13");
    EXPECT_EQ(pio.formatSectionNumber(kNoSection), "");
}

TEST(KVTPIO, ReleaseDeletesOnlyTheEditorDataFiles) {
    TempDir dir;
    const std::string handedOut = dir.file("0710.spd");
    const std::string inDivision2 = dir.file("0720.spd");
    const std::string namedByText = dir.file("kept.txt");

    KVTPIO pio;
    const int n = pio.takeFreeSlot();
    DivisionTable& table = *pio.slotAt(n)->divisions;
    table.addDivision(DivisionBlock::kFirstOffset);
    table.addDivision(DivisionBlock::kFirstOffset + DivisionBlock::kSize);
    // One file sits in each division, the second at section 64, so a release that skipped a
    // division or stopped short of the last section would leave a file behind.
    openForEditor(*table.state[0], 3, handedOut);
    openForEditor(*table.state[1], 64, inDivision2);
    // A text in memory that happens to read like a path is not a file to delete.
    openInMemory(*table.state[0], 4, namedByText);

    pio.releaseSlot(n);
    EXPECT_FALSE(fs::exists(handedOut));
    EXPECT_FALSE(fs::exists(inDivision2));
    EXPECT_TRUE(fs::exists(namedByText));
}

TEST(KVTPIO, DestructorReleasesEveryUsedSlot) {
    TempDir dir;
    const std::string first = dir.file("a.spd");
    const std::string last = dir.file("b.spd");
    {
        // The inner scope ends the store's life before the files are checked, while the folder
        // still exists.
        KVTPIO pio;
        for (int n = 1; n <= 8; ++n) pio.takeFreeSlot();
        // The gap at slot 4 makes sure the destructor passes over an unused slot and still reaches
        // slot 8.
        pio.releaseSlot(4);
        for (int n : {1, 8}) pio.slotAt(n)->divisions->addDivision(DivisionBlock::kFirstOffset);
        openForEditor(*pio.slotAt(1)->divisions->state[0], 1, first);
        openForEditor(*pio.slotAt(8)->divisions->state[0], 64, last);
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(last));
}

TEST(DivisionTable, HoldsAtMost64DivisionsAndDroppingOneCleansItsState) {
    TempDir dir;
    const std::string dataFile = dir.file("x.spd");
    DivisionTable table;
    // Offsets step by 33152: division 1 is at 1648, division 2 at 34800 and division 64 at
    // 2090224.
    for (int d = 1; d <= 64; ++d) ASSERT_EQ(table.addDivision(1648u + 33152u * (d - 1)), d);
    EXPECT_EQ(table.addDivision(0), rc::NO_ROOM);
    // The refused 65th call must not have overwritten the last offset.
    EXPECT_EQ(table.offset[63], 1648u + 33152u * 63);

    openForEditor(*table.stateOf(64), 7, dataFile);
    table.dropLastDivision();
    EXPECT_EQ(table.count, 63);
    EXPECT_EQ(table.blockOf(64), nullptr);
    EXPECT_FALSE(fs::exists(dataFile));
    // The dropped number is free again, so the table returns to 64 divisions.
    EXPECT_EQ(table.addDivision(5), 64);
}

TEST(DivisionState, InitialValues) {
    DivisionState s;
    EXPECT_EQ(s.blockChanged, 0);
    EXPECT_EQ(s.linkChanged, 0);
    EXPECT_EQ(s.countChanged, 0);
    for (int i = 0; i < DivisionState::kSections; ++i) {
        // Adds the index to a failure message, which would otherwise not say which of the sections
        // differed.
        SCOPED_TRACE(i);
        EXPECT_EQ(s.recordChanged[i], 0);
        EXPECT_EQ(s.masterCode[i], 4095);
        EXPECT_EQ(s.baseCode[i], 4095);
        EXPECT_EQ(s.firstDerived[i], 0);
        EXPECT_EQ(s.secondDerived[i], 0);
        EXPECT_EQ(s.conflictParent[i], 4095);
        EXPECT_EQ(s.mark[i], 0);
        EXPECT_EQ(s.listIndex[i], 0);
        EXPECT_EQ(s.linkedSlot[i], 0xFFFF);
        EXPECT_EQ(s.sessionOptions[i], nullptr);
        EXPECT_EQ(s.pendingLayout[i], nullptr);
        EXPECT_EQ(s.pendingFormat[i], nullptr);
        // isOpen takes a section number, so index i is asked for as i + 1.
        EXPECT_FALSE(s.isOpen(i + 1));
        EXPECT_EQ(s.openLength[i], 0);
        EXPECT_FALSE(s.openLeadingString[i]);
        EXPECT_EQ(s.editDocument[i], nullptr);
    }
}

TEST(EventTable, HoldsAtMost11Blocks) {
    EventTable table;
    // Block 1 is at 672, block 2 at 1648 and block 11 at 10432.
    for (int b = 1; b <= 11; ++b) ASSERT_EQ(table.addBlock(672u + 976u * (b - 1)), b);
    EXPECT_EQ(table.addBlock(0), rc::NO_ROOM);
    // A newly added block must equal a default-built one; index 10 is the last of the eleven.
    EXPECT_EQ(*table.block[10], EventBlock{});
}
