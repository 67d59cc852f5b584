#pragma once
// One SQLite connection for the reference databases ("DivnTitl.mdb",
// "SectXref.mdb").  Opening never creates a file: a missing database is a
// failure, not a new empty one.  A locked database fails at once instead of
// waiting.  Every value reaches SQL through bound parameters (SqliteStatement).

#include <string>

struct sqlite3;

class SqliteDatabase {
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // 0, or rc::DATABASE_FAILED with lastError() saying why.
    int open(const std::string& path, bool readOnly);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // Runs statements without parameters (transaction control).
    int execute(const char* sql);
    // Rows the last statement changed.
    int changes() const;

    // The engine's message for the last failure, with the file named.
    const std::string& lastError() const { return error_; }
    void setError(const std::string& what);

    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::string path_;
    std::string error_;
};
