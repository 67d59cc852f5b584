#pragma once
// Test support: small SQLite files of our own shape next to the built
// reference databases, and ways to spoil them.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace refdb {

// Runs SQL on a database file (created when missing).
inline void run(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A copy of a built database that a test may change.
inline std::string copyOf(const std::string& built, const std::string& to) {
    std::filesystem::copy_file(built, to, std::filesystem::copy_options::overwrite_existing);
    return to;
}

// Holds a write lock on the database while it lives.
class Lock {
public:
    explicit Lock(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    ~Lock() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

inline void writeGarbage(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << std::string(4096, 'x');
}

}  // namespace refdb
