/*
 * Opens and closes one ODBC connection. open() stores each handle as soon as it is allocated, so a
 * later failure can leave the cleanup to close(), which copes with any stage reached. close() does
 * not touch lastError_, so the reason outlives the handles.
 */
#include "platform/OdbcDatabase.h"

#include <sql.h>
#include <sqlext.h>

#include "platform/OdbcDiagnostics.h"
#include "platform/ResultCodes.h"

OdbcDatabase::~OdbcDatabase() { close(); }

int OdbcDatabase::open(std::string_view connect, bool readOnly) {
    close();
    lastError_.clear();
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
        lastError_ = "The ODBC driver manager could not be started.";
        return rc::OPEN_FAILED;
    }
    env_ = env;
    // ODBC requires the version to be set before a connection handle is allocated from the
    // environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        lastError_ = odbcDiagnostics(SQL_HANDLE_ENV, env);
        close();
        return rc::OPEN_FAILED;
    }
    dbc_ = dbc;
    if (readOnly)
        SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    std::string in(connect);
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN r = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()),
                                         static_cast<SQLSMALLINT>(in.size()), out, sizeof out, &outLength,
                                         SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(r)) {
        // Read before close(), because the diagnostics go away with the handle.
        lastError_ = odbcDiagnostics(SQL_HANDLE_DBC, dbc);
        close();
        return rc::OPEN_FAILED;
    }
    connected_ = true;
    return rc::OK;
}

void OdbcDatabase::close() {
    // The order is fixed by ODBC: disconnect first, then free the connection, then the environment
    // it was allocated from.
    if (connected_) SQLDisconnect(static_cast<SQLHDBC>(dbc_));
    connected_ = false;
    if (dbc_) SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(dbc_));
    dbc_ = nullptr;
    if (env_) SQLFreeHandle(SQL_HANDLE_ENV, static_cast<SQLHENV>(env_));
    env_ = nullptr;
}
