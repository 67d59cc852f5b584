#pragma once
// Where the list's division heading rows get their titles.  The titles
// table plugs in here; without it a heading shows its division number.

#include <string>
#include <string_view>

class DivisionTitleSource {
public:
    virtual ~DivisionTitleSource() = default;
    // Language of the project (0 English, 1 French).
    virtual void loadLanguage(int language) { (void)language; }
    // 1995 or 2004 catalogue.
    virtual void setCatalogue(int year) { (void)year; }
    // Title of a division given by two characters ("03", "PB"); empty when
    // unknown.
    virtual std::string title(std::string_view division) { return std::string(division); }
};
