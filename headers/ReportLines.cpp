/*
 * Collects report entries in memory and hands them to the text viewer as plain lines. The title
 * block has to come first, because it is skipped once any entry exists. Entries may contain line
 * feeds, which stay in place until show splits them.
 */
#include "headers/ReportLines.h"

#include "headers/OperationTexts.h"
#include "store/ProcessHelpers.h"

namespace {

// Pads on the left only: a 19-character text gets (79 - 19) / 2 = 30 blanks, and one of 79 or more
// gets none.
std::string centred(const std::string& text) {
    const int pad = static_cast<int>(text.size()) >= ReportLines::kWidth
                        ? 0
                        : (ReportLines::kWidth - static_cast<int>(text.size())) / 2;
    return std::string(static_cast<std::size_t>(pad), ' ') + text;
}

}  // namespace

std::string ReportLines::longDateTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[128];
    // The long date of "%#c": weekday, month name, day without a leading
    // zero, year; then the time.
    std::strftime(buffer, sizeof buffer, "%A, %B %d, %Y %H:%M:%S", &local);
    std::string out = buffer;
    const std::size_t comma = out.find(", ");
    if (comma != std::string::npos) {
        // The first comma ends the weekday, so the next blank after the month name precedes the
        // day: "Monday, March 04, 2024" becomes "Monday, March 4, 2024".
        const std::size_t day = out.find(' ', comma + 2);
        if (day != std::string::npos && out.size() > day + 1 && out[day + 1] == '0') out.erase(day + 1, 1);
    }
    return out;
}

void ReportLines::addReportTitle(int titleId, int dateId, const std::string& projectTitle) {
    if (!lines.empty()) return;
    lines.emplace_back();
    const std::string title = replacePlaceholder(operationText(titleId), "%1", projectTitle);
    lines.push_back(centred(title));
    // As long as the title with its project name filled in, so both get the same padding and line
    // up.
    lines.push_back(centred(std::string(title.size(), '_')));
    lines.emplace_back();
    lines.push_back(
        centred(replacePlaceholder(operationText(dateId), "%1", longDateTime(now ? now : std::time(nullptr)))));
    addReportSeparator();
}

// The leading line feed becomes an empty line above the dashes when the report is shown.
void ReportLines::addReportSeparator() { lines.push_back("\n" + std::string(kWidth, '-')); }

void ReportLines::addReportLine(const std::string& text) {
    if (!text.empty()) lines.push_back(text);
    addReportSeparator();
}

int ReportLines::show(const std::string& name) const {
    // Entries may hold line feeds: each becomes a line of the file.
    StringList fileLines;
    for (const std::string& entry : lines) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t lf = entry.find('\n', start);
            // An empty entry still yields one empty line, and a trailing line feed yields an extra
            // one.
            fileLines.push_back(entry.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
            if (lf == std::string::npos) break;
            start = lf + 1;
        }
    }
    return showLinesInNotepad(fileLines, name);
}
