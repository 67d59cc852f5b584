/*
 * Cuts a list-file line into number, title and page count, each trimmed of blanks and tabs.
 */
#include "workspace/dialogs/ListFileLine.h"

namespace {

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

ListFileLine ListFileLine::parse(std::string_view line) {
    ListFileLine out;
    char separator = 0;
    // The order of the candidates decides, not their place in the line: "012345, Front doors, 3"
    // is cut at its commas although it also holds blanks, giving "012345", "Front doors" and "3".
    for (char candidate : {'\t', ',', ' '})
        if (line.find(candidate) != std::string_view::npos) {
            separator = candidate;
            break;
        }
    if (separator == 0) {
        out.number = trimmed(line);
        return out;
    }
    const std::size_t first = line.find(separator);
    const std::size_t last = line.rfind(separator);
    out.number = trimmed(line.substr(0, first));
    // With a single separator the title length last - first - 1 would wrap around, so this case
    // must return first.
    if (first == last) {
        out.form = Form::OneSeparator;
        return out;
    }
    out.form = Form::Full;
    out.title = trimmed(line.substr(first + 1, last - first - 1));
    out.pageCount = trimmed(line.substr(last + 1));
    return out;
}
