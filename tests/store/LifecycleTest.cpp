/*
 * Runs whole project lifetimes against real files in a scratch folder: create or open, load the
 * index, change, save or commit, close, then open again to see what stayed. Opening fills in a
 * slot number, and loadProjectIndex must follow before sections can be read through it. Tests edit
 * the loaded tables directly and set the change flags themselves, then compare the reopened
 * project or the raw file bytes. The later tests cover slots and open modes shared between several
 * projects, default formats, and projects that link to one another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/store/ProjectFixture.h"
#include "tests/store/StoreFileTest.h"

namespace {

using fixture::Bytes;

// Counts by asking checkSlot about each number, so a failed open that kept its slot shows up as
// one too many.
int slotsInUse(const KVTPIO& store) {
    int n = 0;
    for (int s = 1; s <= KVTPIO::kSlots; ++s) n += store.checkSlot(s) == rc::OK ? 1 : 0;
    return n;
}

// Both sections land in division 1, as sections 1 and 2, and tests address them by those numbers.
fixture::ProjectImage twoSections() {
    fixture::ProjectImage image;
    fixture::Section a;
    a.number = "01100";
    a.title = "General";
    a.text = fixture::textLines({"First text"});
    image.addSection(a);
    fixture::Section b;
    b.number = "02200";
    b.title = "Site";
    b.text = fixture::textLines({"Second text"});
    image.addSection(b);
    return image;
}

// Adds reading and appending of sections to the base fixture, which supplies the store, the
// current slot, the scratch folder and the collected messages.
class LifecycleTest : public StoreFileTest {
protected:
    // The section's text as the store reads it (ruler line and text).
    std::string textOf(codenum code) {
        const SectionRecord* record = store->getSectionRecord(code);
        // Failures come back as marker texts, so a comparison in a test fails with a readable
        // value instead of following a null pointer.
        if (!record) return "<no section>";
        ProjectSlot& s = *store->slotAt(codeSlot(code));
        SectionDataHeader header;
        std::string text;
        // A record's dataOffset counts from the start of its division block, so the block's own
        // file offset is added to get the place in the file.
        const std::uint32_t at = s.divisions->offset[static_cast<std::size_t>(codeDivision(code) - 1)] + record->dataOffset;
        if (store->readSectionDataRecord(codeSlot(code), at, header, nullptr, &text) != rc::OK) return "<unreadable>";
        return text;
    }
    // A new section at the end of the slot's last division, with its text.
    codenum appendSection(int s, const std::string& number, const std::string& body) {
        // EXPECT is used here because ASSERT returns without a value and cannot stand in a
        // function that returns a code.
        EXPECT_EQ(store->appendEventBlock(s), rc::OK);
        EXPECT_EQ(store->appendDivision(s), rc::OK);
        DivisionTable& table = *store->slotAt(s)->divisions;
        // Looked up after appendDivision, so table.count already names the division that takes the
        // section.
        DivisionBlock& block = *table.blockOf(table.count);
        // The raised count is also the new section's number: with two sections present it becomes
        // 3, and its flag below is recordChanged[2].
        const int position = ++block.sectionCount;
        block.record(position).state = SectionEntry::kStateNormal;
        block.record(position).parseNumber(number);
        DivisionState& state = *table.stateOf(table.count);
        // The block was edited directly, so both the count and the record have to be marked as
        // changed by hand.
        state.countChanged = 1;
        state.recordChanged[static_cast<std::size_t>(position - 1)] = 1;
        const codenum code = makeCode(s, table.count, position);
        // The stored text starts with a ruler line, and textOf returns it with the body, so
        // expected texts need the same prefix.
        const std::string text = fixture::rulerLine(fixture::rulerBytes()) + body;
        EXPECT_EQ(store->storeSectionData(code, nullptr, &text, nullptr, nullptr), rc::OK);
        return code;
    }
    // The same ruler line appendSection writes, kept for building expected texts.
    const std::string ruler = fixture::rulerLine(fixture::rulerBytes());
};

TEST_F(LifecycleTest, CreateChangeSaveAndReopen) {
    const std::string file = path("round.spp");
    // The 1 and 2 passed here come back after reopening as the header's language and
    // chosenLayoutType.
    ASSERT_EQ(store->createProject(3, slot, 1, 2, &file, true), rc::OK);
    EXPECT_EQ(slotRef().isTemporary, 1);
    appendSection(slot, "01100", "Created\r\n");
    // The project is still marked temporary, and a plain close would delete such a file;
    // committing is what makes it stay.
    ASSERT_EQ(store->commitAndCloseProject(slot), rc::OK);
    ASSERT_TRUE(std::filesystem::exists(file));

    ASSERT_EQ(store->openProject(file, 2, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    EXPECT_EQ(slotRef().header->language, 1);
    EXPECT_EQ(slotRef().header->chosenLayoutType, 2);
    EXPECT_EQ(store->getModifiedState(slot), 0);
    SectionRecord& first = *store->getSectionRecord(makeCode(slot, 1, 1));
    // Copies into the record's fixed-size title array, so the text and its terminating zero must
    // fit.
    std::strcpy(first.title.data(), "Renamed");
    slotRef().divisions->stateOf(1)->recordChanged[0] = 1;
    // Setting one record flag moves the state from 0 to 2, and the save below brings it back to 0.
    EXPECT_EQ(store->getModifiedState(slot), 2);
    const codenum added = appendSection(slot, "02200", "Added\r\n");
    ASSERT_EQ(store->saveProject(slot), rc::OK);
    EXPECT_EQ(store->getModifiedState(slot), 0);
    ASSERT_EQ(store->closeProject(slot), rc::OK);
    ASSERT_TRUE(std::filesystem::exists(file)) << "an opened project's file is kept";

    // Mode 1 opens for reading, which the loaded header reports as readOnly.
    ASSERT_EQ(store->openProject(file, 1, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    EXPECT_EQ(slotRef().header->readOnly, 1);
    EXPECT_STREQ(store->getSectionRecord(makeCode(slot, 1, 1))->title.data(), "Renamed");
    EXPECT_EQ(textOf(makeCode(slot, 1, 1)), ruler + "Created\r\n");
    // The code is rebuilt from its division and section because the old one carries the slot
    // number of the earlier opening.
    EXPECT_EQ(textOf(makeCode(slot, codeDivision(added), codeSection(added))), ruler + "Added\r\n");
}

TEST_F(LifecycleTest, CloseDropsWhatWasAppendedAfterTheLastCommit) {
    ASSERT_EQ(openAndLoad(twoSections().build()), rc::OK);
    const Bytes before = fixture::readFile(path("p.spp"));
    appendSection(slot, "03300", "Never saved\r\n");
    // Appended data reaches the file before any save, so the close has to cut the file back to its
    // committed length.
    EXPECT_GT(fixture::readFile(path("p.spp")).size(), before.size());
    ASSERT_EQ(store->closeProject(slot), rc::OK);
    // Comparing all bytes also catches a header or table changed in place, which a size check
    // would miss.
    EXPECT_EQ(fixture::readFile(path("p.spp")), before);
}

TEST_F(LifecycleTest, AReaderNeverCutsWhatAWriterSaved) {
    // The reader opens first and so knows the file at its shorter length. If its close cut the
    // file to that length, the writer's saved section would be lost.
    ASSERT_EQ(openAndLoad(twoSections().build(), 1), rc::OK);
    const int reader = slot;
    int writer = 0;
    ASSERT_EQ(store->openProject(path("p.spp"), 2, writer), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(writer), rc::OK);
    appendSection(writer, "03300", "Saved by the writer\r\n");
    ASSERT_EQ(store->saveProject(writer), rc::OK);
    const Bytes saved = fixture::readFile(path("p.spp"));
    // The reader closes after the save but while the writer is still open; neither close may alter
    // the saved bytes.
    ASSERT_EQ(store->closeProject(reader), rc::OK);
    ASSERT_EQ(store->closeProject(writer), rc::OK);
    EXPECT_EQ(fixture::readFile(path("p.spp")), saved);
}

TEST_F(LifecycleTest, OneWriterAtATime) {
    ASSERT_EQ(openAndLoad(twoSections().build(), 2), rc::OK);
    const int writer = slot;
    const Bytes before = fixture::readFile(path("p.spp"));

    int other = 0;
    // Mode 2 insists on writing, so it fails while another writer is open, and the slot count
    // below shows that nothing was kept.
    EXPECT_EQ(store->openProject(path("p.spp"), 2, other), rc::OPEN_FAILED);
    EXPECT_EQ(slotsInUse(*store), 1);

    // Mode 3 falls back to reading when writing is not possible: the result says so, and the slot
    // records openMode 1 instead of 3.
    ASSERT_EQ(store->openProject(path("p.spp"), 3, other), rc::OPENED_READ_ONLY);
    EXPECT_EQ(store->slotAt(other)->openMode, 1);
    ASSERT_EQ(store->loadProjectIndex(other), rc::OK);
    EXPECT_EQ(store->slotAt(other)->header->readOnly, 1);
    // Changes in the read-only copy are never written.
    store->slotAt(other)->headerChanged = 1;
    store->slotAt(other)->divisions->stateOf(1)->recordChanged[0] = 1;
    // Saving a read-only copy reports OK although it writes nothing, so this result is no proof
    // that changes were stored.
    EXPECT_EQ(store->saveProject(other), rc::OK);
    EXPECT_EQ(store->closeProject(other), rc::OK);
    EXPECT_EQ(fixture::readFile(path("p.spp")), before);

    ASSERT_EQ(store->closeProject(writer), rc::OK);
    // With the writer gone, the same request gets write access and keeps mode 3.
    EXPECT_EQ(store->openProject(path("p.spp"), 3, other), rc::OK);
    EXPECT_EQ(store->slotAt(other)->openMode, 3);
}

TEST_F(LifecycleTest, OpeningRefusalsTakeNoSlot) {
    fixture::ProjectImage marked = twoSections();
    // This mark is stored in the file itself, unlike the read-only state that comes from the mode
    // used to open it.
    marked.header.readOnly = 1;
    fixture::writeFile(path("marked.spp"), marked.build());
    fixture::writeFile(path("empty.spp"), "");
    // The marked project is refused in mode 2 with OPENED_READ_ONLY and takes no slot, whereas
    // mode 3 can return the same code together with a usable slot. Callers therefore cannot judge
    // by the code alone.
    struct Case {
        const char* name;
        std::string file;
        int mode;
        int result;
    } cases[] = {
        {"missing", path("missing.spp"), 2, rc::MISSING_OR_EXISTS},
        {"empty", path("empty.spp"), 2, rc::SHORT_READ},
        {"markedReadOnly", path("marked.spp"), 2, rc::OPENED_READ_ONLY},
        {"folder", dir.path(), 1, rc::OPEN_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int s = 0;
        EXPECT_EQ(store->openProject(c.file, c.mode, s), c.result);
        EXPECT_EQ(slotsInUse(*store), 0);
    }
    // Eight projects fill the table; the ninth is refused.
    for (int n = 1; n <= KVTPIO::kSlots; ++n) {
        int s = 0;
        ASSERT_EQ(store->openProject(path("marked.spp"), 1, s), rc::OK);
        EXPECT_EQ(s, n);
    }
    int s = 0;
    EXPECT_EQ(store->openProject(path("marked.spp"), 1, s), rc::NO_FREE_SLOT);
    // Freeing a slot in the middle shows that the next open takes the gap.
    store->closeProject(3);
    ASSERT_EQ(store->openProject(path("marked.spp"), 1, s), rc::OK);
    EXPECT_EQ(s, 3);
}

TEST_F(LifecycleTest, TemporaryProjectsLeaveNoFileBehind) {
    ASSERT_EQ(store->createProject(3, slot, 0, 0, nullptr, true), rc::OK);
    // Copied now, because the slot is released by the close and the path is needed afterwards.
    const std::string temp = slotRef().path;
    // rfind with position 0 matches at the very start or not at all, so this tests that the path
    // begins with the scratch folder.
    EXPECT_EQ(temp.rfind(dir.path(), 0), 0u) << temp;
    EXPECT_TRUE(std::filesystem::exists(temp));
    appendSection(slot, "01100", "Scratch\r\n");
    ASSERT_EQ(store->closeProject(slot), rc::OK);
    EXPECT_FALSE(std::filesystem::exists(temp));

    // With false as the last argument no file is made, yet the slot is taken and has to be closed
    // like any other.
    ASSERT_EQ(store->createProject(3, slot, 0, 0, nullptr, false), rc::OK);
    EXPECT_FALSE(slotRef().file);
    EXPECT_FALSE(std::filesystem::exists(slotRef().path));
    EXPECT_EQ(store->closeProject(slot), rc::OK);
}

TEST_F(LifecycleTest, SectionsLeftOpenAreSetBackOnLoad) {
    fixture::ProjectImage image = twoSections();
    // Index [0][1] is division 1, section 2. Any state left over from an open section has to be
    // put back to normal when the index is loaded.
    image.divisions[0][1].state = 5;
    ASSERT_EQ(openAndLoad(image.build()), rc::OK);
    EXPECT_EQ(store->getSectionRecord(makeCode(slot, 1, 2))->state, SectionEntry::kStateNormal);
    // The reset counts as a change, so it is written by the next save.
    EXPECT_EQ(store->getModifiedState(slot), 2);
    ASSERT_EQ(messages.messages.size(), 1u);
    // Looks just for the digit 1, so the wording of the message can change freely.
    EXPECT_NE(messages.messages[0].text.find('1'), std::string::npos);
    // Saved, the reset stays.
    ASSERT_EQ(store->saveProject(slot), rc::OK);
    ASSERT_EQ(store->closeProject(slot), rc::OK);
    ASSERT_EQ(store->openProject(path("p.spp"), 1, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    EXPECT_EQ(store->getSectionRecord(makeCode(slot, 1, 2))->state, SectionEntry::kStateNormal);
}

TEST_F(LifecycleTest, ProjectDefaultsReachSectionsThatDoNotGiveTheirOwn) {
    fixture::ProjectImage image;
    image.header.defaultFormat.width = 550;
    image.header.defaultFormat.font = "Arial";
    image.header.defaultFormat.levelColumn[0] = 12;
    fixture::Section plain;           // gives nothing
    fixture::Section ownWidth;
    // The 0x08 bit says that this section gives its own width. The bits 0x10 and 0x40 stay clear,
    // so the other defaults still apply to it.
    ownWidth.format.flags = 0x80 | 0x08;
    ownWidth.format.width = 700;
    fixture::Section master;
    master.kind = 1;
    fixture::Section retired;
    retired.retired = fixture::stampBytes("2005/01/01", "00:00:00");
    for (const auto& s : {plain, ownWidth, master, retired}) image.addSection(s);
    ASSERT_EQ(openAndLoad(image.build()), rc::OK);

    // The mask picks which defaults to hand out, and 0x08, 0x10 and 0x40 together make the 0x58
    // checked in the header below.
    ASSERT_EQ(store->applyProjectDefaults(slot, 0x08 | 0x10 | 0x40), rc::OK);
    EXPECT_EQ(slotRef().header->defaultFormat.flags & 0x58, 0x58);
    const SectionFormat& a = store->getSectionRecord(makeCode(slot, 1, 1))->format;
    EXPECT_EQ(a.width, 550);
    EXPECT_EQ(a.fontNameText(), "Arial");
    EXPECT_EQ(a.indents.levelColumns[0], 12);
    const SectionFormat& b = store->getSectionRecord(makeCode(slot, 1, 2))->format;
    // The second section keeps its 700 but takes the project's font, so the choice is made for
    // each setting and not for the section as a whole.
    EXPECT_EQ(b.width, 700);
    EXPECT_EQ(b.fontNameText(), "Arial");
    // The master and the retired section are passed over: their width stays 660 and their records
    // are not marked as changed.
    for (int n : {3, 4}) EXPECT_EQ(store->getSectionRecord(makeCode(slot, 1, n))->format.width, 660);
    const DivisionState& state = *slotRef().divisions->stateOf(1);
    EXPECT_EQ(state.recordChanged[0], 1);
    EXPECT_EQ(state.recordChanged[2], 0);
    EXPECT_EQ(state.recordChanged[3], 0);
    EXPECT_EQ(store->applyProjectDefaults(0, 0x08), rc::SLOT_UNUSED);
}

// Project `name` in the scratch folder holding one linked-project entry
// per stored path (relative-path flag set).
void writeLinking(const std::string& file, std::initializer_list<std::string> links) {
    fixture::ProjectImage image;
    for (const std::string& link : links) image.addSection(fixture::linkSection(link));
    // A project without links still gets one ordinary section.
    if (links.size() == 0) image.addSection();
    // Creates the subfolder for paths such as sub/B.spp; a folder that already exists is no error.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    fixture::writeFile(file, image.build());
}

TEST_F(LifecycleTest, LinkedProjectsOpenOnceEach) {
    // A and B link each other; A also names a missing project.
    writeLinking(path("A.spp"), {".\\B.spp", ".\\Missing.spp"});
    writeLinking(path("B.spp"), {".\\A.spp"});
    ASSERT_EQ(store->openProject(path("A.spp"), 2, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    // The count is of newly opened projects. B is opened, A is already open when B's link leads
    // back to it, and the missing project adds nothing, which gives 1.
    EXPECT_EQ(store->openLinkedProjects(slot), 1);
    EXPECT_EQ(slotsInUse(*store), 2);
    const int linked = slotRef().divisions->stateOf(1)->linkedSlot[0];
    ASSERT_EQ(store->checkSlot(linked), rc::OK);
    EXPECT_EQ(store->slotAt(linked)->linkUseCount, 1);
    EXPECT_EQ(store->slotAt(linked)->header->readOnly, 1);
    // The second link, to the missing file, keeps the mark for no slot and does not make the call
    // fail.
    EXPECT_EQ(slotRef().divisions->stateOf(1)->linkedSlot[1], DivisionState::kNoLinkedSlot);
    // Already open: nothing more to open.
    EXPECT_EQ(store->openLinkedProjects(slot), 0);
    // Closes B again, since A was its one user, and leaves A itself open.
    EXPECT_EQ(store->releaseLinkedProjects(slot), rc::OK);
    EXPECT_EQ(slotsInUse(*store), 1);
}

TEST_F(LifecycleTest, RelativeLinksResolveAgainstTheProjectThatHoldsThem) {
    writeLinking(path("A.spp"), {"sub\\B.spp"});
    writeLinking(path("sub/B.spp"), {".\\C.spp"});
    writeLinking(path("sub/C.spp"), {});
    writeLinking(path("C.spp"), {});  // the wrong one: beside A
    ASSERT_EQ(store->openProject(path("A.spp"), 2, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    // Links are followed through linked projects: A opens B, and B opens C, so two are opened.
    EXPECT_EQ(store->openLinkedProjects(slot), 2);
    const int b = slotRef().divisions->stateOf(1)->linkedSlot[0];
    ASSERT_EQ(store->checkSlot(b), rc::OK);
    const int c = store->slotAt(b)->divisions->stateOf(1)->linkedSlot[0];
    ASSERT_EQ(store->checkSlot(c), rc::OK);
    // Both C projects exist, so a successful open proves little; the parent folder shows that the
    // link was resolved from B's folder and not from A's.
    EXPECT_EQ(std::filesystem::path(store->slotAt(c)->path).parent_path().filename(), "sub");
}

}  // namespace
