#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OdbcDatabase;

// A read-only, forward-only set of rows of one table, with the columns named
// in a fixed list.  Each row is read whole when the set moves onto it; a
// column that is NULL or cannot be read has no value.
class OdbcRecordSet {
public:
    enum class Kind : std::uint8_t { Long, Text, Bool };
    struct Column {
        std::string name;
        Kind kind = Kind::Long;
    };
    // Texts are read up to this many bytes.
    static constexpr std::size_t kMaxText = 255;

    OdbcRecordSet() = default;
    ~OdbcRecordSet();
    OdbcRecordSet(const OdbcRecordSet&) = delete;
    OdbcRecordSet& operator=(const OdbcRecordSet&) = delete;

    // Runs SELECT [c1], [c2] ... FROM [table] and moves onto the first row.
    // Table and column names are identifiers of the program's own, quoted
    // with brackets; a name holding ']' is refused (rc::BAD_ARGUMENT).
    // 0, or rc::OPEN_FAILED / rc::READ_FAILED with lastError() telling why.
    int open(OdbcDatabase& db, std::string_view table, std::vector<Column> columns);
    void close();
    bool isOpen() const { return stmt_ != nullptr; }

    // True when the set has no current row (empty, or moved past the end).
    bool isEOF() const { return eof_; }
    // Moves onto the next row: 0, or rc::READ_FAILED (the set is then at
    // its end).
    int moveNext();

    std::size_t columnCount() const { return columns_.size(); }
    // The current row's values by column number (from 0).
    std::optional<std::int32_t> longValue(std::size_t column) const;
    std::optional<std::string> textValue(std::size_t column) const;
    std::optional<bool> boolValue(std::size_t column) const;

    const std::string& lastError() const { return lastError_; }

    static std::string selectStatement(std::string_view table, const std::vector<Column>& columns);

private:
    struct Cell {
        bool present = false;
        std::int32_t number = 0;
        std::string text;
    };
    int fetch();

    void* stmt_ = nullptr;
    std::vector<Column> columns_;
    std::vector<Cell> row_;
    bool eof_ = true;
    std::string lastError_;
};
