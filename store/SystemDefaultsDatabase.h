#pragma once
#include <string>
#include <string_view>

#include "platform/OdbcDatabase.h"

// The system-defaults data source, prepared by an administrator and only
// ever read.  Opening it never shows a dialog.
class SystemDefaultsDatabase {
public:
    static constexpr std::string_view kConnect = "DSN=KVTEditSystemDefaults";

    // True when open.
    bool OpenEx(std::string_view connect = kConnect, bool readOnly = true);
    void close() { db_.close(); }
    bool isOpen() const { return db_.isOpen(); }
    const std::string& lastError() const { return db_.lastError(); }
    OdbcDatabase& connection() { return db_; }

private:
    OdbcDatabase db_;
};
