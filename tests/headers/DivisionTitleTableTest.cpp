/*
 * Checks division titles from two sides: a table that loads one language and answers lookups by
 * division code, and a row set that reads and edits the same database. A lookup needs a successful
 * load first and then a chosen catalog, because loading another language clears the choice. Tests
 * that lock, damage or edit a database work on files in a scratch folder, so the built one stays
 * as it was. The message sink records the warnings, which lets a test tell a reported failure from
 * a quiet one.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/HeaderResultCodes.h"
#include "headers/DivisionTitleSet.h"
#include "headers/DivisionTitleTable.h"
#include "platform/RecordingMessageSink.h"
#include "tests/headers/ProjectOperationsFixture.h"
#include "tests/headers/ReferenceDatabaseSupport.h"
#include "tests/platform/ScratchFolder.h"

namespace {

// Shared by the tests, so it is only read here; a test that locks or edits it takes a copy first.
const std::string kBuilt = ops::databasePath("DivnTitl.mdb");

class DivisionTitlesTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    RecordingMessageSink messages;
};

}  // namespace

TEST_F(DivisionTitlesTest, LooksTitlesUpInTheCurrentCatalogAndLanguage) {
    DivisionTitleTable table(kBuilt);
    EXPECT_EQ(table.getTitle("08"), "");  // nothing loaded
    ASSERT_EQ(table.load(0), 0);
    EXPECT_EQ(table.getTitle("08"), "");  // no catalog chosen
    EXPECT_EQ(table.getTitleUpper("08"), "");
    table.currentCatalog = 0;
    EXPECT_EQ(table.getTitle("08"), "Doors and Windows");
    table.currentCatalog = 1;
    EXPECT_EQ(table.getTitle("08"), "Openings");
    // Codes are matched as text, so 8 does not find 08. With a catalog chosen, an unmatched code
    // gives Unknown, but the upper-case lookup gives an empty string.
    EXPECT_EQ(table.getTitle("8"), "Unknown");
    EXPECT_EQ(table.getTitleUpper("8"), "");
    EXPECT_EQ(table.count(0), 16);

    ASSERT_EQ(table.load(0), 0);  // same language: not read again
    EXPECT_EQ(table.reads(), 1);
    EXPECT_EQ(table.currentCatalog, 1);

    ASSERT_EQ(table.load(1), 0);  // another language reloads and clears the catalog
    EXPECT_EQ(table.reads(), 2);
    EXPECT_EQ(table.currentCatalog, -1);
    table.currentCatalog = 1;
    EXPECT_EQ(table.getTitle("09"), "Rev\xEAtements de finition");
    // Upper case must reach accented letters too: byte EA becomes CA, which a plain ASCII
    // conversion would leave alone.
    EXPECT_EQ(table.getTitleUpper("09"), "REV\xCATEMENTS DE FINITION");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(DivisionTitlesTest, LoaderKeepsToItsBounds) {
    const std::string path = dir / "DivnTitl.mdb";
    // Catalog IDs in the database start at 1 and the table's indexes at 0, so ID 1 fills index 0.
    // IDs 3 and 0 fall outside the two catalogs and their rows are skipped.
    std::string sql =
        "CREATE TABLE Titles (CatalogID INTEGER, SubCatalog INTEGER, Division TEXT, ETitle TEXT, FTitle TEXT);"
        "INSERT INTO Titles VALUES (3, 0, '01', 'Other catalog', 'Autre');"
        "INSERT INTO Titles VALUES (0, 0, '01', 'No catalog', 'Aucun');"
        "INSERT INTO Titles VALUES (1, 0, '123', '" + std::string(100, 'T') + "', 'F');";
    // Codes 10 to 54 go into catalog ID 2, five rows more than the table holds. The first 40 are
    // kept, so the last one found is 49, with the title numbered 39.
    for (int i = 0; i < 45; ++i)
        sql += "INSERT INTO Titles VALUES (2, 0, '" + std::to_string(10 + i) + "', 'Title " + std::to_string(i) +
               "', 'Titre');";
    refdb::run(path, sql);

    DivisionTitleTable table(path);
    ASSERT_EQ(table.load(0), 0);
    EXPECT_EQ(table.count(0), 1);
    EXPECT_EQ(table.count(1), DivisionTitleTable::kEntries);
    table.currentCatalog = 0;
    // The code 123 is stored as 12, and the title of 100 letters keeps 80.
    EXPECT_EQ(table.getTitle("12"), std::string(80, 'T'));  // code and title cut
    table.currentCatalog = 1;
    EXPECT_EQ(table.getTitle("49"), "Title 39");
    EXPECT_EQ(table.getTitle("50"), "Unknown");  // past the 40th row
}

TEST_F(DivisionTitlesTest, MissingLockedOrDamagedDatabaseWarnsAndLeavesTheTableEmpty) {
    const std::string locked = refdb::copyOf(kBuilt, dir / "locked.mdb");
    const std::string damaged = dir / "damaged.mdb";
    refdb::writeGarbage(damaged);
    const std::string noTable = dir / "empty.mdb";
    refdb::run(noTable, "CREATE TABLE Other (x INTEGER);");
    // Held for the whole loop, so the locked copy is still locked when its turn comes.
    refdb::Lock lock(locked);
    // Four ways to fail, one result: no file, a file in use, a file that is no database, and a
    // database without the Titles table.
    for (const std::string& path : {dir / "missing.mdb", locked, damaged, noTable}) {
        messages.messages.clear();
        DivisionTitleTable table(path);
        EXPECT_EQ(table.load(1), rc::DATABASE_FAILED) << path;
        EXPECT_EQ(table.loadedLanguage(), -1);
        table.currentCatalog = 1;
        // After a failed load the answer is empty even with a catalog chosen, not Unknown as for a
        // code missing from a loaded table.
        EXPECT_EQ(table.getTitle("01"), "");
        ASSERT_EQ(messages.messages.size(), 1u) << path;
        EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
        EXPECT_NE(messages.messages[0].text.find(path), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.mdb"));  // never created
}

TEST_F(DivisionTitlesTest, TitleEditsWriteOnlyTheChangedFieldOfTheirRow) {
    const std::string path = refdb::copyOf(kBuilt, dir / "DivnTitl.mdb");
    DivisionTitleSet set(path);
    std::vector<DivisionTitleSet::Row> rows;
    // This takes the database's catalog ID, so 1 here is the catalog the table above knows as
    // index 0.
    ASSERT_EQ(set.readCatalog(1, rows), 0);
    ASSERT_EQ(rows.size(), 16u);  // only catalog 1
    EXPECT_EQ(rows[7].division, "08");
    EXPECT_EQ(rows[7].englishTitle, "Doors and Windows");

    // An absent value leaves its field alone, which is why the English title must read back
    // unchanged.
    ASSERT_EQ(set.updateTitles(rows[7].rowId, std::nullopt, std::string("Portes, fen\xEAtres")), 0);
    std::vector<DivisionTitleSet::Row> after;
    ASSERT_EQ(set.readCatalog(1, after), 0);
    EXPECT_EQ(after[7].englishTitle, "Doors and Windows");
    EXPECT_EQ(after[7].frenchTitle, "Portes, fen\xEAtres");
    // Quotes are values, not SQL.
    ASSERT_EQ(set.updateTitles(rows[8].rowId, std::string("Finishes'); DROP TABLE Titles; --"), std::nullopt), 0);
    ASSERT_EQ(set.readCatalog(1, after), 0);
    EXPECT_EQ(after[8].englishTitle, "Finishes'); DROP TABLE Titles; --");
    EXPECT_EQ(after[6].englishTitle, rows[6].englishTitle);
    // Nothing to change counts as success; a row ID that does not exist is a bad argument. Neither
    // shows a message, as the count at the end proves.
    EXPECT_EQ(set.updateTitles(rows[8].rowId, std::nullopt, std::nullopt), 0);
    EXPECT_EQ(set.updateTitles(99999, std::string("x"), std::nullopt), rc::BAD_ARGUMENT);

    // A locked database: a warning and the row as before.
    {
        // The inner block ends the lock before the rows are read again; otherwise that read would
        // meet the lock too.
        refdb::Lock lock(path);
        EXPECT_EQ(set.updateTitles(rows[7].rowId, std::string("Changed"), std::nullopt), rc::DATABASE_FAILED);
    }
    ASSERT_EQ(set.readCatalog(1, after), 0);
    EXPECT_EQ(after[7].englishTitle, "Doors and Windows");
    EXPECT_EQ(messages.messages.size(), 1u);
}
