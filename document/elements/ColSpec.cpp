#include "document/elements/ColSpec.h"

#include "common/FormatText.h"
#include "document/elements/CalsAttributes.h"
#include "document/output/OutputWriters.h"
#include "document/parser/SGMLParser.h"

namespace {

void logLine(const std::string& line) { outputWriters().logLine(line); }

// "72pt", "3*", or a bare number that has no unit.
void decodeWidth(ColumnRecord& r, std::string_view value) {
    r.width = cals::integer(value);
    const std::size_t n = value.size();
    if (n > 2 && cals::nameIs(value.substr(n - 2), "PT")) {
        r.unit = ColumnRecord::kPoints;
    } else if (n >= 2 && value.back() == '*') {
        r.unit = ColumnRecord::kProportional;
    } else {
        r.unit = ColumnRecord::kNoUnit;
        logLine("WARNING: ColSpec::ColSpec - Problem decoding attribute 'colwidth'");
    }
}

}  // namespace

ColSpec::ColSpec(int tagNumber) : Tag(tagNumber, nullptr, false, BaseOnly{}) {
    std::string_view attrName;
    std::string_view value;
    for (int i = 1; i <= attributeCount(); ++i) {
        cals::attributeAt(attributes_, i, attrName, value);
        if (cals::nameStarts(attrName, "COLNU")) {
            record_.number = cals::integer(value);
            record_.flags |= ColumnRecord::kColNum;
        } else if (cals::nameStarts(attrName, "COLNA")) {
            record_.name = cals::name(value);
            record_.flags |= ColumnRecord::kColName;
        } else if (cals::nameStarts(attrName, "ALIGN")) {
            record_.alignment = cals::alignment(value, record_.alignment);
            record_.flags |= ColumnRecord::kAlign;
        } else if (cals::nameStarts(attrName, "CHARO")) {
            record_.characterOffset = cals::integer(value);
            record_.flags |= ColumnRecord::kCharOff;
            logLine("WARNING: ColSpec::ColSpec - Decoded new attribute 'charoff'");
        } else if (cals::nameIs(attrName, "CHAR")) {
            record_.alignmentCharacter = cals::integer(value);
            record_.flags |= ColumnRecord::kChar;
            logLine("WARNING: ColSpec::ColSpec - Decoded new attribute 'char'");
        } else if (cals::nameStarts(attrName, "COLWI")) {
            decodeWidth(record_, value);
            record_.flags |= ColumnRecord::kColWidth;
        } else if (cals::nameStarts(attrName, "COLSE")) {
            record_.columnSeparator = cals::integer(value);
            record_.flags |= ColumnRecord::kColSep;
        } else if (cals::nameStarts(attrName, "ROWSE")) {
            record_.rowSeparator = cals::integer(value);
            record_.flags |= ColumnRecord::kRowSep;
        } else {
            logLine(formatText("SEVR: ColSpec::ColSpec - Unknown attribute '%s'!", std::string(attrName).c_str()));
        }
    }
    cals::readEmptyElementEnd("ColSpec::ColSpec");
}

void ColSpec::writeSgmlTo(OutputCallback& cb, bool) { cals::writeElement(*this, cb); }
