/*
 * Runs one SELECT and keeps a copy of the current row. open() and moveNext() both end in fetch(),
 * which fills row_, and the value getters answer from that copy without going back to the driver.
 * eof_ is true whenever there is no current row, be the set closed, exhausted or failed. The
 * statement is allocated on the database's connection, so the set should be closed before the
 * database is.
 */
#include "platform/OdbcRecordSet.h"

#include <sql.h>
#include <sqlext.h>

#include "platform/OdbcDatabase.h"
#include "platform/OdbcDiagnostics.h"
#include "platform/ResultCodes.h"

OdbcRecordSet::~OdbcRecordSet() { close(); }

std::string OdbcRecordSet::selectStatement(std::string_view table, const std::vector<Column>& columns) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) sql += ", ";
        sql += '[';
        sql += columns[i].name;
        sql += ']';
    }
    sql += " FROM [";
    sql += table;
    sql += ']';
    return sql;
}

int OdbcRecordSet::open(OdbcDatabase& db, std::string_view table, std::vector<Column> columns) {
    close();
    lastError_.clear();
    // A ']' would end the bracketed name early in the statement. These refusals leave lastError()
    // empty.
    const auto badName = [](std::string_view n) { return n.empty() || n.find(']') != std::string_view::npos; };
    if (badName(table) || columns.empty()) return rc::BAD_ARGUMENT;
    for (const Column& c : columns)
        if (badName(c.name)) return rc::BAD_ARGUMENT;
    if (!db.isOpen()) {
        lastError_ = "The data source is not open.";
        return rc::OPEN_FAILED;
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    const auto dbc = static_cast<SQLHDBC>(db.connectionHandle());
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) {
        lastError_ = odbcDiagnostics(SQL_HANDLE_DBC, dbc);
        return rc::OPEN_FAILED;
    }
    // Stored before the statement runs, so that close() can free it if execution fails.
    stmt_ = stmt;
    columns_ = std::move(columns);
    std::string sql = selectStatement(table, columns_);
    const SQLRETURN r =
        SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size()));
    if (!SQL_SUCCEEDED(r)) {
        lastError_ = odbcDiagnostics(SQL_HANDLE_STMT, stmt);
        close();
        return rc::OPEN_FAILED;
    }
    // An empty table still opens with OK; isEOF() is then true at once.
    return fetch();
}

void OdbcRecordSet::close() {
    if (stmt_) SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(stmt_));
    stmt_ = nullptr;
    columns_.clear();
    row_.clear();
    eof_ = true;
}

int OdbcRecordSet::moveNext() {
    // The move that runs off the last row returns OK with isEOF() true; only a further move is an
    // error.
    if (!stmt_ || eof_) return rc::READ_FAILED;
    return fetch();
}

int OdbcRecordSet::fetch() {
    const auto stmt = static_cast<SQLHSTMT>(stmt_);
    // Each cell starts without a value, so nothing of the previous row remains when a column
    // fails.
    row_.assign(columns_.size(), Cell{});
    const SQLRETURN r = SQLFetch(stmt);
    if (r == SQL_NO_DATA) {
        eof_ = true;
        return rc::OK;
    }
    if (!SQL_SUCCEEDED(r)) {
        lastError_ = odbcDiagnostics(SQL_HANDLE_STMT, stmt);
        eof_ = true;
        return rc::READ_FAILED;
    }
    eof_ = false;
    // Columns are read in order: some drivers allow no other.  A column that
    // fails stays without a value and the rest are still read.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Cell& cell = row_[i];
        const auto number = static_cast<SQLUSMALLINT>(i + 1);
        SQLLEN indicator = 0;
        if (columns_[i].kind == Kind::Text) {
            // One byte more than kMaxText, for the zero the driver puts at the end.
            char buf[kMaxText + 1] = {};
            const SQLRETURN g = SQLGetData(stmt, number, SQL_C_CHAR, buf, sizeof buf, &indicator);
            if (!SQL_SUCCEEDED(g) || indicator == SQL_NULL_DATA) continue;
            // The indicator tells the full length, not what fitted: 12 gives 12 bytes, 300 gives
            // 255. A negative one, for a length the driver does not know, gives 255 too.
            std::size_t length = kMaxText;
            if (indicator >= 0 && static_cast<std::size_t>(indicator) < kMaxText)
                length = static_cast<std::size_t>(indicator);
            cell.text.assign(buf, length);
            // A longer text leaves the rest unread; drain it so the next
            // column can be read.
            if (g == SQL_SUCCESS_WITH_INFO) {
                char rest[256];
                SQLLEN ignored = 0;
                // Each call returns the next piece of the same column. The last piece reports
                // plain success, which ends the loop.
                while (SQLGetData(stmt, number, SQL_C_CHAR, rest, sizeof rest, &ignored) == SQL_SUCCESS_WITH_INFO) {
                }
            }
        } else {
            // Long and Bool columns are both read as a 32-bit integer, so longValue() also answers
            // for a Bool column.
            SQLINTEGER value = 0;
            const SQLRETURN g = SQLGetData(stmt, number, SQL_C_SLONG, &value, sizeof value, &indicator);
            if (!SQL_SUCCEEDED(g) || indicator == SQL_NULL_DATA) continue;
            cell.number = static_cast<std::int32_t>(value);
        }
        cell.present = true;
    }
    return rc::OK;
}

std::optional<std::int32_t> OdbcRecordSet::longValue(std::size_t column) const {
    // With a current row, row_ and columns_ have the same size, so this range check covers the use
    // of columns_ below.
    if (eof_ || column >= row_.size() || !row_[column].present) return std::nullopt;
    if (columns_[column].kind == Kind::Text) return std::nullopt;
    return row_[column].number;
}

std::optional<std::string> OdbcRecordSet::textValue(std::size_t column) const {
    if (eof_ || column >= row_.size() || !row_[column].present) return std::nullopt;
    if (columns_[column].kind != Kind::Text) return std::nullopt;
    return row_[column].text;
}

std::optional<bool> OdbcRecordSet::boolValue(std::size_t column) const {
    if (eof_ || column >= row_.size() || !row_[column].present) return std::nullopt;
    if (columns_[column].kind == Kind::Text) return std::nullopt;
    return row_[column].number != 0;
}
