#include "document/FormatRenderedStandard.h"

#include "document/LineBuffer.h"
#include "document/RenderApart.h"
#include "document/StandardPrefix.h"
#include "text/FormatStandardNumber.h"

int standardOrganisationIndex(std::string_view organisation) {
    if (organisation.empty()) return kStandardPrefixCount + 1;  // no body is empty
    for (int row = 1; row <= kStandardPrefixCount; ++row) {
        const char* body = standardPrefix(row).body;
        // The first letter before the whole name: most rows differ there.
        if (body[0] == organisation[0] && organisation == body) return row;
    }
    return kStandardPrefixCount + 1;
}

int formatRenderedStandard(std::string& text, const LineBuffer& rendered, std::string_view organisation) {
    if (rendered.used < 1 || rendered.used > kMaxStandardNumberLength) return 0;
    const std::string chars = renderedChars(rendered);
    return FormatStandardNumber(text, chars, static_cast<int>(chars.size()), standardOrganisationIndex(organisation));
}
