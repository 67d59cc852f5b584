/*
 * Caches division codes and titles in fixed arrays, where a code and its title share the same
 * catalog and entry index. load fills the arrays and the lookups search them without touching the
 * database. A reload resets currentCatalog to -1, so callers choose the catalog after load, not
 * before.
 */
#include "headers/DivisionTitleTable.h"

#include <algorithm>

#include "common/HeaderResultCodes.h"
#include "headers/AnsiUpperCase.h"
#include "headers/OperationTexts.h"
#include "headers/SqliteDatabase.h"
#include "headers/SqliteStatement.h"
#include "platform/MessageSink.h"

namespace {

// N includes the closing NUL, so an array of 81 takes at most 80 characters. Without a NUL in the
// text, find gives npos and the minimum is N - 1.
template <std::size_t N>
void copyCut(std::array<char, N>& to, std::string_view from) {
    // Cut at the capacity and at a NUL byte: the entries are C texts.
    from = from.substr(0, std::min(from.find('\0'), N - 1));
    std::fill(to.begin(), to.end(), '\0');
    std::copy(from.begin(), from.end(), to.begin());
}

}  // namespace

DivisionTitleTable::DivisionTitleTable(std::string databasePath) : path_(std::move(databasePath)) {}

DivisionTitleTable& DivisionTitleTable::instance() {
    static DivisionTitleTable table;
    return table;
}

void DivisionTitleTable::clear() {
    for (auto& catalog : codes_)
        for (auto& code : catalog) code.fill('\0');
    for (auto& catalog : titles_)
        for (auto& title : catalog) title.fill('\0');
    counts_.fill(0);
    currentCatalog = -1;
    loadedLanguage_ = -1;
}

int DivisionTitleTable::load(int language) {
    const int wanted = language == 0 ? 0 : 1;
    // Returning here leaves currentCatalog as it was, unlike a real reload.
    if (loadedLanguage_ == wanted) return 0;
    clear();

    SqliteDatabase db;
    int result = db.open(path_.empty() ? referenceDatabasePath("DivnTitl.mdb") : path_, true);
    if (result == 0) {
        // Counts successful opens, even when reading the rows then fails.
        ++reads_;
        SqliteStatement rows(db, "SELECT CatalogID, Division, ETitle, FTitle FROM Titles ORDER BY rowid");
        while ((result = rows.step()) == 1) {
            // Rows of another catalog, and rows past the room of theirs,
            // are left out.
            const std::int64_t catalog = rows.columnInt(0);
            // Tested at full 64-bit width, before the value is narrowed to an index.
            if (catalog != 1 && catalog != 2) continue;
            const auto c = static_cast<std::size_t>(catalog - 1);
            if (counts_[c] >= kEntries) continue;
            const auto i = static_cast<std::size_t>(counts_[c]);
            copyCut(codes_[c][i], rows.columnText(1));
            copyCut(titles_[c][i], rows.columnText(wanted ? 3 : 2));
            ++counts_[c];
        }
    }
    // Covers both a failed open and a failed step; clear removes the rows already copied.
    if (result != 0) {
        clear();
        MessageSink::current().show("DivisionTitleTable: Unable to read the division titles from " + db.lastError() +
                                        ".",
                                    programTitle(), MessageIcon::Warning);
        return rc::DATABASE_FAILED;
    }
    // Set last, so after a failure it stays -1 and the next load tries again.
    loadedLanguage_ = wanted;
    return 0;
}

int DivisionTitleTable::find(std::string_view code) const {
    // currentCatalog is a public field, so its range is checked before it is used as an index.
    if (loadedLanguage_ < 0 || currentCatalog < 0 || currentCatalog >= kCatalogs) return -1;
    const auto c = static_cast<std::size_t>(currentCatalog);
    // With duplicate codes the first row in rowid order wins.
    for (int i = 0; i < counts_[c]; ++i)
        if (std::string_view(codes_[c][static_cast<std::size_t>(i)].data()) == code) return i;
    return -1;
}

std::string DivisionTitleTable::getTitle(std::string_view code) const {
    // find returns -1 both for an unusable table and for an unknown code; this test keeps
    // "Unknown" for the second case.
    if (loadedLanguage_ < 0 || currentCatalog < 0 || currentCatalog >= kCatalogs) return {};
    const int i = find(code);
    if (i < 0) return "Unknown";
    return titles_[static_cast<std::size_t>(currentCatalog)][static_cast<std::size_t>(i)].data();
}

std::string DivisionTitleTable::getTitleUpper(std::string_view code) const {
    const int i = find(code);
    if (i < 0) return {};
    return ansiUpperCase(titles_[static_cast<std::size_t>(currentCatalog)][static_cast<std::size_t>(i)].data());
}
