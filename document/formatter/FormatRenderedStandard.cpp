/*
 * Turns rendered cells back into plain characters and passes them to FormatStandardNumber with the
 * issuing body's table row. The overload taking a name only looks up the row first.
 */
#include "document/formatter/FormatRenderedStandard.h"

#include <algorithm>

#include "common/Cell.h"
#include "document/formatter/FormatStandardNumber.h"
#include "document/formatter/LineBuffer.h"
#include "document/formatter/StandardPrefix.h"

int standardOrganisationIndex(std::string_view organisation) {
    const int row = standardBodyRow(organisation);
    // Row 0 means not found; the index past the table makes FormatStandardNumber copy the
    // designation unchanged.
    return row != 0 ? row : kStandardPrefixCount + 1;
}

int formatRenderedStandard(std::string& text, const LineBuffer& rendered, std::string_view organisation) {
    return formatRenderedStandard(text, rendered, standardOrganisationIndex(organisation));
}

int formatRenderedStandard(std::string& text, const LineBuffer& rendered, int organisationIndex) {
    // Must come before unpacking, as it keeps the count within the stack array.
    if (rendered.used < 1 || rendered.used > kMaxStandardNumberLength) return 0;
    // At most 84 characters: read on the stack.
    char chars[kMaxStandardNumberLength];
    const int used = std::min(rendered.used, rendered.capacity());
    unpackCellChars(chars, rendered.cells.data(), used);
    return FormatStandardNumber(text, std::string_view(chars, static_cast<std::size_t>(used)), used,
                                organisationIndex);
}
