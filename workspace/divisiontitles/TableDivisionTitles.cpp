#include "workspace/divisiontitles/TableDivisionTitles.h"

#include "headers/DivisionTitleTable.h"

void TableDivisionTitles::loadLanguage(int language) {
    // A failed read has already warned once; headings then show numbers.
    loaded_ = table_.load(language) == 0;
}

void TableDivisionTitles::setCatalogue(int year) {
    // Catalog 1 holds the 1995 divisions, catalog 2 those of 2004.
    table_.currentCatalog = year == 1995 ? 0 : 1;
}

std::string TableDivisionTitles::title(std::string_view division) {
    std::string text = loaded_ ? table_.getTitle(division) : std::string();
    return text.empty() ? std::string(division) : text;
}
