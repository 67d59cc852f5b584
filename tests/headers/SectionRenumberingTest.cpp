/*
 * Runs SectionRenumbering against the built cross-reference database and checks the new section
 * version, the report and the messages. The refusals come first: they compare a snapshot taken
 * before the run with one taken after it, and look whether the section was left open. The
 * successful runs then read the new version back from the store. With a RenumberReport a
 * successful outcome goes into its lines; without one it appears as a message box.
 */
#include <gtest/gtest.h>

#include "common/HeaderResultCodes.h"
#include "headers/RenumberReport.h"
#include "headers/SectionRenumbering.h"
#include "tests/headers/ProjectOperationsFixture.h"
#include "tests/headers/ReferenceDatabaseSupport.h"

namespace {

class SectionRenumberingTest : public ops::ProjectOperationsTest {
protected:
    // The stored state of a section that must not have changed.
    struct Snapshot {
        std::string text;
        std::size_t versions = 0;
        bool operator==(const Snapshot&) const = default;
    };
    // The criteria take any kind, state and flags, so the walk counts old versions as well as
    // current ones. A version added by a failed run would thus show in the count even if the text
    // under this code were unchanged.
    Snapshot snapshot(codenum code) {
        Snapshot s{textOf(code), 0};
        SectionCriteria any;
        any.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
        for (codenum c = store->firstSection(slot, false, any); !isNoSection(c); c = store->nextSection(c, false, any))
            ++s.versions;
        return s;
    }

    std::string xref = ops::databasePath("SectXref.mdb");
};

}  // namespace

TEST_F(SectionRenumberingTest, NumberMissingFromTheTableChangesNothing) {
    // The paragraph refers to 01300, which the table does know, so there would be something to
    // rewrite; the section's own missing number must stop the run all the same.
    const codenum code = add("55555", "UNLISTED WORK", {"Refer to Section 01300 - Submittals."});
    const Snapshot before = snapshot(code);
    RenumberReport report("Velmoran");
    SectionRenumbering renumber(*store, xref);
    EXPECT_EQ(renumber.renumberSection(code, &report), rc::XREF_NUMBER_NOT_FOUND);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Section number 55555 not found.");
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::None);
    EXPECT_TRUE(report.report.lines.empty());
    EXPECT_EQ(store->getSectionBuffer(code), nullptr);  // not left open
    EXPECT_EQ(snapshot(code), before);
    EXPECT_EQ(changes.kind, 0);
}

