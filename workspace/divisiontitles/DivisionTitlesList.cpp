/*
 * Reads one catalog's division rows, keeps one selected, and writes corrected titles back through
 * the set. A fill comes first, since editing needs a selected row and ends by filling again.
 */
#include "workspace/divisiontitles/DivisionTitlesList.h"

#include <optional>

#include "platform/MessageTexts.h"

int DivisionTitlesList::fill(int catalog, int select) {
    catalog_ = catalog;
    const int result = set_.readCatalog(catalog, rows_);
    // Comes after the read because the index is checked against the new rows: row 3 becomes index
    // 2, or -1 when only two rows came.
    this->select(select - 1);
    return result;
}

int DivisionTitlesList::editSelected(const EditPrompt& prompt) {
    if (selected_ < 0) return 0;
    const DivisionTitleSet::Row row = rows_[static_cast<std::size_t>(selected_)];
    DivisionTitleEdit edit{row.division, row.englishTitle, row.frenchTitle};
    if (!prompt(edit)) return 0;
    // Unset means unchanged; a title the user cleared still counts as a change.
    std::optional<std::string> english, french;
    if (edit.english != row.englishTitle) english = edit.english;
    if (edit.french != row.frenchTitle) french = edit.french;
    if (!english && !french) return 0;
    // The row is found by its row id, whatever the rows around it do.
    const int result = set_.updateTitles(row.rowId, english, french);
    const int row1 = selected_ + 1;
    const int refilled = fill(catalog_, row1);
    // A failed write outranks the refill's result.
    if (result != 0) return result;
    return refilled != 0 ? refilled : 1;
}

std::string DivisionTitlesList::columnTitle(int column) {
    static const char* const kKeys[] = {"divn.division", "divn.english", "divn.french"};
    static const char* const kEnglish[] = {"Division", "English Title", "French Title"};
    if (column < 0 || column > 2) return {};
    return namedText(kKeys[column], kEnglish[column]);
}

std::string DivisionTitlesList::windowTitle() { return namedText("divn.title", "Division Titles"); }
