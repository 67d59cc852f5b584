#pragma once
// A prepared statement on a SqliteDatabase; values only through bind*.
// Failures record the engine's message on the database and give
// rc::DATABASE_FAILED.

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;
class SqliteDatabase;

class SqliteStatement {
public:
    SqliteStatement(SqliteDatabase& db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool ok() const { return stmt_ != nullptr && !failed_; }

    // Parameters from 1.
    void bindText(int index, std::string_view value);
    void bindInt(int index, std::int64_t value);

    // 1 a row is ready, 0 done, rc::DATABASE_FAILED.
    int step();
    int reset();

    // Columns from 0 of the current row.
    std::string columnText(int column) const;
    std::int64_t columnInt(int column) const;
    int columnCount() const;

private:
    void fail();

    SqliteDatabase& db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
};
