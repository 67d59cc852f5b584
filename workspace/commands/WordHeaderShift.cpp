/*
 * Makes room for a wide section number by editing the caller's header columns in place.
 */
#include "workspace/commands/WordHeaderShift.h"

#include <algorithm>

#include "common/HeaderLayout.h"

int shiftWordHeaderForNumber(HeaderLayout& layout, int numberWidth) {
    if (layout.layoutType > HeaderLayout::LayoutKVT) return 0;
    HeaderItem& number = layout.item(HeaderLayout::ItemSNum);
    // A 10-column number item allows 18, so a number of 21 moves 3 columns.
    const int allowed = number.columns() + 8;
    const int missing = numberWidth - allowed;
    if (missing <= 0) return 0;
    HeaderItem& title = layout.item(HeaderLayout::ItemS);
    // A title narrower than the shift keeps its end; the others still move.
    if (title.columns() >= missing) title.lastColumn = static_cast<std::uint8_t>(title.lastColumn - missing);
    for (int k : {HeaderLayout::ItemSNum, HeaderLayout::ItemPg, HeaderLayout::ItemDt}) {
        HeaderItem& item = layout.item(k);
        item.firstColumn = static_cast<std::uint8_t>(std::max(1, item.firstColumn - missing));
    }
    return missing;
}
