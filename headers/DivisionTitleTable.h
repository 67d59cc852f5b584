#pragma once
// The division titles of both numbering schemes in the project's language,
// read from "DivnTitl.mdb" (table Titles).  Catalog 1 is the five-character
// numbering, catalog 2 the six-digit one.  One table serves the program;
// callers load it with the project's language before each use and choose
// the catalog from the project's numbering.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class DivisionTitleTable {
public:
    static constexpr int kCatalogs = 2;
    static constexpr int kEntries = 40;
    static constexpr std::size_t kCodeChars = 2;
    static constexpr std::size_t kTitleChars = 80;

    // The database file; empty: "DivnTitl.mdb" in the program folder.
    explicit DivisionTitleTable(std::string databasePath = {});

    void setDatabasePath(std::string path) { path_ = std::move(path); }
    const std::string& databasePath() const { return path_; }

    // language 0 English, else French. Reads both catalogs when another
    // language (or nothing) is loaded. 0, or rc::DATABASE_FAILED after a
    // warning box: the table is then left empty and not loaded.
    int load(int language);

    // The title of the division code in the current catalog: "Unknown" for
    // a code not there, empty when nothing is loaded or no catalog is
    // current. getTitleUpper: in capitals, empty for a code not there.
    std::string getTitle(std::string_view code) const;
    std::string getTitleUpper(std::string_view code) const;

    // 0 catalog 1, 1 catalog 2, -1 none.
    int currentCatalog = -1;
    int loadedLanguage() const { return loadedLanguage_; }
    int count(int catalogIndex) const { return counts_.at(static_cast<std::size_t>(catalogIndex)); }
    // How often the database was read (a reload after a language change).
    int reads() const { return reads_; }

    // The program's table; start-up sets its database path.
    static DivisionTitleTable& instance();

private:
    void clear();
    // Index of the code in the current catalog, or -1.
    int find(std::string_view code) const;

    std::string path_;
    std::array<std::array<std::array<char, kCodeChars + 1>, kEntries>, kCatalogs> codes_{};
    std::array<std::array<std::array<char, kTitleChars + 1>, kEntries>, kCatalogs> titles_{};
    std::array<int, kCatalogs> counts_{};
    int loadedLanguage_ = -1;
    int reads_ = 0;
};
