/*
 * Stores each record behind its own pointer, so returned references survive growth of the list.
 */
#include "headers/RenumberReport.h"

CListRefIDElement& RenumberReport::keep(std::unique_ptr<CListRefIDElement> record) {
    records_.push_back(std::move(record));
    return *records_.back();
}
