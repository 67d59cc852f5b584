// Projects of the previous generation (".prj" records and ".res" chunks)
// built byte by byte and imported into a new project.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "tests/store/OldProjectFixture.h"
#include "tests/store/StoreFileTest.h"

using namespace std::string_literals;
using namespace oldproject;
namespace fs = std::filesystem;

namespace {

// The s suffixes keep the text from stopping at its first null byte, since its lines begin with
// one. The split after "\x00" matters in the last line: a hex escape runs on over hex digits, so
// "\x00Body" would take in the B and give the single byte 0x0B in place of a null and a B.
const std::string kSectionText = "\x00\x03!!6 6;@EJOTY^chhhhhh!! ! ! #!"s + std::string(15, ' ') + "\r\n" +
                                 "\x00" "Velmoran                  GYPSUM BOARD                  Section 09210\r\n"s +
                                 "\x00" "Body of the section.\r\n"s;

HeaderLayout defaults() {
    HeaderLayout layout;
    layout.reset();
    return layout;
}

// Each test starts with an empty project open in the inherited slot and the old project's files
// under old/. A failed import closes the slot it was given, and a successful one leaves its
// sections there, so a test that imports more than once has to put a new project in slot between
// the rounds.
class OldProjectImport : public StoreFileTest {
protected:
    OldProjectImport() {
        fs::create_directories(path("old"));
        fs::create_directories(path("files"));
        prj = path("old/Hospital.prj");
        const std::string file = path("imported.spp");
        EXPECT_EQ(store->createProject(3, slot, 1, 1, &file, true), rc::OK);
    }

    // The import is given only the .prj path and looks for the resource file under the same name
    // with .res, so the two names must stay in step.
    void writeRes(const Bytes& bytes) { ScratchFolder::write(path("old/Hospital.res"), bytes); }
    void writePrj(const Bytes& bytes) { ScratchFolder::write(prj, bytes); }
    Bytes standardRes() {
        return chunk("STR#", 1, "strings") + chunk("HEDR", 1000, headerDefinition(standardDefinition())) +
               chunk("STR ", 5, "x");
    }
    SectionRecord& rec(int section) { return *store->getSectionRecord(makeCode(slot, 1, section)); }
    int sectionCount() {
        const DivisionTable& t = *store->slotAt(slot)->divisions;
        return t.count == 0 ? 0 : t.blockOf(1)->sectionCount;
    }
    // The layout an import gave the project, read back by importing a .prj
    // of one section.
    HeaderLayout importedLayout(const Bytes& res) {
        writeRes(res);
        ScratchFolder::write(path("old/ONE.MAS"), kSectionText);
        Record r;
        r.fileName = "ONE.MAS";
        writePrj(recordBytes(r));
        EXPECT_EQ(store->importOldProject(slot, prj), rc::OK);
        return store->slotAt(slot)->header->layout;
    }

    std::string prj;
};

}  // namespace

