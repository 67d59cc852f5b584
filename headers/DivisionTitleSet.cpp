/*
 * Reads and corrects title rows, opening the database anew in each call, so calls share only the
 * path. The rowId that readCatalog puts in a row is what updateTitles needs to find it again.
 * Failures pass through fail, which shows the warning and supplies the return code.
 */
#include "headers/DivisionTitleSet.h"

#include "common/HeaderResultCodes.h"
#include "headers/SqliteDatabase.h"
#include "headers/SqliteStatement.h"
#include "platform/MessageSink.h"

int DivisionTitleSet::fail(const std::string& why) {
    MessageSink::current().show("CDAODivisionSet: Database error " + why + ".", programTitle(), MessageIcon::Warning);
    return rc::DATABASE_FAILED;
}

int DivisionTitleSet::readCatalog(int catalogId, std::vector<Row>& rows) {
    rows.clear();
    SqliteDatabase db;
    if (db.open(path_, true) != 0) return fail(db.lastError());
    SqliteStatement select(db,
                           "SELECT rowid, CatalogID, SubCatalog, Division, ETitle, FTitle FROM Titles "
                           "WHERE CatalogID = ?1 ORDER BY rowid");
    select.bindInt(1, catalogId);
    int result;
    while ((result = select.step()) == 1) {
        Row row;
        row.rowId = select.columnInt(0);
        row.catalogId = static_cast<int>(select.columnInt(1));
        row.subCatalog = static_cast<int>(select.columnInt(2));
        row.division = select.columnText(3).substr(0, kFieldChars);
        row.englishTitle = select.columnText(4).substr(0, kFieldChars);
        row.frenchTitle = select.columnText(5).substr(0, kFieldChars);
        rows.push_back(std::move(row));
    }
    // step gives 1 for a row and 0 at the end. Any other value drops the rows gathered so far, so
    // a caller never gets part of a catalog.
    if (result != 0) {
        rows.clear();
        return fail(db.lastError());
    }
    return 0;
}

int DivisionTitleSet::updateTitles(std::int64_t rowId, const std::optional<std::string>& english,
                                   const std::optional<std::string>& french) {
    if (!english && !french) return 0;
    SqliteDatabase db;
    if (db.open(path_, false) != 0) return fail(db.lastError());
    // One statement: both titles change together or neither does.
    SqliteStatement update(db,
                           "UPDATE Titles SET ETitle = CASE WHEN ?2 THEN ?3 ELSE ETitle END, "
                           "FTitle = CASE WHEN ?4 THEN ?5 ELSE FTitle END WHERE rowid = ?1");
    update.bindInt(1, rowId);
    // Parameters 2 and 4 are flags that keep an absent title apart from an empty one, which is
    // written. With only french given, ?2 is 0 and ETitle keeps its value while FTitle takes ?5.
    update.bindInt(2, english ? 1 : 0);
    update.bindText(3, english ? std::string_view(*english).substr(0, kFieldChars) : std::string_view());
    update.bindInt(4, french ? 1 : 0);
    update.bindText(5, french ? std::string_view(*french).substr(0, kFieldChars) : std::string_view());
    if (update.step() != 0) return fail(db.lastError());
    // An UPDATE that matches no row still succeeds, so a row that is gone shows only in the change
    // count.
    if (db.changes() == 0) return rc::BAD_ARGUMENT;
    return 0;
}
