#pragma once
// The cross-reference table of 1995 to 2004 section numbers: table Xref of
// "SectXref.mdb", opened read-only and searched by equality on its index
// MF_1995 (the key compares without regard to letter case).  Titles are
// Windows-1252.

#include <cstdint>
#include <string>
#include <string_view>

#include "headers/SqliteDatabase.h"

class SectionXrefTable {
public:
    static constexpr std::string_view kIndex = "MF_1995";

    // What a found row gives, in the language asked for.
    struct Record {
        std::string number1995;
        std::string number2004;
        std::string title1995;
        std::string title2004;
        std::int32_t changeFlag = 0;  // -1 the title changed, 0 not
    };

    explicit SectionXrefTable(std::string databasePath);

    // 0 when open with at least one record; rc::XREF_TABLE_EMPTY (closed
    // again) when the table holds none; rc::DATABASE_FAILED after a warning
    // box when the file is missing, locked or damaged.
    int openXrefTable();
    bool isOpen() const { return db_.isOpen(); }

    // language 0 English, 1 French (its low byte). 1 found (record filled),
    // 0 not found (record untouched), rc::DATABASE_FAILED after a warning
    // box. Only the index "MF_1995" exists; another name finds nothing.
    int seekXrefRecord(int language, std::string_view indexName, std::string_view key, Record& record);

    void closeRecordset() { db_.close(); }

    const std::string& lastError() const { return db_.lastError(); }

private:
    int fail();

    std::string path_;
    SqliteDatabase db_;
};