TEST_F(OldProjectImport, RecordsBecomeSectionsFieldByField) {
    writeRes(standardRes());
    ScratchFolder::write(path("files/S092116.MAS"), kSectionText);
    ScratchFolder::write(path("old/S099000.MAS"), kSectionText + "more\r\n");
    ScratchFolder::write(path("old/EMPTY.MAS"), "");

    Record inFolder;
    inFolder.number = 9210;
    inFolder.fileName = "S092116.MAS";
    inFolder.title = "GYPSUM BOARD \x82T\x82";  // "é" in code page 437
    inFolder.folder = path("files");
    inFolder.carried = 0x5A;
    inFolder.dosDate = dosDate(1998, 7, 14);
    inFolder.dosTime = dosTime(13, 45, 30);
    Record besideProject;  // its folder no longer exists: found beside the .prj
    besideProject.number = 99000;
    besideProject.fileName = "S099000.MAS";
    besideProject.title = "MISC";
    besideProject.folder = "C:\\GONE\\";
    Record missing;
    missing.fileName = "NOWHERE.MAS";
    Record empty;
    empty.fileName = "EMPTY.MAS";
    // The tail is shorter than a record: 4 x 791 + 400 = 3564 bytes hold four whole records, and
    // the rest must be neither imported nor reported as damage.
    const Bytes records = recordBytes(inFolder) + recordBytes(besideProject) + recordBytes(missing) +
                          recordBytes(empty) + Bytes(400, 'Z');  // a short trailing record
    writePrj(records);

    ASSERT_EQ(store->importOldProject(slot, prj), rc::OK);
    ASSERT_EQ(sectionCount(), 2);

    const SectionRecord& a = rec(1);
    EXPECT_EQ(a.entryType, 0);
    EXPECT_EQ(a.kind, 0);
    EXPECT_EQ(a.state, 1);
    EXPECT_EQ(std::string(a.number.data()), "09210");
    EXPECT_EQ(a.level1, 0);
    EXPECT_EQ(std::string(a.title.data()), "GYPSUM BOARD \xE9T\xE9");
    EXPECT_EQ(std::string(a.fileName.data()), "S092116");
    EXPECT_EQ(a.attributeUse, 0x5A);
    EXPECT_EQ(a.stamp.dateText(), "1998/07/14");
    // DOS time counts seconds in steps of two, 30 being stored as 15, so a test time needs an even
    // second to come back unchanged.
    EXPECT_EQ(a.stamp.timeText(), "13:45:30");
    EXPECT_EQ(a.layout, defaults());
    EXPECT_NE(a.dataOffset, 0u);
    std::string text;
    std::size_t length = 0;
    ASSERT_EQ(store->copySectionText(makeCode(slot, 1, 1), text, length, 1 << 16), rc::OK);
    EXPECT_NE(text.find("Body of the section."), std::string::npos);

    EXPECT_EQ(std::string(rec(2).number.data()), "99000");
    EXPECT_EQ(std::string(rec(2).title.data()), "MISC");

    // The missing and the empty file are reported by name.
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_NE(messages.messages[0].text.find("NOWHERE.MAS"), std::string::npos);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
    EXPECT_NE(messages.messages[1].text.find("EMPTY.MAS"), std::string::npos);

    const ProjectHeader& h = *store->slotAt(slot)->header;
    EXPECT_EQ(h.nameText(), "Hospital");
    EXPECT_EQ(h.language, 0);
    EXPECT_EQ(h.customLayout, 1);
    EXPECT_EQ(h.layout, defaults());
    EXPECT_EQ(store->slotAt(slot)->headerChanged, 1);
}

