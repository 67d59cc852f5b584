#pragma once
// The text reports of the project-wide operations (cross-reference report,
// renumbering report): a list of entries, each written as one or more lines
// of at most 79 characters' intent, with a centred title block and
// separator lines.

#include <ctime>
#include <string>
#include <vector>

class ReportLines {
public:
    static constexpr int kWidth = 79;

    // Adds the title block (an empty line, the title centred and underlined,
    // an empty line, the centred date line, a separator) only while the
    // report is empty. titleId's "%1" is the project title, dateId's the
    // local date and time.
    void addReportTitle(int titleId, int dateId, const std::string& projectTitle);
    // "\n" and 79 '-'.
    void addReportSeparator();
    // The text when not empty, then a separator.
    void addReportLine(const std::string& text);
    void add(std::string entry) { lines.push_back(std::move(entry)); }

    // Shows the report in the text viewer under the name; the file is made
    // in the private temporary folder and removed afterwards.
    int show(const std::string& name) const;

    // The date text of the title block ("%#c" of the local time).
    static std::string longDateTime(std::time_t when);
    std::time_t now = 0;  // 0: the current time

    std::vector<std::string> lines;
};
