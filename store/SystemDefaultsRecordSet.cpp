/*
 * Reads the system defaults as rows with one column per project attribute. open uses the caller's
 * database if there is one and otherwise connects through its own, then the value methods fetch by
 * column number.
 */
#include "store/SystemDefaultsRecordSet.h"

#include <vector>

#include "platform/ResultCodes.h"
#include "store/ProjectAttributes.h"

namespace {

std::vector<OdbcRecordSet::Column> attributeColumns() {
    std::vector<OdbcRecordSet::Column> columns;
    for (const ProjectAttribute& a : kProjectAttributes) {
        // Kinds other than Text and Bool are read as Long.
        OdbcRecordSet::Kind kind = OdbcRecordSet::Kind::Long;
        if (a.kind == ProjectAttribute::Kind::Text) kind = OdbcRecordSet::Kind::Text;
        if (a.kind == ProjectAttribute::Kind::Bool) kind = OdbcRecordSet::Kind::Bool;
        columns.push_back({a.name, kind});
    }
    return columns;
}

}  // namespace

int SystemDefaultsRecordSet::open() {
    // Reopening starts clean: old rows, the own connection and the last error text are dropped.
    close();
    SystemDefaultsDatabase* db = database_;
    if (!db) {
        db = &own_;
        if (!own_.OpenEx()) {
            lastError_ = own_.lastError();
            return rc::OPEN_FAILED;
        }
    }
    const int r = rows_.open(db->connection(), kTable, attributeColumns());
    if (r != rc::OK) {
        // The text is copied before the close, so it does not depend on what closing does to it.
        lastError_ = rows_.lastError();
        rows_.close();
        return rc::OPEN_FAILED;
    }
    return rc::OK;
}

void SystemDefaultsRecordSet::close() {
    // Rows are closed before the connection they may use. A database supplied by the caller is
    // left open.
    rows_.close();
    own_.close();
    lastError_.clear();
}

std::optional<std::int32_t> SystemDefaultsRecordSet::longValue(int column) const {
    // A negative column gives no value; cast to size_t it would become a huge index.
    return column < 0 ? std::nullopt : rows_.longValue(static_cast<std::size_t>(column));
}

std::optional<std::string> SystemDefaultsRecordSet::textValue(int column) const {
    return column < 0 ? std::nullopt : rows_.textValue(static_cast<std::size_t>(column));
}

std::optional<bool> SystemDefaultsRecordSet::boolValue(int column) const {
    return column < 0 ? std::nullopt : rows_.boolValue(static_cast<std::size_t>(column));
}