TEST_F(SectionRenumberingTest, DatabaseFaultsAndUnreadableSectionsChangeNothing) {
    const codenum code = add("01300", "SUBMITTALS", {"Refer to Section 03300 - Cast-in-Place Concrete."});
    const Snapshot before = snapshot(code);
    const std::string empty = dir / "empty.mdb";
    // The columns are there but no row, so this database can be read and gives XREF_TABLE_EMPTY
    // without a warning, where the three others give DATABASE_FAILED with one warning each.
    refdb::run(empty, "CREATE TABLE Xref (MF_1995 TEXT, MF_2004 TEXT, ETitle_1995 TEXT, FTitle_1995 TEXT, "
                      "ETitle_2004 TEXT, FTitle_2004 TEXT, EChange INTEGER, FChange INTEGER, Duplicate_1995 INTEGER);");
    const std::string locked = refdb::copyOf(xref, dir / "locked.mdb");
    const std::string damaged = dir / "damaged.mdb";
    refdb::writeGarbage(damaged);
    // Taken once the copy is complete and held to the end of the test, so the exclusive
    // transaction is in force when the loop reaches this path.
    refdb::Lock lock(locked);
    struct Case {
        std::string path;
        int result;
        std::size_t warnings;
    } cases[] = {{dir / "missing.mdb", rc::DATABASE_FAILED, 1},
                 {locked, rc::DATABASE_FAILED, 1},
                 {damaged, rc::DATABASE_FAILED, 1},
                 {empty, rc::XREF_TABLE_EMPTY, 0}};
    for (const Case& c : cases) {
        messages.messages.clear();
        RenumberReport report;
        SectionRenumbering renumber(*store, c.path);
        EXPECT_EQ(renumber.renumberSection(code, &report), c.result) << c.path;
        EXPECT_EQ(messages.messages.size(), c.warnings) << c.path;
        EXPECT_TRUE(report.report.lines.empty());
        EXPECT_EQ(store->getSectionBuffer(code), nullptr);
        EXPECT_EQ(snapshot(code), before) << c.path;
    }

    // A section already open elsewhere, and one without a page header.
    ASSERT_EQ(store->ZopenSection(code, 2, false, 0, false, false), rc::OK);
    SectionRenumbering renumber(*store, xref);
    // The open call above still holds the section, so renumbering refuses it. The holder has to
    // release it, which resetSection does next.
    EXPECT_EQ(renumber.renumberSection(code, nullptr), rc::SECTION_OPEN);
    store->resetSection(code);
    SectionEntry e;
    e.state = SectionEntry::kStateNormal;
    e.parseNumber("01400");
    codenum bare = kNoSection;
    // Stored directly from text, as the section must have no header rows: there is only the ruler
    // and an empty line.
    ASSERT_EQ(store->addSectionBuffer(slot, e, nullptr, bare, legacy::ruler() + legacy::empty()), rc::OK);
    messages.messages.clear();
    EXPECT_EQ(renumber.renumberSection(bare, nullptr), rc::NO_SECTION_HEADER);
    // Unlike a number missing from the table, this failure raises no message, so the caller has
    // only the result code to go by.
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(store->getSectionBuffer(bare), nullptr);
}

TEST_F(SectionRenumberingTest, ReportListsRenumberedAndMissingReferences) {
    // 01300 is named three times to test the counting, 12345 is not in the table, and 06100 stands
    // before 01400 to show that the report does not follow the order of the text.
    const codenum code = add("09900", "PAINTS AND COATINGS",
                             {"Submit under Section 01300 - Submittals.", "Keep Section 01300 - Submittals records.",
                              "Also Section 01300 - Submittals.", "Prime Section 06100 - Rough Carpentry.",
                              "Coat Section 12345 - Unknown Work.", "Test per Section 01400 - Quality Requirements."});
    RenumberReport report("Velmoran");
    report.report.now = 1700000000;
    SectionRenumbering renumber(*store, xref);
    EXPECT_EQ(renumber.renumberSection(code, &report), 0);
    ASSERT_EQ(report.recordCount(), 1u);
    // The new version: 2004 number and title in the header, references rewritten.
    const auto current = withFlag(SectionCriteria::kAnyFlags);
    // One current section is left though the old version had been current too: the new one has
    // taken its place under another code.
    ASSERT_EQ(current.size(), 1u);
    EXPECT_NE(current[0], code);
    const std::vector<std::string> text = splitLines(textOf(current[0]));
    EXPECT_EQ(text.at(0), std::string(1, '\0') + legacy::row1("Velmoran Regional", "Painting and Coating", "Section 09 90 00"));
    // The byte 0xB0 joins the parts of a rewritten number where the header has blanks. The literal
    // is split after it because the digits that follow would otherwise be read into the hex
    // escape. The 2004 title is longer than the old one, so the row ends after its first word.
    EXPECT_EQ(text.at(12), "\x01.1   Submit under Section 01\xB0" "33\xB0" "00 - Submittal");
    EXPECT_EQ(text.at(20), "\x01.1   Prime Section 06\xB0" "10\xB0" "00 - Rough Carpentry.");
    EXPECT_EQ(text.at(22), "\x01.1   Coat Section 12345 - Unknown Work.");
    // Of these two bits an English version must have only 0x80; the next test expects 0x81 for a
    // French one.
    EXPECT_EQ(store->getSectionRecord(current[0])->format.flags & 0x81, 0x80);
    EXPECT_EQ(changes.kind, 0);
    const auto& lines = report.report.lines;
    // An ASSERT, because the entries up to lines[7] are read below without a further check.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[1], "                  Renumbering to MasterFormat 2004 - Velmoran");
    // A single entry holds the whole record: the section's own change, the references with their
    // counts in ascending number order, and last those without a 2004 number, which keep the title
    // written in the paragraph.
    EXPECT_EQ(lines[6],
              "\nMasterFormat 2004 renumbering 09900"
              "\n\t\t\t09900  ->  09 90 00  (auto) Painting and Coating"
              "\n\nReferences renumbered:"
              "\n   3 x  01300  ->  01 33 00  (auto) Submittal Procedures"
              "\n   1 x  01400  ->  01 40 00  Quality Requirements"
              "\n   1 x  06100  ->  06 10 00  Rough Carpentry"
              "\n\nReferences not found in the cross-reference database:"
              "\n   1 x  12345  ->  unknown   Unknown Work.");
    EXPECT_EQ(lines[7], "\n" + std::string(79, '-'));
}