TEST_F(OldProjectImport, ResourceFilesThatAreNotChunkFilesAreRefused) {
    ScratchFolder::write(path("old/ONE.MAS"), kSectionText);
    Record r;
    r.fileName = "ONE.MAS";
    const Bytes hedr = chunk("HEDR", 1000, headerDefinition(standardDefinition()));
    struct Case { const char* what; Bytes res; int result; };
    // The first three cases start with a good definition, so finding one early does not save a
    // file that goes wrong later. The third has only 5 of the 10 head bytes. In the last,
    // 0xFFFFFFFF fits the int64 length parameter as a positive value, so chunk() does not take it
    // for the -1 that means the data's own length.
    const Case cases[] = {
        {"unknown type", hedr + chunk("ICON", 3, "abc"), rc::NOT_CHUNK_FILE},
        {"length past the end", hedr + chunk("STR ", 3, "abc", 4), rc::NOT_CHUNK_FILE},
        {"truncated head", hedr + "STR#\x01", rc::NOT_CHUNK_FILE},
        {"huge length", chunk("HEDR", 1000, "", 0xFFFFFFFF), rc::NOT_CHUNK_FILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int fresh = 0;
        ASSERT_EQ(store->createProject(3, fresh, 0, 1, nullptr, false), rc::OK);
        writeRes(c.res);
        writePrj(recordBytes(r));
        EXPECT_EQ(store->importOldProject(fresh, prj), c.result);
        EXPECT_EQ(store->checkSlot(fresh), rc::SLOT_UNUSED);
    }
    // Missing resource file, missing or empty project file.
    fs::remove(path("old/Hospital.res"));
    EXPECT_EQ(store->importOldProject(slot, prj), rc::FILE_NOT_FOUND);
    EXPECT_EQ(store->checkSlot(slot), rc::SLOT_UNUSED);
    // First round: no .prj at all; second: one of zero bytes. Both give the same result, and the
    // good resource file written each time leaves the .prj as the only cause.
    for (bool present : {false, true}) {
        ASSERT_EQ(store->createProject(3, slot, 0, 1, nullptr, false), rc::OK);
        writeRes(hedr);
        fs::remove(prj);
        if (present) writePrj("");
        EXPECT_EQ(store->importOldProject(slot, prj), rc::FILE_NOT_FOUND);
        EXPECT_EQ(store->checkSlot(slot), rc::SLOT_UNUSED);
    }
}

TEST_F(OldProjectImport, HeaderDefinitionBecomesTheLayout) {
    // A 4-row definition: the number block starts in row 1 and stays; the
    // date block, ending in row 3, takes the extra row.
    std::array<std::uint16_t, 16> w = {1, 4, 30, 60, 1, 4, 1, 28, 1, 1, 62, 80, 3, 3, 62, 80};
    // The sixteen values are four blocks of first row, last row, first column and last column:
    // title, project, number, date. The layout has five items, because a page item in row 2 joins
    // them, with the number block's columns. The date block {3, 3, 62, 80} grows to rows 3 to 4,
    // so the right-hand side covers all four rows.
    const HeaderLayout l = importedLayout(chunk("HEDR", 1000, headerDefinition(w)));
    EXPECT_EQ(l.layoutType, 0);
    EXPECT_EQ(l.rowCount, 4);
    EXPECT_EQ(l.columnCount, 80);
    EXPECT_EQ(l.itemCount, 5);
    struct Box { int first, last, firstRow, lastRow; };
    const Box expected[5] = {{1, 28, 1, 4}, {30, 60, 1, 4}, {62, 80, 1, 1}, {62, 80, 2, 2}, {62, 80, 3, 4}};
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const HeaderItem& item = l.item(k);
        EXPECT_EQ(item.firstColumn, expected[k - 1].first);
        EXPECT_EQ(item.lastColumn, expected[k - 1].last);
        EXPECT_EQ(item.firstRow, expected[k - 1].firstRow);
        EXPECT_EQ(item.lastRow, expected[k - 1].lastRow);
        EXPECT_EQ(item.code, 16 + k);  // the rest of the item keeps the defaults
    }
    EXPECT_EQ(rec(1).layout, l);
}

TEST_F(OldProjectImport, WildLayoutValuesKeepTheDefaults) {
    auto with = [](std::size_t index, std::uint16_t value) {
        auto w = standardDefinition();
        w[index] = value;
        return w;
    };
    const std::array<std::uint16_t, 16> wild[] = {
        with(15, 200),  // line length past 160
        with(1, 12),    // 12 rows
        with(3, 0),     // title ends before it starts
        with(10, 0),    // number block at column 0
        with(9, 0),     // number block ends above its start
        with(13, 20),   // date rows past 10
    };
    for (const auto& w : wild) {
        ASSERT_EQ(store->checkSlot(slot), rc::OK);
        EXPECT_EQ(importedLayout(chunk("HEDR", 1000, headerDefinition(w))), defaults());
        // A successful import leaves the slot in use, so the next round gets a new project. slot
        // has to be moved on to it, since importedLayout() and the fixture's other helpers work on
        // slot.
        int fresh = 0;
        ASSERT_EQ(store->createProject(3, fresh, 0, 1, nullptr, false), rc::OK);
        store->releaseSlot(slot);
        slot = fresh;
    }
    // A definition too short for its 16 values, another id, and a "HEDR"
    // chunk after the twentieth are not used either.
    Bytes many;
    for (int i = 0; i < 20; ++i) many += chunk("STR ", static_cast<std::uint16_t>(i), "s");
    auto narrow = standardDefinition();
    // The standard definition gives the default layout anyway, so a use of it would not show.
    // Column 60 in place of 72 sets this one apart.
    narrow[15] = 60;
    for (const Bytes& res : {chunk("HEDR", 1000, "short"), chunk("HEDR", 999, headerDefinition(narrow)),
                             many + chunk("HEDR", 1000, headerDefinition(narrow))}) {
        EXPECT_EQ(importedLayout(res), defaults());
        int fresh = 0;
        ASSERT_EQ(store->createProject(3, fresh, 0, 1, nullptr, false), rc::OK);
        store->releaseSlot(slot);
        slot = fresh;
    }
}

