#include <gtest/gtest.h>

#include "headers/HeaderResultCodes.h"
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
    refdb::run(empty, "CREATE TABLE Xref (MF_1995 TEXT, MF_2004 TEXT, ETitle_1995 TEXT, FTitle_1995 TEXT, "
                      "ETitle_2004 TEXT, FTitle_2004 TEXT, EChange INTEGER, FChange INTEGER, Duplicate_1995 INTEGER);");
    const std::string locked = refdb::copyOf(xref, dir / "locked.mdb");
    const std::string damaged = dir / "damaged.mdb";
    refdb::writeGarbage(damaged);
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
    EXPECT_EQ(renumber.renumberSection(code, nullptr), rc::SECTION_OPEN);
    store->resetSection(code);
    SectionEntry e;
    e.state = SectionEntry::kStateNormal;
    e.parseNumber("01400");
    codenum bare = kNoSection;
    ASSERT_EQ(store->addSectionBuffer(slot, e, nullptr, bare, legacy::ruler() + legacy::empty()), rc::OK);
    messages.messages.clear();
    EXPECT_EQ(renumber.renumberSection(bare, nullptr), rc::NO_SECTION_HEADER);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(store->getSectionBuffer(bare), nullptr);
}

TEST_F(SectionRenumberingTest, ReportListsRenumberedAndMissingReferences) {
    const codenum code = add("09900", "PAINTS AND COATINGS",
                             {"Submit under Section 01300 - Submittals.", "Keep Section 01300 - Submittals records.",
                              "Also Section 01300 - Submittals.", "Prime Section 06100 - Rough Carpentry.",
                              "Coat Section 12345 - Unknown Work.", "Test per Section 01400 - Quality Requirements."});
    RenumberReport report("Velmoran");
    report.report.now = 1700000000;
    SectionRenumbering renumber(*store, xref);
    renumber.renumberSection(code, &report);
    ASSERT_EQ(report.recordCount(), 1u);
    const auto& lines = report.report.lines;
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[1], "                  Renumbering to MasterFormat 2004 - Velmoran");
    EXPECT_EQ(lines[6],
              "\nMasterFormat 2004 renumbering 09900"
              "\n\t\t\t09900  ->  09 90 00  (auto) Painting and Coating"
              "\n\nReferences renumbered:"
              "\n   3 x  01300  ->  01 33 00  (USER) Submittal Procedures"
              "\n   1 x  01400  ->  01 40 00  Quality Requirements"
              "\n   1 x  06100  ->  06 10 00  Rough Carpentry"
              "\n\nReferences not found in the cross-reference database:"
              "\n   1 x  12345  ->  unknown   Unknown Work.");
    EXPECT_EQ(lines[7], "\n" + std::string(79, '-'));
}
