#pragma once
#include <sql.h>

#include <string>

// The diagnostic records of an ODBC handle as one text: "[state] message"
// lines.  Empty when there are none.
std::string odbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);