// Each case is imported twice, because importOldProject closes the slot on failure and leaves
// nothing to look at. importOldSections is then given the same bytes directly, keeps the project
// open and shows what was stored before the stop.
TEST_F(OldProjectImport, DamagedRecordIsTakenAndEndsTheImport) {
    writeRes(standardRes());
    ScratchFolder::write(path("old/A.MAS"), kSectionText);
    struct Case { const char* what; Record record; const char* number; };
    Record bigNumber;
    bigNumber.number = 100000;
    bigNumber.fileName = "A.MAS";
    Record longTitle;
    longTitle.fileName = "A.MAS";
    longTitle.title = std::string(90, 'T');
    for (const Case& c : {Case{"number", bigNumber, ""}, Case{"title", longTitle, "92116"}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(store->checkSlot(slot), rc::OK);
        Record after;
        after.fileName = "A.MAS";
        writePrj(recordBytes(c.record) + recordBytes(after));
        // The damaged record's section is added before the import stops.
        EXPECT_EQ(store->importOldProject(slot, prj), rc::DAMAGED_OLD_RECORD);
        EXPECT_EQ(store->checkSlot(slot), rc::SLOT_UNUSED);
        ASSERT_EQ(store->createProject(3, slot, 0, 1, nullptr, false), rc::OK);
        EXPECT_EQ(store->importOldSections(slot, path("old"), recordBytes(c.record) + recordBytes(after), defaults()),
                  rc::DAMAGED_OLD_RECORD);
        ASSERT_EQ(sectionCount(), 1);
        // 100000 has six digits and does not fit the five-digit number, which stays empty; the
        // title case keeps the fixture's default 92116.
        EXPECT_EQ(std::string(rec(1).number.data()), c.number);
        // A record takes 79 characters of title: the 90 T's are cut to 79, and the 12 characters
        // of GYPSUM BOARD stay whole.
        EXPECT_EQ(std::string(rec(1).title.data()).size(), c.record.title.size() > 79 ? 79u : c.record.title.size());
        store->releaseSlot(slot);
        ASSERT_EQ(store->createProject(3, slot, 0, 1, nullptr, false), rc::OK);
    }
}

TEST_F(OldProjectImport, RecordFileNamesStayInTheirFolder) {
    writeRes(standardRes());
    // This file exists one level above old/, right where the climbing name would lead. No section
    // may come of it, and since the file is there, the result cannot be put down to a missing
    // file.
    ScratchFolder::write(path("secret.MAS"), kSectionText);
    Record climbing;
    climbing.fileName = "..\\secret.MAS";
    writePrj(recordBytes(climbing));
    ASSERT_EQ(store->importOldProject(slot, prj), rc::OK);
    EXPECT_EQ(sectionCount(), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
}

// The fuzz target's seeds are the fixture's; the target itself runs them
// wherever the fuzz replay is built.
TEST(OldProjectSeeds, SeedCorpusIsBuiltByTheFixture) {
    const std::string folder = std::string(KVT_TEST_SOURCE_DIR) + "/../fuzz/corpus/oldproject/";
    for (const auto& [name, bytes] : seedCorpus()) {
        SCOPED_TRACE(name);
        // The comparison is byte for byte, so a change to seedCorpus() or to the byte builders it
        // uses needs the corpus files written anew. A file in the folder that seedCorpus() does
        // not name goes unnoticed.
        EXPECT_EQ(ScratchFolder::read(folder + name), bytes);
    }
}
