#pragma once
// Test support: an ODBC data source of our own in a scratch folder, on the
// SQLite ODBC driver.  The driver manager is pointed at the folder's
// odbcinst.ini and odbc.ini through ODBCSYSINI and ODBCINI while the object
// lives.
//
// The driver manager keeps what it looked up in the ini files for 20 seconds
// and the system ini folder for good, and the driver leaves allocations
// behind when it is unloaded: so every test that reaches ODBC runs its body
// in a fresh process of the test program (inFreshProcess), where nothing was
// looked up before and nothing is checked for leaks.

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/platform/ScratchFolder.h"

// Runs body, catching its failures, and writes them to stderr: the exit
// status of a fresh process (1 on failure).
template <typename Body>
int runReportingFailures(Body& body) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    int failures = 0;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& r = results.GetTestPartResult(i);
        if (!r.failed()) continue;
        ++failures;
        std::fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(), r.message());
    }
    std::fflush(nullptr);
    return failures ? 1 : 0;
}

// Runs body in a new process of this test program; its failures fail the
// test and are shown with it.  Everything the body needs must be made
// inside it.
template <typename Body>
void inFreshProcess(Body body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(runReportingFailures(body)), ::testing::ExitedWithCode(0), "");
}

class TempDataSource {
public:
    // Where Debian's libsqliteodbc puts the driver, by architecture.
    static std::string driver() {
        for (const char* dir : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib64", "/usr/lib"}) {
            const std::string path = std::string(dir) + "/odbc/libsqlite3odbc.so";
            if (std::filesystem::exists(path)) return path;
        }
        ADD_FAILURE() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
        return {};
    }

    // dsn empty: the configuration names no data source at all.
    explicit TempDataSource(const std::string& dsn) {
        ScratchFolder::write(folder_ / "odbcinst.ini",
                             "[KVTTestSQLite]\nDriver=" + driver() + "\n");
        std::string ini;
        if (!dsn.empty()) ini = "[" + dsn + "]\nDriver=KVTTestSQLite\nDatabase=" + (folder_ / "db.sqlite") + "\n";
        ScratchFolder::write(folder_ / "odbc.ini", ini);
        env_.set("ODBCSYSINI", folder_.path());
        env_.set("ODBCINI", folder_ / "odbc.ini");
        dsn_ = dsn;
    }

    // Runs statements against the data source with write access.
    void exec(const std::vector<std::string>& statements) {
        SQLHENV env = SQL_NULL_HENV;
        SQLHDBC dbc = SQL_NULL_HDBC;
        ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        std::string connect = "DSN=" + dsn_;
        const SQLRETURN r = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS,
                                             nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        EXPECT_TRUE(SQL_SUCCEEDED(r)) << "cannot connect to " << dsn_;
        if (SQL_SUCCEEDED(r)) {
            for (std::string sql : statements) {
                SQLHSTMT stmt = SQL_NULL_HSTMT;
                SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
                EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS)))
                    << sql;
                SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            }
            SQLDisconnect(dbc);
        }
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }

    const ScratchFolder& folder() const { return folder_; }

private:
    ScratchFolder folder_;
    EnvGuard env_;
    std::string dsn_;
};
