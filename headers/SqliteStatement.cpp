/*
 * Wraps one SQLite statement from preparation to finalizing. A failure in preparing or binding is
 * remembered, so later binds do nothing and step reports it; callers can bind their values and
 * check only step. The database object must outlive the statement, which writes its error messages
 * there.
 */
#include "headers/SqliteStatement.h"

#include <sqlite3.h>

#include "common/HeaderResultCodes.h"
#include "headers/SqliteDatabase.h"

SqliteStatement::SqliteStatement(SqliteDatabase& db, const char* sql) : db_(db) {
    if (!db.handle()) {
        db.setError("not open");
        failed_ = true;
        return;
    }
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) fail();
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::fail() {
    failed_ = true;
    db_.setError(db_.handle() ? sqlite3_errmsg(db_.handle()) : "not open");
}

void SqliteStatement::bindText(int index, std::string_view value) {
    if (!ok()) return;
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so value need not live until step.
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail();
}

void SqliteStatement::bindInt(int index, std::int64_t value) {
    if (!ok()) return;
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail();
}

int SqliteStatement::step() {
    if (!ok()) return rc::DATABASE_FAILED;
    const int result = sqlite3_step(stmt_);
    if (result == SQLITE_ROW) return 1;
    if (result == SQLITE_DONE) return 0;
    fail();
    return rc::DATABASE_FAILED;
}

int SqliteStatement::reset() {
    if (!stmt_) return rc::DATABASE_FAILED;
    failed_ = false;
    // Bindings are cleared as well, so a parameter not bound again is NULL in the next run.
    if (sqlite3_reset(stmt_) != SQLITE_OK || sqlite3_clear_bindings(stmt_) != SQLITE_OK) {
        fail();
        return rc::DATABASE_FAILED;
    }
    return 0;
}

std::string SqliteStatement::columnText(int column) const {
    // The text is fetched before its byte count because the fetch may convert the value; a NULL
    // column gives an empty string.
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::int64_t SqliteStatement::columnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

int SqliteStatement::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }
