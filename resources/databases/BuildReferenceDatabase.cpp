// Builds one reference database from a tab-separated data file of ours:
//   kvt_build_database titles|xref <data.tsv> <output.mdb>
// The data file is UTF-8 with a heading line; the database holds its texts
// in Windows-1252, as the program reads them.  The output is written under a
// temporary name and renamed over the old one only when complete.

#include <sqlite3.h>
#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Empty fields are kept, so the count is one more than the number of tabs: "a\t\tb" gives "a", ""
// and "b". main compares this count with the kind's.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

// False when iconv offers no such conversion, meets malformed UTF-8 or finds a character the code
// page lacks. After a failed conversion out holds only the part before that point.
bool toWindows1252(const std::string& in, std::string& out) {
    iconv_t cd = iconv_open("WINDOWS-1252", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // A character takes one byte in Windows-1252 and at least one in UTF-8, so the result never
    // outgrows the input: "é" goes from two bytes to one.
    std::string buffer(in.size() + 1, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = buffer.data();
    std::size_t dstLeft = buffer.size();
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    out.assign(buffer.data(), static_cast<std::size_t>(dst - buffer.data()));
    return ok;
}

// What differs between the two data files. fields, the length of integer and the placeholders in
// insert must agree, since the row loop uses one index for all three; integer marks the columns
// bound as numbers.
struct Kind {
    const char* schema;
    const char* insert;
    std::size_t fields;
    std::vector<bool> integer;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: kvt_build_database titles|xref data.tsv output.mdb\n";
        return 2;
    }
    const std::string kindName = argv[1];
    Kind kind;
    if (kindName == "titles") {
        kind = {"CREATE TABLE Titles (CatalogID INTEGER NOT NULL, SubCatalog INTEGER NOT NULL DEFAULT 0, "
                "Division TEXT NOT NULL, ETitle TEXT NOT NULL, FTitle TEXT NOT NULL);",
                "INSERT INTO Titles VALUES (?1, ?2, ?3, ?4, ?5)", 5, {true, true, false, false, false}};
    } else if (kindName == "xref") {
        // Jet compares texts without regard to case: so does the key.
        kind = {"CREATE TABLE Xref (MF_1995 TEXT NOT NULL COLLATE NOCASE, MF_2004 TEXT NOT NULL, "
                "ETitle_1995 TEXT NOT NULL, FTitle_1995 TEXT NOT NULL, ETitle_2004 TEXT NOT NULL, "
                "FTitle_2004 TEXT NOT NULL, EChange INTEGER NOT NULL, FChange INTEGER NOT NULL, "
                "Duplicate_1995 INTEGER NOT NULL);"
                "CREATE INDEX MF_1995 ON Xref (MF_1995 COLLATE NOCASE);",
                "INSERT INTO Xref VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)", 9,
                {false, false, false, false, false, false, true, true, true}};
    } else {
        std::cerr << "kvt_build_database: unknown kind " << kindName << "\n";
        return 2;
    }

    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << "kvt_build_database: cannot read " << argv[2] << "\n";
        return 1;
    }
    const std::string output = argv[3];
    const std::string temporary = output + ".part";
    // A part file left by an interrupted run would be opened with its contents, and CREATE TABLE
    // would fail on a table already there.
    std::remove(temporary.c_str());

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::cerr << "kvt_build_database: cannot create " << temporary << "\n";
        // SQLite usually gives a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        return 1;
    }
    int status = 0;
    sqlite3_stmt* insert = nullptr;
    // The schema runs first because the INSERT can only be prepared once its table exists. All
    // rows belong to the one transaction begun here.
    if (sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kind.schema, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, kind.insert, -1, &insert, nullptr) != SQLITE_OK) {
        std::cerr << "kvt_build_database: " << sqlite3_errmsg(db) << "\n";
        status = 1;
    }
    std::string line;
    int lineNumber = 0;
    while (status == 0 && std::getline(in, line)) {
        ++lineNumber;
        // The stream is binary, so a CR LF line end leaves its CR here, where it would become part
        // of the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lineNumber == 1 || line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = splitTabs(line);
        if (fields.size() != kind.fields) {
            std::cerr << argv[2] << ":" << lineNumber << ": " << fields.size() << " fields, " << kind.fields
                      << " wanted\n";
            status = 1;
            break;
        }
        sqlite3_reset(insert);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const int index = static_cast<int>(i + 1);
            if (kind.integer[i]) {
                sqlite3_bind_int64(insert, index, std::stoll(fields[i]));
            } else {
                std::string text;
                if (!toWindows1252(fields[i], text)) {
                    std::cerr << argv[2] << ":" << lineNumber << ": text not in Windows-1252\n";
                    status = 1;
                }
                // SQLITE_TRANSIENT makes SQLite copy the bytes: text is gone before sqlite3_step
                // runs.
                sqlite3_bind_text(insert, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            }
        }
        // A field that could not be converted has set status, so its row is not inserted and the
        // loop ends.
        if (status == 0 && sqlite3_step(insert) != SQLITE_DONE) {
            std::cerr << argv[2] << ":" << lineNumber << ": " << sqlite3_errmsg(db) << "\n";
            status = 1;
        }
    }
    // The statement is finalized before the close, which SQLite refuses while one is left. Closing
    // without a COMMIT rolls the rows back.
    sqlite3_finalize(insert);
    if (status == 0 && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) status = 1;
    sqlite3_close(db);
    // The output name is taken over only after the commit and the close; until then an older
    // database stays in place.
    if (status == 0 && std::rename(temporary.c_str(), output.c_str()) != 0) status = 1;
    if (status != 0) std::remove(temporary.c_str());
    return status;
}
