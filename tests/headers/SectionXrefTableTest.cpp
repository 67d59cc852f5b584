/*
 * Tests SectionXrefTable by itself: opening the database, then seeking records by key. A seek
 * comes after a successful openXrefTable and returns 1 for a hit, which fills the caller's record,
 * or 0 for a miss. Failed opens are told apart by the result code and by whether a warning was
 * raised.
 */
#include <gtest/gtest.h>

#include "common/HeaderResultCodes.h"
#include "headers/SectionXrefTable.h"
#include "platform/RecordingMessageSink.h"
#include "tests/headers/ProjectOperationsFixture.h"
#include "tests/headers/ReferenceDatabaseSupport.h"
#include "tests/platform/ScratchFolder.h"

namespace {

const std::string kBuilt = ops::databasePath("SectXref.mdb");

class SectionXrefTableTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    // Not handed to the table, whose constructor gets just a path; as a member it lives through
    // the whole test and collects the messages raised meanwhile.
    RecordingMessageSink messages;
};

}  // namespace

TEST_F(SectionXrefTableTest, SeeksTheKeyWithoutRegardToCaseInEitherLanguage) {
    SectionXrefTable table(kBuilt);
    ASSERT_EQ(table.openXrefTable(), 0);
    SectionXrefTable::Record r;
    ASSERT_EQ(table.seekXrefRecord(0, "MF_1995", "01300", r), 1);
    EXPECT_EQ(r.number2004, "013300");
    EXPECT_EQ(r.title1995, "Submittals");
    EXPECT_EQ(r.title2004, "Submittal Procedures");
    EXPECT_EQ(r.changeFlag, -1);
    // 0x101 has 1 in its low byte, which selects the French title and the French change flag, here
    // 0 where the English one above was -1.
    ASSERT_EQ(table.seekXrefRecord(0x101, "MF_1995", "05120", r), 1);  // only the low byte counts
    EXPECT_EQ(r.title2004, "Charpente en acier");
    EXPECT_EQ(r.changeFlag, 0);
    ASSERT_EQ(table.seekXrefRecord(0, "MF_1995", "a1010", r), 1);
    EXPECT_EQ(r.number1995, "A1010");

    // A miss leaves the record as it was; quotes are a value, not SQL.
    r.number2004 = "kept";
    EXPECT_EQ(table.seekXrefRecord(0, "MF_1995", "99999", r), 0);
    EXPECT_EQ(table.seekXrefRecord(0, "MF_1995", "' OR '1'='1", r), 0);
    // 013300 is the 2004 number of the first record found, yet a seek by that column gives no hit.
    EXPECT_EQ(table.seekXrefRecord(0, "MF_2004", "013300", r), 0);
    EXPECT_EQ(r.number2004, "kept");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(SectionXrefTableTest, EmptyMissingLockedOrDamagedTables) {
    const std::string empty = dir / "empty.mdb";
    refdb::run(empty, "CREATE TABLE Xref (MF_1995 TEXT, MF_2004 TEXT, ETitle_1995 TEXT, FTitle_1995 TEXT, "
                      "ETitle_2004 TEXT, FTitle_2004 TEXT, EChange INTEGER, FChange INTEGER, Duplicate_1995 INTEGER);");
    SectionXrefTable none(empty);
    EXPECT_EQ(none.openXrefTable(), rc::XREF_TABLE_EMPTY);
    EXPECT_FALSE(none.isOpen());
    EXPECT_TRUE(messages.messages.empty());

    const std::string locked = refdb::copyOf(kBuilt, dir / "locked.mdb");
    const std::string damaged = dir / "damaged.mdb";
    refdb::writeGarbage(damaged);
    const std::string noTable = dir / "other.mdb";
    refdb::run(noTable, "CREATE TABLE Other (x INTEGER);");
    refdb::Lock lock(locked);
    // Each path fails for a reason of its own: no database, a lock held by another connection,
    // bytes that are not a database, and a readable database without an Xref table.
    for (const std::string& path : {dir / "missing.mdb", locked, damaged, noTable}) {
        messages.messages.clear();
        SectionXrefTable table(path);
        EXPECT_EQ(table.openXrefTable(), rc::DATABASE_FAILED) << path;
        // The messages are cleared for each path, so this one warning belongs to the open just
        // tried.
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
        EXPECT_NE(messages.messages[0].text.find(path), std::string::npos);
    }
}
