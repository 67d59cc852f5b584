/*
 * Collects the diagnostic records of a handle, one after another, until one cannot be read or
 * eight are taken.
 */
#include "platform/OdbcDiagnostics.h"

#include <sqlext.h>

std::string odbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
    std::string text;
    for (SQLSMALLINT i = 1; i <= 8; ++i) {
        SQLCHAR state[6] = {};
        SQLCHAR message[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        // Records count from 1. A message too long for the buffer still reports success and is
        // kept shortened.
        const SQLRETURN r = SQLGetDiagRec(handleType, handle, i, state, &native, message, sizeof message, &length);
        if (!SQL_SUCCEEDED(r)) break;
        if (!text.empty()) text += '\n';
        text += '[';
        text += reinterpret_cast<const char*>(state);
        text += "] ";
        text += reinterpret_cast<const char*>(message);
    }
    return text;
}
