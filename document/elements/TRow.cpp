/*
 * Reads a row's entries from the parser and widens the group's shared NaturalWidths as it goes. An
 * entry is built first, then its width in both languages is compared with the slot of its
 * position, and after the last one the entry count is merged in.
 */
#include "document/elements/TRow.h"

#include <algorithm>

#include "common/FormatText.h"
#include "document/elements/CalsAttributes.h"
#include "document/elements/TEntry.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/OutputWriters.h"
#include "document/parser/SGMLParser.h"

TRow::TRow(int tagNumber, Tag* parent, NaturalWidths& widths) : Tag(tagNumber, parent, false, BaseOnly{}) {
    std::string_view attrName;
    std::string_view value;
    if (cals::attributeAt(attributes_, 1, attrName, value) > 0 && cals::nameIs(attrName, "ROWSEP"))
        rowSeparator_ = cals::integer(value);

    int entries = 0;
    bool warned = false;
    readChildrenWith([&](int number) -> int {
        if (number != tagnum::kEntry) {
            outputWriters().logLine(formatText("TRow::TRow - Unexpected child tag %d", number));
            return 0;
        }
        auto entry = std::make_unique<TEntry>(number, enclosingPara_);
        // Counted before the width lookup, so the first entry asks for slot 1.
        ++entries;
        // Natural widths are kept for 49 positions; later entries still
        // belong to the row.
        for (int language = 0; language < 2; ++language) {
            if (int* slot = widths.slot(language, entries)) {
                *slot = std::max(*slot, entry->entryWidth(language));
            } else if (!warned) {
                outputWriters().logLine(formatText(
                    "WARNING: TRow::TRow - More than %d entries in a row, widths of entry %d on not kept.",
                    NaturalWidths::kColumns, entries));
                warned = true;
            }
        }
        Tag* kept = entry.get();
        appendChild(std::move(entry));
        addChildCounts(kept);
        return 1;
    });
    // values[0] keeps the highest entry count: a row of 3 after one of 5 leaves 5. The cap keeps
    // it within the columns that have widths.
    widths.values[0] = std::max(widths.values[0], std::min(entries, NaturalWidths::kColumns));
}

void TRow::writeSgmlTo(OutputCallback& cb, bool) { cals::writeElement(*this, cb); }
