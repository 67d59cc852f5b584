/*
 * Runs the record set against a real ODBC data source filled by each test through SQL. Opening a
 * table puts the set on its first row, moveNext steps through the rest, and the typed getters
 * return a value that may be absent. Failures come back as result codes with a text in lastError.
 * The test bodies run inside inFreshProcess, and the database must be open before a record set can
 * use it.
 */
#include "platform/OdbcRecordSet.h"

#include <gtest/gtest.h>

#include "platform/OdbcDatabase.h"
#include "platform/ResultCodes.h"
#include "tests/platform/TempDataSource.h"

namespace {

using Kind = OdbcRecordSet::Kind;

TEST(OdbcRecordSet, ReadsRowsColumnByColumnWithNullsAndLongTexts) {
    inFreshProcess([] {
        TempDataSource source("KVTTestSource");
        const std::string longText(300, 'x');
        source.exec({"CREATE TABLE T (N INTEGER, S VARCHAR(255), B BIT)",
                     "INSERT INTO T VALUES (-7, 'first', 1)",
                     "INSERT INTO T VALUES (NULL, '" + longText + "', 0)",
                     "INSERT INTO T VALUES (42, NULL, NULL)"});
        OdbcDatabase db;
        EXPECT_EQ(db.open("DSN=KVTTestSource", true), rc::OK) << db.lastError();
        OdbcRecordSet rows;
        EXPECT_EQ(rows.open(db, "T", {{"N", Kind::Long}, {"S", Kind::Text}, {"B", Kind::Bool}}), rc::OK)
            << rows.lastError();

        EXPECT_FALSE(rows.isEOF());
        EXPECT_EQ(rows.longValue(0), -7);
        EXPECT_EQ(rows.textValue(1), "first");
        EXPECT_EQ(rows.boolValue(2), true);
        // An absent value covers three cases alike: a column of another kind, an index past the
        // last column and, in the rows below, a NULL.
        EXPECT_FALSE(rows.textValue(0));  // asked as the wrong kind
        EXPECT_FALSE(rows.longValue(3));  // no such column

        EXPECT_EQ(rows.moveNext(), rc::OK);
        EXPECT_FALSE(rows.longValue(0));
        EXPECT_EQ(rows.textValue(1), longText.substr(0, OdbcRecordSet::kMaxText));
        // Compared with false on purpose: a present false is not the same as the absent value that
        // the NULL in the third row gives.
        EXPECT_EQ(rows.boolValue(2), false);  // read on after the cut text

        EXPECT_EQ(rows.moveNext(), rc::OK);
        EXPECT_EQ(rows.longValue(0), 42);
        EXPECT_FALSE(rows.textValue(1));
        EXPECT_FALSE(rows.boolValue(2));

        // Stepping off the last row succeeds and sets the end state. Only the next step, taken
        // from the end, is an error.
        EXPECT_EQ(rows.moveNext(), rc::OK);
        EXPECT_TRUE(rows.isEOF());
        EXPECT_FALSE(rows.longValue(0));
        EXPECT_EQ(rows.moveNext(), rc::READ_FAILED);
    });
}

TEST(OdbcRecordSet, FailuresAreReportedNotThrown) {
    inFreshProcess([] {
        TempDataSource source("KVTTestSource");
        source.exec({"CREATE TABLE T (N INTEGER)"});
        OdbcDatabase db;
        EXPECT_EQ(db.open("DSN=KVTTestSource", true), rc::OK);
        OdbcRecordSet rows;
        EXPECT_EQ(rows.open(db, "T", {{"N", Kind::Long}}), rc::OK);
        EXPECT_TRUE(rows.isEOF());  // empty table

        // The same record set is opened again after each outcome, so neither an open table nor an
        // earlier failure may get in the way.
        EXPECT_EQ(rows.open(db, "Missing", {{"N", Kind::Long}}), rc::OPEN_FAILED);
        EXPECT_FALSE(rows.lastError().empty());
        EXPECT_EQ(rows.open(db, "T", {{"Nope", Kind::Long}}), rc::OPEN_FAILED);
        // Names are identifiers of the program's own; a bracket could end the
        // quoting and is refused before anything runs.
        EXPECT_EQ(rows.open(db, "T] ; DROP TABLE [T", {{"N", Kind::Long}}), rc::BAD_ARGUMENT);
        EXPECT_EQ(rows.open(db, "T", {{"N]", Kind::Long}}), rc::BAD_ARGUMENT);
        EXPECT_EQ(OdbcRecordSet::selectStatement("Project", {{"ID", Kind::Long}, {"ProjectBM", Kind::Text}}),
                  "SELECT [ID], [ProjectBM] FROM [Project]");

        OdbcDatabase closed;
        EXPECT_EQ(rows.open(closed, "T", {{"N", Kind::Long}}), rc::OPEN_FAILED);
    });
}

TEST(OdbcDatabase, AMissingDataSourceFailsWithoutPrompting) {
    inFreshProcess([] {
        TempDataSource source("");
        OdbcDatabase db;
        EXPECT_EQ(db.open("DSN=KVTTestSource", true), rc::OPEN_FAILED);
        EXPECT_FALSE(db.isOpen());
        // IM002 is the ODBC state for a data source name that was not found, which tells this
        // failure from other reasons an open can fail.
        EXPECT_NE(db.lastError().find("IM002"), std::string::npos) << db.lastError();
    });
}

}  // namespace
