/*
 * Saves an open project under another path and checks what reaches the disk, which slot stays in
 * use and what a refusal leaves behind. Every test starts from mixedProject, built in memory and
 * opened as p.spp in the fixture's slot. A successful saveProjectAs ends the source slot and hands
 * back a new one through its third argument, so the tests commit and close that slot before they
 * open the file again. A refused save must leave the source slot usable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store/TransactionState.h"
#include "tests/store/ProjectFixture.h"
#include "tests/store/StoreFileTest.h"

namespace {

using fixture::Bytes;

// A source project with every kind of version Save As tells apart; the
// comments name what the copy keeps.
fixture::ProjectImage mixedProject() {
    // The order of the sections matters: the link from 5 to 4 and the expected places in the copy
    // both go by position.
    fixture::ProjectImage image;
    // An empty body gives no bytes at all, not one empty text line.
    auto add = [&](fixture::Section s, const std::string& body) {
        s.text = body.empty() ? Bytes() : fixture::textLines({body});
        image.addSection(s);
    };
    fixture::Section current;          // 1: kept
    current.number = "01100";
    current.kind = 8;                  // both languages: becomes ordinary
    add(current, "Current");
    fixture::Section superseded;       // 2: retired in state 6, dropped
    superseded.state = 6;
    superseded.retired = fixture::stampBytes("2005/02/02", "02:02:02");
    add(superseded, "Superseded");
    fixture::Section removedMarked;    // 3: retired with flag bit 0, dropped
    removedMarked.flags = 0x01;
    removedMarked.retired = fixture::stampBytes("2005/03/03", "03:03:03");
    add(removedMarked, "Removed");
    fixture::Section older;            // 4: retired, kept with its stamp
    older.number = "04400";
    older.retired = fixture::stampBytes("2005/04/04", "04:04:04");
    add(older, "Older version");
    fixture::Section newer;            // 5: derived from 4, kept and linked
    newer.number = "04400";
    // The low bits count sections from zero, so section 4 is stored as 3 and the whole value is
    // 0x8003.
    newer.previous = static_cast<std::uint16_t>(0x8000 | 3);  // section 4 of division 1
    add(newer, "Newer version");
    fixture::Section link;             // 6: linked entry as added: kind 9
    link.entryType = 4;
    link.kind = 7;
    link.leading = ".\\Other.spp";
    link.hasData = true;
    add(link, "");
    fixture::Section unreadable;       // 7: data record damaged, dropped
    add(unreadable, "Damaged");
    return image;
}

class SaveAsTest : public StoreFileTest {
protected:
    // Reads a section's stored text from the file, through the loaded index. Divisions and
    // sections count from 1. A failed read gives a marker text, so the caller's comparison fails
    // and shows it.
    std::string textOf(int s, int division, int section) {
        ProjectSlot& p = *store->slotAt(s);
        const SectionRecord& r = p.divisions->blockOf(division)->record(section);
        SectionDataHeader header;
        std::string leading, text;
        // A record's dataOffset counts from the start of its division, so the division's own
        // offset is added; division 1 uses offset[0].
        const std::uint32_t at = p.divisions->offset[static_cast<std::size_t>(division - 1)] + r.dataOffset;
        if (store->readSectionDataRecord(s, at, header, &leading, &text) != rc::OK) return "<unreadable>";
        return leading + text;
    }
    const std::string ruler = fixture::rulerLine(fixture::rulerBytes());
};

TEST_F(SaveAsTest, CopiesWhatIsCurrentOrStillWanted) {
    fixture::ProjectImage image = mixedProject();
    Bytes bytes = image.build();
    // Only the data record is spoiled; the index still lists section 7, so the damage shows up
    // when its data is read.
    bytes[image.dataOffset(1, 7)] = 'X';  // not a data record any more
    ASSERT_EQ(openAndLoad(bytes), rc::OK);
    const Bytes sourceBytes = fixture::readFile(path("p.spp"));

    int saved = 0;
    // The extension asked for is not kept: the result is read back below as Copy.spp.
    ASSERT_EQ(store->saveProjectAs(slot, path("Copy.xyz"), saved, 3), rc::OK);
    EXPECT_EQ(store->checkSlot(slot), rc::SLOT_UNUSED) << "the source is closed";
    EXPECT_EQ(fixture::readFile(path("p.spp")), sourceBytes) << "the source file is untouched";
    ASSERT_EQ(store->checkSlot(saved), rc::OK);
    EXPECT_EQ(store->slotAt(saved)->isTemporary, 0);
    EXPECT_EQ(TransactionState::current().kind, 0);
    EXPECT_EQ(TransactionState::current().tracking, 1);
    ASSERT_EQ(store->commitAndCloseProject(saved), rc::OK);

    const Bytes copy = fixture::readFile(path("Copy.spp"));
    // Stops the test before the fixed positions below are read from a file that is too short.
    ASSERT_GT(copy.size(), 672u);
    EXPECT_EQ(fixture::get8(copy, 4), 1) << "up to 16 divisions: version 1";
    // The explicit length takes in the closing zero, so a longer name that merely begins with Copy
    // would not match.
    EXPECT_EQ(copy.substr(13, 5), Bytes("Copy\0", 5)) << "a project named NewProject takes the file's name";

    ASSERT_EQ(store->openProject(path("Copy.spp"), 1, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    const DivisionBlock& block = *slotRef().divisions->blockOf(1);
    // Seven sections less the superseded, the removed and the damaged one.
    ASSERT_EQ(block.sectionCount, 4);
    EXPECT_EQ(block.record(1).kind, 0);
    EXPECT_EQ(textOf(slot, 1, 1), ruler + "Current\r\n");
    EXPECT_EQ(block.record(2).retired.dateText(), "2005/04/04");
    EXPECT_EQ(textOf(slot, 1, 2), ruler + "Older version\r\n");
    // With sections 2 and 3 dropped, the older version moves from place 4 to place 2, so the
    // stored index goes from 3 to 1.
    EXPECT_EQ(block.record(3).previousVersion, 0x8000 | 1) << "the link follows the older version to its new place";
    EXPECT_EQ(textOf(slot, 1, 3), ruler + "Newer version\r\n");
    EXPECT_EQ(block.record(4).kind, 9);
    EXPECT_EQ(textOf(slot, 1, 4), ".\\Other.spp" + ruler);
}

// Both paths lead to the file the source slot itself has open: one through a symbolic link, the
// other with a redundant folder step and no extension. The header name differs from NewProject, so
// it must survive the save.
TEST_F(SaveAsTest, OntoItsOwnFileByAnotherPath) {
    fixture::ProjectImage image = mixedProject();
    image.header.name = "Kept name";
    ASSERT_EQ(openAndLoad(image.build(), 2), rc::OK);
    std::filesystem::create_symlink(path("p.spp"), path("alias.spp"));

    for (const std::string& other : {path("alias.spp"), dir.path() + "/./p"}) {
        SCOPED_TRACE(other);
        int saved = 0;
        ASSERT_EQ(store->saveProjectAs(slot, other, saved, 3), rc::OK);
        // The save has to go through the link to p.spp, not put a regular file in the link's
        // place.
        EXPECT_TRUE(std::filesystem::is_symlink(path("alias.spp")));
        ASSERT_EQ(store->commitAndCloseProject(saved), rc::OK);
        // Opened again into slot, because the next pass needs a source project.
        ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
        ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
        EXPECT_EQ(slotRef().header->nameText(), "Kept name");
        // One more than in the copy test, as section 7 is undamaged here. The second pass starts
        // from these five and drops none.
        EXPECT_EQ(slotRef().divisions->blockOf(1)->sectionCount, 5);
        EXPECT_EQ(textOf(slot, 1, 1), ruler + "Current\r\n");
        EXPECT_EQ(textOf(slot, 1, 3), ruler + "Newer version\r\n");
    }
    // No side files are left in the folder.
    int files = 0;
    // is_regular_file follows links, so alias.spp would be counted too without the second
    // condition.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file() && !entry.is_symlink() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(SaveAsTest, RefusalsLeaveTheSourceOpenAndNoFile) {
    ASSERT_EQ(openAndLoad(mixedProject().build(), 2), rc::OK);
    int saved = 0;

    // An open section stops it.
    slotRef().divisions->stateOf(1)->openBuffer[0] = std::string("being edited");
    EXPECT_EQ(store->saveProjectAs(slot, path("New.spp"), saved, 3), rc::SECTION_OPEN);
    // Emptied again, or the refusals below would stop at SECTION_OPEN and never reach their own
    // cause.
    slotRef().divisions->stateOf(1)->openBuffer[0].reset();
    EXPECT_FALSE(std::filesystem::exists(path("New.spp")));

    // A project another writer holds is not replaced under it.
    fixture::writeFile(path("Held.spp"), mixedProject().build());
    const Bytes held = fixture::readFile(path("Held.spp"));
    // A second store plays the other writer. It keeps Held.spp open until the test ends, and its
    // slot is not among those counted below.
    KVTPIO other;
    int otherSlot = 0;
    ASSERT_EQ(other.openProject(path("Held.spp"), 2, otherSlot), rc::OK);
    EXPECT_EQ(store->saveProjectAs(slot, path("Held.spp"), saved, 3), rc::FILE_IN_USE);
    EXPECT_EQ(fixture::readFile(path("Held.spp")), held);

    // A folder that does not exist.
    EXPECT_EQ(store->saveProjectAs(slot, path("nowhere/New.spp"), saved, 3), rc::OPEN_FAILED);

    EXPECT_EQ(store->checkSlot(slot), rc::OK);
    // Just the source's slot may be in use: a refused save must give back any slot it took for the
    // new file.
    int used = 0;
    for (int s = 1; s <= KVTPIO::kSlots; ++s) used += store->checkSlot(s) == rc::OK ? 1 : 0;
    EXPECT_EQ(used, 1);
    EXPECT_EQ(TransactionState::current().kind, 0);
}

}  // namespace
