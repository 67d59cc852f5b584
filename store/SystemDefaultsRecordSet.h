#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/OdbcRecordSet.h"
#include "store/SystemDefaultsDatabase.h"

// The table "[Project]" of the system-defaults data source: the 33 project
// attributes as columns, in column order, read only.
class SystemDefaultsRecordSet {
public:
    static constexpr std::string_view kTable = "Project";

    // Uses the given open database, or opens its own connection.
    explicit SystemDefaultsRecordSet(SystemDefaultsDatabase* database = nullptr) : database_(database) {}

    // Opens on the first row: 0, or rc::OPEN_FAILED (lastError() says why).
    int open();
    void close();
    bool isOpen() const { return rows_.isOpen(); }
    bool isEOF() const { return rows_.isEOF(); }
    int moveNext() { return rows_.moveNext(); }

    // The current row's values by attribute column; none when NULL or
    // unreadable.
    std::optional<std::int32_t> longValue(int column) const;
    std::optional<std::string> textValue(int column) const;
    std::optional<bool> boolValue(int column) const;

    const std::string& lastError() const { return lastError_; }

private:
    SystemDefaultsDatabase* database_;
    SystemDefaultsDatabase own_;
    OdbcRecordSet rows_;
    std::string lastError_;
};
