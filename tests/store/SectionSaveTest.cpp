/*
 * Checks that changed section records reach a project file on disk, and that the file stays as it
 * was when a save is refused or fails. The tests build a small project image, open and load it,
 * then change records in memory and set their change flags by hand. They call the store's save or
 * close methods and read the file back through offsets taken from the image. Recording sinks keep
 * the status texts and messages, so the checks cover what the user is shown as well as the bytes.
 * The last two tests leave saving aside and look at linked projects and the document width.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/FileHelpers.h"
#include "platform/RecordingStatusSink.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionCodeList.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "tests/store/StoreFileTest.h"

using namespace std::string_literals;
using fixture::get16;
using fixture::get32;

namespace {

class ScopedTransactionState {
public:
    // setCurrent hands back the state it replaces; the destructor reinstalls that one, so no
    // pointer to this object remains current after the test.
    ScopedTransactionState() { previous_ = TransactionState::setCurrent(&state); }
    ~ScopedTransactionState() { TransactionState::setCurrent(previous_); }
    TransactionState state;

private:
    TransactionState* previous_ = nullptr;
};

std::vector<int> shownStrings(const RecordingStatusSink& sink) {
    std::vector<int> out;
    for (const auto& e : sink.entries) out.push_back(e.stringNumber);
    return out;
}

fixture::Section section(const std::string& title) {
    fixture::Section s;
    s.title = title;
    // The s suffix keeps the leading zero byte in the string's length. The literal is split
    // because "\x00Body" would read B as another hex digit.
    s.text = fixture::textLines({"\x00" "PART 1 GENERAL"s, "\x00" "Body."s});
    return s;
}

class SectionSave : public StoreFileTest {
protected:
    // Three divisions: 1 section, 2 sections, 1 section.
    fixture::Bytes build(std::uint8_t readOnly = 0) {
        // Sections are appended to the fixture's image, so a second call would add them again. A
        // test that needs the bytes later calls image.build() instead.
        image.header.readOnly = readOnly;
        image.addSection(section("ONE"));
        image.addDivision();
        image.addSection(section("TWO A"));
        image.addSection(section("TWO B"));
        image.addDivision();
        image.addSection(section("THREE"));
        return image.build();
    }

    SectionRecord& record(codenum code) { return *store->getSectionRecord(code); }
    DivisionState& state(int division) { return *slotRef().divisions->stateOf(division); }
    void retitle(codenum code, const char* title) {
        // snprintf cuts a long title to the field and ends it with a zero byte. Sections count
        // from 1 but the flags from 0, so section 2 sets recordChanged[1].
        std::snprintf(record(code).title.data(), record(code).title.size(), "%s", title);
        state(codeDivision(code)).recordChanged[static_cast<std::size_t>(codeSection(code) - 1)] = 1;
    }
    fixture::Bytes file() { return fixture::readFile(path("p.spp")); }
    std::string titleOnDisk(const fixture::Bytes& bytes, int division, int position) {
        // The title starts 80 bytes into the record and is read up to its zero byte.
        return std::string(bytes.c_str() + image.recordOffset(division, position) + 80);
    }
    // Makes every write of the slot fail, as a lost network share would.
    void breakWrites() {
        // Reopening the same file for reading alone makes writes fail while the loaded records and
        // their change flags stay in memory.
        slotRef().file->open(localPath(path("p.spp")), FileHandle::modeRead | FileHandle::shareDenyNone);
    }

    fixture::ProjectImage image;
    RecordingStatusSink status;
};

}  // namespace

TEST_F(SectionSave, ListWritesRecordsCountsAndLinksBetweenStatusTexts) {
    ASSERT_EQ(openAndLoad(build()), rc::OK);
    const codenum a = makeCode(slot, 2, 1), b = makeCode(slot, 2, 2), c = makeCode(slot, 3, 1);
    retitle(a, "NEW A");
    retitle(b, "NEW B");
    retitle(c, "NEW C");
    retitle(makeCode(slot, 1, 1), "NOT IN THE LIST");
    // Damage the counts and the link into division 3 on disk: the save
    // must write them again.
    fixture::Bytes damaged = file();
    // In a division block the 16-bit section count is at offset 22 and the 32-bit link at offset
    // 8. The link is a distance from the block's own start to the next block, not a file position.
    fixture::put16(damaged, image.divisionOffset(2) + 22, 0);
    fixture::put16(damaged, image.divisionOffset(3) + 22, 0);
    fixture::put32(damaged, image.divisionOffset(2) + 8, 0);
    fixture::writeFile(path("p.spp"), damaged);
    // The damage was done behind the store's back, so its memory still holds the right counts and
    // link. The flags mark them as needing to be written.
    state(2).linkChanged = 1;
    state(2).countChanged = 1;
    state(3).countChanged = 1;

    // The codes are out of order and have a gap, to show that neither disturbs the save. The items
    // are filled directly, so lastIndex has to be set by hand.
    SectionCodeList list(4);
    list.items[0] = c;
    list.items[1] = kNoSection;
    list.items[2] = b;
    list.items[3] = a;
    list.lastIndex = 3;
    list.sort();
    ASSERT_EQ(store->saveSections(list, true), rc::OK);
    // One pair of texts covers the whole list, not one pair for each of its three sections.
    EXPECT_EQ(shownStrings(status), (std::vector<int>{203, 204}));

    const fixture::Bytes after = file();
    EXPECT_EQ(titleOnDisk(after, 2, 1), "NEW A");
    EXPECT_EQ(titleOnDisk(after, 2, 2), "NEW B");
    EXPECT_EQ(titleOnDisk(after, 3, 1), "NEW C");
    EXPECT_EQ(titleOnDisk(after, 1, 1), "ONE");
    EXPECT_EQ(get16(after, image.divisionOffset(2) + 22), 2);
    EXPECT_EQ(get16(after, image.divisionOffset(3) + 22), 1);
    EXPECT_EQ(get32(after, image.divisionOffset(2) + 8), image.divisionOffset(3) - image.divisionOffset(2));
    EXPECT_EQ(slotRef().committedLength, slotRef().endOfData);

    // Nothing valid in the list: nothing written, nothing shown.
    status.entries.clear();
    SectionCodeList none(3);
    none.lastIndex = 2;
    EXPECT_EQ(store->saveSections(none, true), rc::OK);
    // All three items hold a valid code, but lastIndex decides how many count, so this list is
    // empty too.
    SectionCodeList unfilled(3, c);
    EXPECT_EQ(store->saveSections(unfilled, true), rc::OK);  // last index still -1
    EXPECT_TRUE(status.entries.empty());
}

TEST_F(SectionSave, ReadOnlyProjectsAreNotWritten) {
    ASSERT_EQ(openAndLoad(build(1), 3), rc::OK);
    const codenum a = makeCode(slot, 2, 1);
    retitle(a, "CHANGED");
    // Taken after the open, so that a difference found later can come only from the save calls.
    const fixture::Bytes before = file();
    EXPECT_EQ(store->saveSection(a), rc::OK);
    EXPECT_EQ(store->flushSection(a), rc::OK);
    SectionCodeList list(1, a);
    list.lastIndex = 0;
    EXPECT_EQ(store->saveSections(list, true), rc::OK);
    EXPECT_EQ(file(), before);
    EXPECT_TRUE(status.entries.empty());
}

TEST_F(SectionSave, FailedWriteStopsBeforeTheCommit) {
    ASSERT_EQ(openAndLoad(build()), rc::OK);
    const codenum a = makeCode(slot, 2, 1);
    retitle(a, "CHANGED");
    // A commit brings committedLength up to endOfData. Moving endOfData ahead by 16 makes a
    // wrongly made commit visible in the check below.
    slotRef().endOfData += 16;  // as if a data record had been appended
    const std::uint32_t committed = slotRef().committedLength;
    breakWrites();
    EXPECT_EQ(store->saveSection(a, makeCode(slot, 1, 1)), rc::SAVE_UNDONE);
    // The first status text appears before the write is tried; 204 does not follow a failure.
    EXPECT_EQ(shownStrings(status), std::vector<int>{203});
    EXPECT_EQ(slotRef().committedLength, committed);
    // The flag outlives the failed save, so the record still counts as unsaved.
    EXPECT_EQ(state(2).recordChanged[0], 1);
    EXPECT_EQ(store->saveSection(kNoSection), rc::BAD_ARGUMENT);
    EXPECT_EQ(store->saveSection(makeCode(7, 1, 1)), rc::SLOT_UNUSED);
}

TEST_F(SectionSave, ClosingATransactionAutoSavesTheSection) {
    ScopedTransactionState t;
    ASSERT_EQ(openAndLoad(build()), rc::OK);
    const codenum a = makeCode(slot, 3, 1);
    slotRef().autoSave = 1;
    retitle(a, "AUTO");
    ASSERT_EQ(store->beginTransactionSectionProperties(TransactionKind::kRetireFile), 1);
    ASSERT_EQ(store->closeTransactionSectionProperties(a), rc::OK);
    EXPECT_EQ(titleOnDisk(file(), 3, 1), "AUTO");
    EXPECT_EQ(state(3).recordChanged[0], 0);
    EXPECT_TRUE(messages.messages.empty());

    // A failed auto-save says what failed (the file is as before), then
    // names the change and the code; the change is closed.
    retitle(a, "LOST");
    breakWrites();
    // Opens a change directly in the state, without the begin call. Kind 20 has no name of its
    // own, which is why the message below shows the error text in its place.
    t.state.kind = 20;
    EXPECT_EQ(store->closeTransactionSectionProperties(a), rc::SAVE_UNDONE);
    EXPECT_FALSE(t.state.isOpen());
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_NE(messages.messages[0].text.find("stays open with all its changes"), std::string::npos);
    EXPECT_EQ(messages.messages[1].text,
              "KVTPIO::closeTransactionSectionProperties - Error auto-saving '***ERROR***', rc=-89.");
    EXPECT_EQ(state(3).recordChanged[0], 1);
}

TEST_F(SectionSave, ANewVersionSurvivesCloseAndReopenOnlyWhenSaved) {
    ASSERT_EQ(openAndLoad(build()), rc::OK);
    const codenum old = makeCode(slot, 1, 1);
    // The unsaved pass must come first: it leaves the file as it was, so the saving pass starts
    // from the same project. The code in old contains the slot number, so it depends on the
    // reopened project getting the same slot.
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        ASSERT_EQ(store->ZopenSection(old, 0, false, 0, false, false), rc::OK);
        std::string text = *store->getSectionBuffer(old);
        // The literal is split because the A of "Added" is a hex digit and would become part of
        // the escape.
        text += "\x00" "Added line.\r\n"s;
        codenum made = kNoSection;
        ASSERT_EQ(store->zcloseSection(old, text, made, false), rc::OK);
        if (save) {
            // Both records changed: made is the new version, and old is now retired and refers to
            // its successor.
            ASSERT_EQ(store->saveSection(made, old), rc::OK);
        }
        ASSERT_EQ(store->closeProject(slot), rc::OK);
        ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
        ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
        // A new version goes into the last division, not beside its predecessor in division 1.
        // Once saved, it is therefore section 2 of division 3.
        const DivisionBlock& last = *slotRef().divisions->blockOf(3);
        if (!save) {
            EXPECT_EQ(last.sectionCount, 1);
            EXPECT_FALSE(store->getSectionRecord(old)->retired.isSet());
            EXPECT_EQ(fixture::readFile(path("p.spp")).size(), image.build().size());
            continue;
        }
        ASSERT_EQ(last.sectionCount, 2);
        const codenum stored = makeCode(slot, 3, 2);
        EXPECT_TRUE(store->getSectionRecord(old)->retired.isSet());
        EXPECT_EQ(store->getBaseCode(old), code12(stored));
        std::string copy;
        std::size_t length = 0;
        ASSERT_EQ(store->copySectionText(stored, copy, length, 1 << 16), rc::OK);
        EXPECT_NE(copy.find("Added line."), std::string::npos);
    }
}

TEST_F(SectionSave, ReleasingLinkedProjectsClosesThoseNoLongerUsed) {
    ASSERT_EQ(openAndLoad(build()), rc::OK);
    const int parent = slot;
    // Two entries of the parent use one linked project; a third points at a
    // project the user opened.
    fixture::ProjectImage other;
    other.addSection(section("LINKED"));
    int linked = 0, own = 0;
    fixture::writeFile(path("linked.spp"), other.build());
    fixture::writeFile(path("own.spp"), other.build());
    ASSERT_EQ(store->openProject(path("linked.spp"), 1, linked), rc::OK);
    ASSERT_EQ(store->openProject(path("own.spp"), 2, own), rc::OK);
    const codenum e1 = makeCode(parent, 1, 1), e2 = makeCode(parent, 2, 1), e3 = makeCode(parent, 2, 2);
    for (codenum e : {e1, e2, e3}) store->getSectionRecord(e)->entryType = SectionEntry::kEntryLinkedProject;
    store->setLinkedProjectSlot(e1, linked);
    store->setLinkedProjectSlot(e2, linked);
    // One use for each of e1 and e2. Releasing both leaves no user, so that project is closed,
    // while the one behind e3 stays open.
    store->slotAt(linked)->linkUseCount = 2;
    store->setLinkedProjectSlot(e3, own);

    EXPECT_EQ(store->releaseLinkedProjects(parent), rc::OK);
    EXPECT_EQ(store->checkSlot(linked), rc::SLOT_UNUSED);
    EXPECT_EQ(store->checkSlot(own), rc::OK);
    // 0xFFFF means that no slot is linked. The entry for the user's own project is cleared as
    // well, although that project remains open.
    for (codenum e : {e1, e2, e3}) EXPECT_EQ(store->getLinkedProjectSlot(e), 0xFFFF);
    EXPECT_EQ(store->releaseLinkedProjects(0), rc::SLOT_UNUSED);
}

TEST_F(SectionSave, NewDocumentWidthReachesSectionsWithoutTheirOwn) {
    ASSERT_EQ(openAndLoad(build()), rc::OK);
    const codenum own = makeCode(slot, 1, 1), follows = makeCode(slot, 2, 1);
    // Marks this section's width as its own, so the new document width must pass it by and leave
    // 660.
    store->getSectionRecord(own)->format.flags |= SectionFormat::kWidthGiven;
    slotRef().headerChanged = 0;
    EXPECT_EQ(store->setDocWidth(slot, 660), rc::OK);  // unchanged: nothing to do
    EXPECT_EQ(slotRef().headerChanged, 0);
    // The top bit is a marker and not part of the width: 33318 goes in and 550 is stored.
    EXPECT_EQ(store->setDocWidth(slot, 0x8000 | 550), rc::OK);
    EXPECT_EQ(slotRef().header->defaultFormat.width, 550);
    EXPECT_EQ(slotRef().headerChanged, 1);
    EXPECT_EQ(store->getSectionRecord(follows)->format.width, 550);
    EXPECT_EQ(store->getSectionRecord(own)->format.width, 660);
    EXPECT_EQ(store->testDefaultFormatFlag(slot, SectionFormat::kWidthGiven), 1);
}
