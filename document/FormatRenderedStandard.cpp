/*
 * Turns a rendered line into a standard number's text by handing its characters and the
 * organisation's index on for formatting.
 */
#include "document/FormatRenderedStandard.h"

#include "document/LineBuffer.h"
#include "document/RenderApart.h"
#include "document/StandardPrefix.h"
#include "text/FormatStandardNumber.h"

int standardOrganisationIndex(std::string_view organisation) {
    const int row = standardBodyRow(organisation);
    // Row 0 means not found and becomes the index one past the last prefix.
    return row != 0 ? row : kStandardPrefixCount + 1;
}

int formatRenderedStandard(std::string& text, const LineBuffer& rendered, std::string_view organisation) {
    // An empty or overlong line gives 0 and leaves `text` as it was.
    if (rendered.used < 1 || rendered.used > kMaxStandardNumberLength) return 0;
    const std::string chars = renderedChars(rendered);
    return FormatStandardNumber(text, chars, static_cast<int>(chars.size()), standardOrganisationIndex(organisation));
}
