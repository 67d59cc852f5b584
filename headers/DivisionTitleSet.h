#pragma once
// The rows of table Titles of "DivnTitl.mdb" for the division-titles window:
// read one catalog in stored order, write corrected titles back to a row
// found by its row id (never by its place in a walk).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DivisionTitleSet {
public:
    struct Row {
        std::int64_t rowId = 0;
        int catalogId = 0;
        int subCatalog = 0;
        std::string division;
        std::string englishTitle;  // Windows-1252
        std::string frenchTitle;
    };

    explicit DivisionTitleSet(std::string databasePath) : path_(std::move(databasePath)) {}

    // The rows whose CatalogID is `catalogId`, in stored order. 0, or
    // rc::DATABASE_FAILED after a warning box (rows left empty).
    int readCatalog(int catalogId, std::vector<Row>& rows);

    // Writes the titles given (a missing one is left alone) into the row.
    // 0 (also when neither is given: nothing is written), rc::BAD_ARGUMENT
    // for a row that no longer exists, or rc::DATABASE_FAILED after a
    // warning box; the row is then as before.
    int updateTitles(std::int64_t rowId, const std::optional<std::string>& english,
                     const std::optional<std::string>& french);

    // Texts are cut to this many characters, as the table's fields hold.
    static constexpr std::size_t kFieldChars = 255;

private:
    int fail(const std::string& why);

    std::string path_;
};
