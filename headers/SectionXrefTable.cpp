/*
 * Looks up one row at a time in the SQLite table and copies its columns for the chosen language
 * into a Record. openXrefTable has to succeed before a seek. After a database error the connection
 * is closed, so the table must be opened again before further use.
 */
#include "headers/SectionXrefTable.h"

#include "common/HeaderResultCodes.h"
#include "headers/SqliteStatement.h"
#include "platform/MessageSink.h"

SectionXrefTable::SectionXrefTable(std::string databasePath) : path_(std::move(databasePath)) {}

int SectionXrefTable::fail() {
    MessageSink::current().show("CDAOSectionTitlesSet: Unable to read the cross-reference database " +
                                    db_.lastError() + ".",
                                programTitle(), MessageIcon::Warning);
    db_.close();
    return rc::DATABASE_FAILED;
}

int SectionXrefTable::openXrefTable() {
    if (db_.open(path_, true) != 0) return fail();
    SqliteStatement any(db_, "SELECT 1 FROM Xref LIMIT 1");
    const int r = any.step();
    if (r < 0) return fail();
    if (r == 0) {
        db_.close();
        return rc::XREF_TABLE_EMPTY;
    }
    return 0;
}

int SectionXrefTable::seekXrefRecord(int language, std::string_view indexName, std::string_view key,
                                     Record& record) {
    if (indexName != kIndex) return 0;
    // Should a number occur twice, the row with the lowest rowid wins.
    SqliteStatement seek(db_,
                         "SELECT MF_1995, MF_2004, ETitle_1995, FTitle_1995, ETitle_2004, FTitle_2004, EChange, "
                         "FChange FROM Xref WHERE MF_1995 = ?1 COLLATE NOCASE ORDER BY rowid LIMIT 1");
    seek.bindText(1, key);
    const int r = seek.step();
    if (r < 0) return fail();
    if (r == 0) return 0;
    // Only the low byte counts, so 0x0101 also selects the French columns.
    const bool french = (language & 0xFF) == 1;
    record.number1995 = seek.columnText(0);
    record.number2004 = seek.columnText(1);
    record.title1995 = seek.columnText(french ? 3 : 2);
    record.title2004 = seek.columnText(french ? 5 : 4);
    // A non-zero flag of either sign becomes -1, so 1 and -1 read the same.
    record.changeFlag = seek.columnInt(french ? 7 : 6) != 0 ? -1 : 0;
    return 1;
}
