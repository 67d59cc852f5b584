/*
 * Takes sections through their life in a project: added with text, opened in memory or handed to
 * the editor as a data file, then reset, discarded or closed. A close stores the text as a new
 * version and retires the one that was open. The fixture gives each of its tests a project file of
 * its own, while the division limit and the temporary print entry are tried on projects kept in
 * memory. Checks read both the returned codes and the shared tables behind them: section records,
 * open buffers and the changed flags that mark what is to be saved. A section must be open before
 * it can be closed, reset or discarded.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/FileHelpers.h"
#include "document/output/MasterTextConverter.h"
#include "platform/RecordingStatusSink.h"
#include "platform/ResultCodes.h"
#include "platform/TempFolder.h"
#include "store/KVTPIO.h"
#include "store/SectionRef.h"
#include "tests/store/MasterConverterStandIn.h"
#include "tests/store/MemoryProject.h"
#include "tests/store/StoreFileTest.h"

using namespace std::string_literals;

namespace {

// The s suffix keeps the leading zero byte, at which a plain C string would end. The line has 2
// marker bytes, 29 format characters, 15 blanks and CR LF, 48 bytes in all; the converter test
// relies on that length when it cuts at 48.
const std::string kRuler = "\x00\x03!!6 6;@EJOTY^chhhhhh!! ! ! #!"s + std::string(15, ' ') + "\r\n";

// The format byte comes first and may be zero, so it goes in through the counted constructor,
// which keeps a zero as a real character.
std::string line(char fmt, const std::string& text) { return std::string(1, fmt) + text + "\r\n"; }

// Builds fixed columns: the middle text starts at 26 and the right one at 56. "Velmoran Regional"
// has 17 characters and so gets 9 blanks. Resizing also cuts, so a left text over 26 characters
// would lose its end. Without a right text the row is not padded to 56.
std::string headerRow(const std::string& p, const std::string& s, const std::string& right) {
    std::string r = p;
    r.resize(26, ' ');
    r += s;
    if (!right.empty()) {
        r.resize(56, ' ');
        r += right;
    }
    return r;
}

// A legacy section: ruler line, a three-row page header, a short body.
std::string sectionText(const std::string& number, const std::string& title, const std::string& body = "Body.") {
    // Number and title stand in the first header row because a close reads them from there: a text
    // edited to "Section 013310" gives the new version's record that number.
    return kRuler + line(0, headerRow("Velmoran Regional", title, "Section " + number)) +
           line(0, headerRow("Master Construction", "", "Page 1")) +
           line(0, headerRow("Specification", "", "2024-05-01")) + line(0, "") + line(0, "PART 1 GENERAL") +
           line(0, "") + line(0, body);
}

// A text without its ruler line: the ruler handed out is rebuilt from the
// section's working format.
std::string afterRuler(const std::string& text) {
    // A wrong marker fails the test but does not stop it, since a fatal assertion cannot be used
    // in a function that returns a value. A text without a line end comes back whole.
    EXPECT_EQ(text.substr(0, 2), "\x00\x03"s);
    const std::size_t end = text.find("\r\n");
    return end == std::string::npos ? text : text.substr(end + 2);
}

// By default this is an ordinary section in state 4, the state a section also returns to when its
// edit is discarded.
SectionEntry entry(const std::string& number, std::int32_t kind = 0, std::int32_t state = 4) {
    SectionEntry e;
    e.kind = kind;
    e.state = state;
    e.parseNumber(number);
    return e;
}

// Starts each test with an empty project in a scratch file. The first section a test adds is
// therefore section 1 of division 1, which is why the tests look at index 0 of the per-section
// arrays.
class SectionOpenClose : public StoreFileTest {
protected:
    // Uses EXPECT because fatal assertions do not compile in a constructor; if the project cannot
    // be created, the test body still runs.
    SectionOpenClose() {
        const std::string p = path("project.spp");
        EXPECT_EQ(store->createProject(3, slot, 0, 1, &p, true), rc::OK);
    }

    // Goes through the store's own path for text, so the section can be opened at once. The code
    // stays kNoSection if the store refuses before setting it.
    codenum add(const std::string& number, const std::string& title, std::int32_t kind = 0) {
        codenum code = kNoSection;
        EXPECT_EQ(store->addSectionBuffer(slot, entry(number, kind), nullptr, code, sectionText(number, title)), rc::OK);
        return code;
    }

    // The pointer is not checked, so the code must name an existing section.
    SectionRecord& record(codenum code) { return *store->getSectionRecord(code); }
    // Looks in the fixture's own project whatever slot the code carries, so it suits only sections
    // added there. The arrays in the state count from 0 and section numbers from 1.
    DivisionState& state(codenum code) { return *slotRef().divisions->stateOf(codeDivision(code)); }
    // A section counts as open while it has a buffer. That buffer holds the text after
    // ZopenSection, but the data file's path after extractSectionToTemp.
    bool isOpen(codenum code) { return store->getSectionBuffer(code) != nullptr; }
    std::string localOf(const std::string& stored) { return localPath(stored); }
};

}  // namespace

TEST_F(SectionOpenClose, AddedSectionReadsBackThroughOpenAndCopy) {
    const codenum code = add("013300", "SUBMITTAL PROCEDURES");
    ASSERT_FALSE(isNoSection(code));
    EXPECT_EQ(slotRef().divisions->count, 1);
    EXPECT_EQ(slotRef().divisions->blockOf(1)->sectionCount, 1);
    EXPECT_NE(record(code).dataOffset, 0u);
    EXPECT_EQ(state(code).countChanged, 1);
    EXPECT_EQ(state(code).recordChanged[0], 1);

    ASSERT_EQ(store->ZopenSection(code, 0, false, 0, false, false), rc::OK);
    EXPECT_EQ(afterRuler(*store->getSectionBuffer(code)), afterRuler(sectionText("013300", "SUBMITTAL PROCEDURES")));
    // One open at a time: a second open and even a plain copy are refused until resetSection gives
    // the buffer up.
    EXPECT_EQ(store->ZopenSection(code, 0, false, 0, false, false), rc::SECTION_OPEN);
    std::string copy;
    std::size_t length = 0;
    EXPECT_EQ(store->copySectionText(code, copy, length, 10), rc::SECTION_OPEN);
    EXPECT_EQ(store->resetSection(code), rc::OK);
    EXPECT_EQ(store->resetSection(code), rc::SECTION_NOT_OPEN);

    // The plain text comes without its ruler line.
    ASSERT_EQ(store->copySectionText(code, copy, length, 1 << 20), rc::OK);
    EXPECT_EQ(copy, sectionText("013300", "SUBMITTAL PROCEDURES").substr(kRuler.size()));
    EXPECT_EQ(length, copy.size());
    // A limit below the text's size is no error: the copy is cut to 5 bytes and the length reports
    // what was delivered.
    ASSERT_EQ(store->copySectionText(code, copy, length, 5), rc::OK);
    EXPECT_EQ(length, 5u);
    EXPECT_FALSE(isOpen(code));
    EXPECT_EQ(store->checkSectionData(code, false), rc::OK);

    // An entry without text.
    codenum empty = kNoSection;
    // Empty text is refused for an ordinary section; an entry meant to have no text goes through
    // addSection, and opening it then gives NO_STORED_TEXT.
    EXPECT_EQ(store->addSectionBuffer(slot, entry("013301"), nullptr, empty, ""), rc::SHORT_READ);
    ASSERT_EQ(store->addSection(slot, entry("013301"), nullptr, empty), rc::OK);
    EXPECT_EQ(store->ZopenSection(empty, 0, false, 0, false, false), rc::NO_STORED_TEXT);
    std::string path;
    EXPECT_EQ(store->readSectionPath(empty, path), rc::NO_STORED_TEXT);
    // Two kinds of bad code are told apart: a section 9 that division 1 does not have, and a slot
    // 6 that holds no project.
    EXPECT_EQ(store->ZopenSection(makeCode(slot, 1, 9), 0, false, 0, false, false), rc::BAD_ARGUMENT);
    EXPECT_EQ(store->ZopenSection(makeCode(6, 1, 1), 0, false, 0, false, false), rc::SLOT_UNUSED);
}

TEST_F(SectionOpenClose, LinkedProjectEntryKeepsOnlyItsPath) {
    SectionEntry link = entry("09900");
    link.entryType = SectionEntry::kEntryLinkedProject;
    link.kind = SectionEntry::kKindLinkAdded;
    const std::string target = "C:\\Specs\\Linked.spp";
    codenum code = kNoSection;
    // Empty text is accepted here, unlike for an ordinary section, because the entry stores the
    // path of the linked project instead.
    ASSERT_EQ(store->addSectionBuffer(slot, link, &target, code, ""), rc::OK);
    std::string path;
    ASSERT_EQ(store->readSectionPath(code, path), rc::OK);
    EXPECT_EQ(path, target);
}

TEST_F(SectionOpenClose, DivisionsFillUpToTheirLimit) {
    // A project kept in memory: only the tables change.
    KVTPIO memory;
    int m = 0;
    ASSERT_EQ(memory.createProject(3, m, 0, 1, nullptr, false), rc::OK);
    codenum code = kNoSection;
    // 64 divisions of 64 sections make 4096 entries, so the last one added is section 64 of
    // division 64. The next add must fail and reset the code, so that a caller cannot go on with
    // the previous one.
    for (int n = 0; n < 64 * 64; ++n) ASSERT_EQ(memory.addSection(m, entry("011100"), nullptr, code), rc::OK) << n;
    EXPECT_EQ(code, makeCode(m, 64, 64));
    EXPECT_EQ(memory.slotAt(m)->divisions->stateOf(1)->linkChanged, 1);
    EXPECT_EQ(memory.addSection(m, entry("011100"), nullptr, code), rc::NO_ROOM);
    EXPECT_EQ(code, kNoSection);
    EXPECT_EQ(memory.slotAt(m)->divisions->blockOf(64)->sectionCount, 64);
}

// A save that finds no room (64 full divisions) changes nothing: the open
// version stays current, and discarding the edit gives it back as it was.
TEST_F(SectionOpenClose, AFailedCloseLeavesTheOpenVersionCurrent) {
    const codenum old = add("015000", "TEMPORARY FACILITIES");
    codenum code = kNoSection;
    // Counts from 1 because the section under edit already takes one of the 4096 places.
    for (int n = 1; n < 64 * 64; ++n) ASSERT_EQ(store->addSection(slot, entry("011100"), nullptr, code), rc::OK) << n;
    ASSERT_EQ(store->ZopenSection(old, 0, false, 0, false, false, nullptr, true), rc::OK);
    record(old).state = SectionEntry::kStateOpen;  // as an edit session leaves it
    // Adding the sections set these flags. They are cleared so that a flag found after the failed
    // close can come only from that close.
    state(old).recordChanged.fill(0);
    state(old).blockChanged = 0;

    codenum made = kNoSection;
    EXPECT_EQ(store->zcloseSection(old, sectionText("015000", "TEMPORARY FACILITIES", "Edited."), made, false),
              rc::NO_ROOM);
    EXPECT_TRUE(isNoSection(made));
    EXPECT_EQ(record(old).state, SectionEntry::kStateOpen);
    EXPECT_FALSE(record(old).retired.isSet());
    EXPECT_EQ(state(old).recordChanged[0], 0) << "nothing to save";
    EXPECT_TRUE(isOpen(old));

    ASSERT_EQ(store->discardSectionChanges(old), rc::OK);
    EXPECT_EQ(record(old).state, SectionEntry::kStateNormal);
    codenum current = kNoSection;
    ASSERT_TRUE(store->getCurrentVersion(old, current));
    EXPECT_EQ(current, old);
}

TEST_F(SectionOpenClose, EditorDataFilesLiveInThePrivateFolderUnderDistinctNames) {
    const codenum a = add("013300", "SUBMITTAL PROCEDURES");
    const codenum b = add("013300", "SUBMITTAL PROCEDURES");
    // 0x85 is the present bit 0x80 plus the value 5, which the file name shows as two digits:
    // 013300 becomes 01330005. The third section has no level and collides with the first, so it
    // gets the suffix _1.
    record(b).level1 = 0x85;  // a six-digit number's levels are part of the name
    const codenum c = add("013300", "SUBMITTAL PROCEDURES");
    std::string pa, pb, pc;
    ASSERT_EQ(store->extractSectionToTemp(a, pa, false, 0), rc::OK);
    ASSERT_EQ(store->extractSectionToTemp(b, pb, false, 0), rc::OK);
    ASSERT_EQ(store->extractSectionToTemp(c, pc, false, 0), rc::OK);
    EXPECT_EQ(pa, "C:\\Temp\\013300.spd");
    EXPECT_EQ(pb, "C:\\Temp\\01330005.spd");
    EXPECT_EQ(pc, "C:\\Temp\\013300_1.spd");
    std::string folder;
    ASSERT_EQ(TempFolder::locate(folder), rc::OK);
    EXPECT_EQ(localOf(pa), folder + "/013300.spd");
    EXPECT_EQ(afterRuler(ScratchFolder::read(localOf(pa))), afterRuler(sectionText("013300", "SUBMITTAL PROCEDURES")));
    EXPECT_EQ(store->extractSectionToTemp(a, pa, false, 0), rc::SECTION_OPEN);
    ASSERT_NE(store->getOpenSectionFormat(a), nullptr);

    // No number, no name.
    const codenum nameless = add("", "UNNUMBERED");
    // Filled beforehand so the check shows that a failed extract clears the path rather than
    // leaving an old one.
    std::string none = "stale";
    EXPECT_EQ(store->extractSectionToTemp(nameless, none, false, 0), rc::NO_TEMP_NAME);
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(isOpen(nameless));
    EXPECT_EQ(store->getOpenSectionFormat(nameless), nullptr);

    // Discarding deletes the file and gives the open state up.
    record(a).state = 5;
    ASSERT_EQ(store->discardSectionChanges(a), rc::OK);
    EXPECT_FALSE(fileExists(pa));
    EXPECT_FALSE(isOpen(a));
    EXPECT_EQ(record(a).state, 4);
    EXPECT_EQ(store->discardSectionChanges(a), rc::SECTION_NOT_OPEN);
    // A file already gone cannot be removed.
    deleteFile(pb);
    // The failure concerns the file alone: the open state is given up all the same, so the section
    // is not left locked.
    EXPECT_EQ(store->discardSectionChanges(b), rc::NOT_REMOVED);
    EXPECT_FALSE(isOpen(b));
}

TEST_F(SectionOpenClose, ClosingAnEditorFileMakesALinkedNewVersion) {
    const codenum old = add("013300", "SUBMITTAL PROCEDURES");
    std::string dataFile;
    ASSERT_EQ(store->extractSectionToTemp(old, dataFile, false, 0), rc::OK);
    // Set by hand, as an edit session would. It decides what the close makes of the old version:
    // from 5 it goes to 6, whereas a version still in state 4 keeps that state and is only stamped
    // retired.
    record(old).state = 5;
    const std::string edited = sectionText("013310", "SUBMITTAL SCHEDULES", "Edited body.");
    ScratchFolder::write(localOf(dataFile), edited);

    codenum made = kNoSection;
    ASSERT_EQ(store->closeSection(old, made, false, false), rc::OK);
    ASSERT_FALSE(isNoSection(made));
    EXPECT_FALSE(fileExists(dataFile));
    EXPECT_FALSE(isOpen(old));
    EXPECT_FALSE(isOpen(made));
    EXPECT_EQ(record(old).state, 6);
    EXPECT_TRUE(record(old).retired.isSet());
    EXPECT_EQ(record(made).state, 4);
    EXPECT_EQ(std::string(record(made).number.data()), "013310");
    EXPECT_EQ(std::string(record(made).title.data()), "SUBMITTAL SCHEDULES");
    // The high bit 0x8000 is set along with the old section's 12-bit code, so a link differs from
    // 0, which means no previous version. The old version points forward through firstDerived, and
    // getBaseCode gives the new version for both.
    EXPECT_EQ(record(made).previousVersion, 0x8000 | code12(old));
    EXPECT_EQ(store->getBaseCode(made), code12(made));
    EXPECT_EQ(store->getBaseCode(old), code12(made));
    EXPECT_EQ(state(old).firstDerived[static_cast<std::size_t>(codeSection(old) - 1)], code12(made));

    ASSERT_EQ(store->ZopenSection(made, 0, false, 0, false, false), rc::OK);
    EXPECT_EQ(afterRuler(*store->getSectionBuffer(made)), afterRuler(edited));
    store->resetSection(made);
}

TEST_F(SectionOpenClose, KeepOpenHandsTheOpenStateToTheNewVersion) {
    const codenum old = add("013300", "SUBMITTAL PROCEDURES");
    std::string dataFile;
    ASSERT_EQ(store->extractSectionToTemp(old, dataFile, false, 0), rc::OK);
    codenum made = kNoSection;
    // The file was not edited, yet a new version is still made. The open buffer with the file's
    // path moves to it, and its state becomes 5, so the editor can go on with the same file.
    ASSERT_EQ(store->closeSection(old, made, true, false), rc::OK);
    EXPECT_TRUE(fileExists(dataFile));
    EXPECT_FALSE(isOpen(old));
    ASSERT_TRUE(isOpen(made));
    EXPECT_EQ(*store->getSectionBuffer(made), dataFile);
    EXPECT_EQ(record(made).state, 5);
    EXPECT_NE(store->getOpenSectionFormat(made), nullptr);

    // Closing the new version later deletes the file.
    codenum third = kNoSection;
    ASSERT_EQ(store->closeSection(made, third, false, false), rc::OK);
    EXPECT_FALSE(fileExists(dataFile));
    codenum current = kNoSection;
    // Asked from the oldest version, the search must pass the middle one and reach the third.
    ASSERT_TRUE(store->getCurrentVersion(old, current));
    EXPECT_EQ(current, third);
}

TEST_F(SectionOpenClose, ClosingARetiredVersionKeepsTheEditAndSaysSo) {
    const codenum old = add("013300", "SUBMITTAL PROCEDURES");
    std::string dataFile;
    ASSERT_EQ(store->extractSectionToTemp(old, dataFile, false, 0), rc::OK);
    record(old).retired.set(2020, 1, 2, 3, 4, 5);
    codenum made = kNoSection;
    // The error code comes with a valid new code: the text is stored, but the version is not
    // linked to the retired one. A caller must therefore look at both, and the data file is left
    // for it to deal with.
    EXPECT_EQ(store->closeSection(old, made, false, false), rc::ALREADY_RETIRED);
    ASSERT_FALSE(isNoSection(made));  // the new version was added
    EXPECT_EQ(record(made).previousVersion, 0);
    EXPECT_FALSE(isOpen(old));
    EXPECT_EQ(store->getOpenSectionFormat(old), nullptr);
    EXPECT_TRUE(fileExists(dataFile));  // nothing of the edit is lost
    deleteFile(dataFile);
}

TEST_F(SectionOpenClose, ZcloseStoresTheGivenText) {
    const codenum old = add("013300", "SUBMITTAL PROCEDURES");
    codenum made = kNoSection;
    EXPECT_EQ(store->zcloseSection(old, "text", made, false), rc::SECTION_NOT_OPEN);
    ASSERT_EQ(store->ZopenSection(old, 0, false, 0, false, false, nullptr, true), rc::OK);
    // The refused close leaves the section open, which is why the next call can succeed without
    // opening it again.
    EXPECT_EQ(store->zcloseSection(old, "", made, false), rc::SHORT_READ);
    const std::string edited = sectionText("013300", "SUBMITTAL PROCEDURES", "Changed.");
    ASSERT_EQ(store->zcloseSection(old, edited, made, false), rc::OK);
    EXPECT_FALSE(isOpen(old));
    EXPECT_FALSE(isOpen(made));
    EXPECT_TRUE(record(old).retired.isSet());
    EXPECT_EQ(record(old).state, 4);  // only an edit-session version becomes superseded
    std::string copy;
    std::size_t length = 0;
    ASSERT_EQ(store->copySectionText(made, copy, length, 1 << 20), rc::OK);
    EXPECT_EQ(copy, edited.substr(kRuler.size()));
}

TEST_F(SectionOpenClose, RetiringVersions) {
    const codenum a = add("013300", "SUBMITTAL PROCEDURES");
    const codenum master = add("013300", "MASTER", SectionEntry::kKindMaster);
    // Retiring a master reports success but sets no date, so masters stay current.
    EXPECT_EQ(store->retireSectionVersion(master), rc::OK);
    EXPECT_FALSE(record(master).retired.isSet());
    ASSERT_EQ(store->ZopenSection(a, 0, false, 0, false, false), rc::OK);
    EXPECT_EQ(store->retireSectionVersion(a), rc::SECTION_OPEN);
    store->resetSection(a);
    // Clears the flag left from adding the section, so that the 1 seen below comes from retiring
    // it.
    state(a).recordChanged.fill(0);
    EXPECT_EQ(store->retireSectionVersion(a), rc::OK);
    EXPECT_TRUE(record(a).retired.isSet());
    EXPECT_EQ(state(a).recordChanged[0], 1);
    EXPECT_EQ(store->retireSectionVersion(a), rc::ALREADY_RETIRED);
    EXPECT_EQ(store->retireSectionVersion(kNoSection), rc::BAD_ARGUMENT);
}

TEST_F(SectionOpenClose, MastersAreHandedOutThroughTheConverter) {
    codenum master = kNoSection;
    const std::string structured =
        kRuler + "<kvt><sect id=\"013300\"><header><no>01 33 00</no><title><eng>Submittals</eng>"
                 "<fr>Documents</fr></title></header><sectcon><general><para><title><eng>Scope</eng>"
                 "<fr>Port&eacute;e</fr></title></para></general></sectcon></sect></kvt>\r\n";
    ASSERT_EQ(store->addSectionBuffer(slot, entry("013300", SectionEntry::kKindMaster, 0), nullptr, master, structured),
              rc::OK);
    // Nothing set: the document reader's converter, as in the program.
    MasterConverterStandIn standIn;
    std::string direct;
    ASSERT_EQ(convertMasterText(afterRuler(structured), 1, 0, 0, direct), 0);
    ASSERT_GT(direct.size(), 48u);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(store->ZopenSection(master, 1, true, 2, false, false), rc::OK) << pass;
        EXPECT_EQ(afterRuler(*store->getSectionBuffer(master)), direct.substr(48)) << pass;
        store->resetSection(master);
        standIn.use({});  // an empty one puts it back
    }

    int frenchSeen = -1;
    standIn.use([&](std::string_view text, int french, int, int, std::string& out) {
        frenchSeen = french;
        // Returns 48 filler bytes in place of a ruler, then a line quoting the first five bytes
        // received. Those are "<kvt>", which shows that the stored ruler is taken off before
        // conversion. The literal is split because C is a hex digit and would otherwise be read as
        // part of the \x00 escape.
        out = std::string(48, 'R') + "\x00" "CONVERTED "s + std::string(text.substr(0, 5)) + "\r\n";
        return 0;
    });
    ASSERT_EQ(store->ZopenSection(master, 1, true, 2, false, false, nullptr, true), rc::OK);
    EXPECT_EQ(frenchSeen, 1);
    // The converter's ruler line gives way to the stored one.
    EXPECT_EQ(afterRuler(*store->getSectionBuffer(master)), "\x00" "CONVERTED <kvt>\r\n"s);
    ASSERT_NE(store->getOpenSectionFormat(master), nullptr);
    // The stored ruler is not French; the flag on the open format comes from opening the master in
    // French.
    EXPECT_TRUE(store->getOpenSectionFormat(master)->flags & SectionFormat::kFrench);
    store->resetSection(master);

    // Without conversion the stored structured text comes as it is.
    ASSERT_EQ(store->ZopenSection(master, 0, false, 2, false, false), rc::OK);
    EXPECT_EQ(afterRuler(*store->getSectionBuffer(master)), afterRuler(structured));
    store->resetSection(master);
}

// A combined print's entry leaves the project when its session is over:
// its place is given back when nothing came after it; otherwise it stays,
// marked to be written whole with its type and state.
TEST(TemporaryPrintEntry, GivesItsPlaceBackOrStaysToBeWrittenWhole) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum section = memproj::add(pio, slot, {.number = "011100"});
    const memproj::Fields print{.entryType = SectionEntry::kEntryPrintSeries, .state = SectionEntry::kStateTemporary,
                                .number = ""};
    const codenum last = memproj::add(pio, slot, print);
    // Gives the entry an open buffer, as a running print would have, so the removal is tried on an
    // entry still in use.
    memproj::state(pio, last).openBuffer[memproj::at(last)] = std::string("/tmp/PXR1");
    DivisionBlock& block = *pio.slotAt(slot)->divisions->blockOf(1);

    EXPECT_EQ(pio.removeTemporarySection(section), rc::BAD_ARGUMENT) << "a section is no temporary entry";
    // The entry is the last of its division, so the count falls from 2 to 1 and its code no longer
    // resolves; a second removal is refused.
    EXPECT_EQ(pio.removeTemporarySection(last), rc::OK);
    EXPECT_EQ(block.sectionCount, 1);
    EXPECT_FALSE(SectionRef::resolve(pio, last));
    EXPECT_EQ(pio.removeTemporarySection(last), rc::BAD_ARGUMENT) << "gone";

    const codenum held = memproj::add(pio, slot, print);
    const codenum after = memproj::add(pio, slot, {.number = "021000"});
    // Taking this entry out would shift the section behind it and change that section's code, so
    // the count stays 3 and the record is flagged for saving instead.
    EXPECT_EQ(pio.removeTemporarySection(held), rc::OK);
    EXPECT_EQ(block.sectionCount, 3);
    ASSERT_NE(pio.getSectionRecord(held), nullptr);
    EXPECT_EQ(pio.getSectionRecord(held)->entryType, SectionEntry::kEntryPrintSeries);
    EXPECT_EQ(memproj::state(pio, held).recordChanged[memproj::at(held)], 1);
    EXPECT_EQ(pio.getSectionRecord(after)->state, 4);
}
