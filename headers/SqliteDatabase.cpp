#include "headers/SqliteDatabase.h"

#include <sqlite3.h>

#include "common/HeaderResultCodes.h"

SqliteDatabase::~SqliteDatabase() { close(); }

int SqliteDatabase::open(const std::string& path, bool readOnly) {
    close();
    path_ = path;
    error_.clear();
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (result != SQLITE_OK) {
        error_ = "'" + path + "': " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(result));
        sqlite3_close(db);
        return rc::DATABASE_FAILED;
    }
    db_ = db;
    // A database another program holds locked fails at once.
    sqlite3_busy_timeout(db_, 0);
    // Reading the schema shows at once whether the file is a database at all.
    if (execute("SELECT count(*) FROM sqlite_master") != 0) {
        const std::string why = error_;
        close();
        error_ = why;
        return rc::DATABASE_FAILED;
    }
    return 0;
}

void SqliteDatabase::close() {
    // A statement still alive keeps the connection until it is finalized.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

int SqliteDatabase::execute(const char* sql) {
    if (!db_) {
        error_ = "'" + path_ + "': not open";
        return rc::DATABASE_FAILED;
    }
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        setError(sqlite3_errmsg(db_));
        return rc::DATABASE_FAILED;
    }
    return 0;
}

void SqliteDatabase::setError(const std::string& what) { error_ = "'" + path_ + "': " + what; }

int SqliteDatabase::changes() const { return db_ ? sqlite3_changes(db_) : 0; }
