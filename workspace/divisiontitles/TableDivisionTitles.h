#pragma once
// Division headings of the project list titled from the program's
// division-titles table ("DivnTitl.mdb").

#include "workspace/divisiontitles/DivisionTitleSource.h"

class DivisionTitleTable;

class TableDivisionTitles : public DivisionTitleSource {
public:
    explicit TableDivisionTitles(DivisionTitleTable& table) : table_(table) {}

    void loadLanguage(int language) override;
    void setCatalogue(int year) override;
    std::string title(std::string_view division) override;

private:
    DivisionTitleTable& table_;
    bool loaded_ = false;
};