TEST_F(SectionRenumberingTest, HeaderTitleFollowsTheChangeFlagAndTheLanguage) {
    struct Case {
        const char* number;
        const char* title;
        bool french;
        const char* row;  // the new first header row
        const char* report;
        const char* headerTitle = nullptr;  // none: the old title stays
    } cases[] = {
        // Changed English title: replaced.
        {"05120", "STRUCTURAL STEEL", false, "Section 05 12 00", "05120  ->  05 12 00  (auto) Structural Steel Framing",
         "Structural Steel Framing"},
        // The French title has no change flag: kept, though the report shows the 2004 title.
        {"05120", "CHARPENTE", true, "Section 05 12 00", "05120  ->  05 12 00  (auto) Charpente en acier"},
        // Flag set but the header already holds the 2004 title in another case: left alone.
        {"01300", "SUBMITTAL PROCEDURES", false, "Section 01 33 00", "01300  ->  01 33 00  (auto) Submittal Procedures"},
        // Not in the table but 00000: all zeros, the title kept.
        {"00000", "GENERAL NOTES", false, "Section 00 00 00", "00000  ->  00 00 00  GENERAL NOTES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Every case adds to the same store, so the version just made is taken from the back of
        // the current sections.
        const codenum code = add(c.number, c.title, {"Nothing referred to."}, c.french);
        messages.messages.clear();
        SectionRenumbering renumber(*store, xref);
        ASSERT_EQ(renumber.renumberSection(code, nullptr), 0);
        // Without a report the result is a box titled with the old number.
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, std::string("Section ") + c.number);
        EXPECT_EQ(messages.messages[0].icon, MessageIcon::Information);
        EXPECT_EQ(messages.messages[0].text, std::string("MasterFormat 2004 renumbering ") + c.report);
        const auto current = withFlag(SectionCriteria::kAnyFlags);
        const std::string first = splitLines(textOf(current.back())).at(0);
        // Skips the NUL byte in front of the stored row, which row1 does not include.
        EXPECT_EQ(first.substr(1), legacy::row1("Velmoran Regional", c.headerTitle ? c.headerTitle : c.title, c.row));
        EXPECT_EQ(store->getSectionRecord(current.back())->format.flags & 0x81, c.french ? 0x81 : 0x80);
        // The list and tree show the new version by the number and title its header gives.
        const SectionRecord& made = *store->getSectionRecord(current.back());
        EXPECT_EQ(std::string(made.title.data()), c.headerTitle ? c.headerTitle : c.title);
        // Cuts the eight characters of "Section " off the expected row, so "Section 05 12 00"
        // leaves 05 12 00.
        EXPECT_EQ(made.formatNumber(), std::string(c.row).substr(8));
    }
}
