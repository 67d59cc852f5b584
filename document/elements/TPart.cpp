/*
 * Builds a table part from the parser's tokens: a row start tag becomes a child whose counts are
 * added to the part, a column specification is constructed and dropped, and another tag is logged.
 * One NaturalWidths object passes by reference to the rows, so widths accumulate across them.
 */
#include "document/elements/TPart.h"

#include "common/FormatText.h"
#include "document/elements/CalsAttributes.h"
#include "document/elements/ColSpec.h"
#include "document/elements/TRow.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/OutputWriters.h"
#include "document/parser/SGMLParser.h"

TPart::TPart(int tagNumber, Tag* parent, NaturalWidths& widths) : Tag(tagNumber, parent, false, BaseOnly{}) {
    partKind_ = tagNumber == tagnum::kThead ? kHead : tagNumber == tagnum::kTfoot ? kFoot : kBody;
    verticalAlignment_ = partKind_ == kHead ? 2 : 0;
    std::string_view attrName;
    std::string_view value;
    if (cals::attributeAt(attributes_, 1, attrName, value) > 0 && cals::nameIs(attrName, "VALIGN")) {
        // A value other than TOP or MIDDLE gives 2. Without VALIGN as the first attribute, a head
        // keeps 2 and a body or foot 0.
        verticalAlignment_ = cals::nameIs(value, "TOP") ? 0 : cals::nameIs(value, "MIDDLE") ? 1 : 2;
    }

    readChildrenWith([&](int number) -> int {
        if (number == tagnum::kRow) {
            auto row = std::make_unique<TRow>(number, enclosingPara_, widths);
            Tag* kept = row.get();
            appendChild(std::move(row));
            addChildCounts(kept);
            return 1;
        }
        if (number == tagnum::kColspec) {
            ColSpec discarded(number);
            return 0;
        }
        outputWriters().logLine(formatText("TPart::TPart - Unexpected child tag %d", number));
        return 0;
    });
}

void TPart::writeSgmlTo(OutputCallback& cb, bool) { cals::writeElement(*this, cb); }
