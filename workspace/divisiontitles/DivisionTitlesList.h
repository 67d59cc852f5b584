#pragma once
// What the division-titles window shows and does, without a window: the
// divisions of one catalog with both titles, the selected row, and the
// correction of a row's titles written back to "DivnTitl.mdb".

#include <functional>
#include <string>
#include <vector>

#include "headers/DivisionTitleSet.h"

// The texts of the title dialog (Windows-1252).
struct DivisionTitleEdit {
    std::string division;
    std::string english;
    std::string french;
};

class DivisionTitlesList {
public:
    // Shows the dialog filled with the row's texts; false on Cancel.
    using EditPrompt = std::function<bool(DivisionTitleEdit&)>;

    explicit DivisionTitlesList(std::string databasePath) : set_(std::move(databasePath)) {}

    // The rows of catalog 1 or 2, row `select` (counted from 1) selected.
    // 0, or the database's result (the list is then empty).
    int fill(int catalog, int select = 1);
    int catalog() const { return catalog_; }
    const std::vector<DivisionTitleSet::Row>& rows() const { return rows_; }
    // Index of the selected row, -1 none.
    int selected() const { return selected_; }
    void select(int index) { selected_ = index >= 0 && index < static_cast<int>(rows_.size()) ? index : -1; }

    // Corrects the selected row's titles through the dialog: only a title
    // that changed is written, then the list is filled again with the same
    // row selected.  1 written, 0 nothing to do (no row, Cancel, no
    // change), or the database's result.
    int editSelected(const EditPrompt& prompt);

    // Texts of the interface language.
    static std::string columnTitle(int column);
    static std::string windowTitle();

private:
    DivisionTitleSet set_;
    std::vector<DivisionTitleSet::Row> rows_;
    int catalog_ = 2;
    int selected_ = -1;
};
