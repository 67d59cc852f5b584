#pragma once
// One line of a list file of external sections: number, separator, title,
// separator, page count.  The separator is the line's first tab, else its
// first comma, else its first blank; the line is cut at the first and the
// last occurrence of it, so the title may hold the separator.

#include <string>
#include <string_view>

struct ListFileLine {
    enum class Form { NoSeparator, OneSeparator, Full };

    Form form = Form::NoSeparator;
    std::string number;     // trimmed of blanks
    std::string title;      // empty with one separator
    std::string pageCount;  // empty with one separator

    static ListFileLine parse(std::string_view line);
};
