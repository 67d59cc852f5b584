#pragma once
#include <string>
#include <string_view>

// A connection to an ODBC data source through the system's driver manager.
// Connecting never prompts: a data source that is not fully configured fails
// instead of asking the user.
class OdbcDatabase {
public:
    OdbcDatabase() = default;
    ~OdbcDatabase();
    OdbcDatabase(const OdbcDatabase&) = delete;
    OdbcDatabase& operator=(const OdbcDatabase&) = delete;

    // connect: an ODBC connection string such as "DSN=Name".  0, or
    // rc::OPEN_FAILED with lastError() telling why.
    int open(std::string_view connect, bool readOnly);
    void close();
    bool isOpen() const { return connected_; }

    // The driver manager's diagnostics of the last failure.
    const std::string& lastError() const { return lastError_; }

    // The connection handle (SQLHDBC), for statements on it.
    void* connectionHandle() const { return dbc_; }

private:
    void* env_ = nullptr;
    void* dbc_ = nullptr;
    bool connected_ = false;
    std::string lastError_;
};
