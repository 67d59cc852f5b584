/*
 * Turns the attributes of a spanspec tag into a SpanRecord. A single loop in the constructor
 * converts the attributes in turn, stores each value and raises the matching flag, so that a
 * default can be told from a value that was given. The table group copies the record for its
 * layout, while the element itself is kept and written back as SGML.
 */
#include "document/elements/SpanSpec.h"

#include "common/FormatText.h"
#include "document/elements/CalsAttributes.h"
#include "document/output/OutputWriters.h"
#include "document/parser/SGMLParser.h"

namespace {

void logLine(const std::string& line) { outputWriters().logLine(line); }

}  // namespace

SpanSpec::SpanSpec(int tagNumber) : Tag(tagNumber, nullptr, false, BaseOnly{}) {
    std::string attrName;
    std::string value;
    for (int i = 1; i <= attributeCount(); ++i) {
        getAttribute(i, attributes_, attrName, value);
        // Names are compared by their first letters, except CHAR, which has to match whole because
        // charoff begins with the same letters.
        if (cals::nameStarts(attrName, "NAMES")) {
            record_.startColumn = cals::name(value);
            record_.flags |= SpanRecord::kNameSt;
        } else if (cals::nameStarts(attrName, "NAMEE")) {
            record_.endColumn = cals::name(value);
            record_.flags |= SpanRecord::kNameEnd;
        } else if (cals::nameStarts(attrName, "SPANN")) {
            record_.name = cals::name(value);
            record_.flags |= SpanRecord::kSpanName;
        } else if (cals::nameStarts(attrName, "ALIGN")) {
            record_.alignment = cals::alignment(value, record_.alignment);
            record_.flags |= SpanRecord::kAlign;
        } else if (cals::nameStarts(attrName, "CHARO")) {
            record_.characterOffset = cals::integer(value);
            record_.flags |= SpanRecord::kCharOff;
            logLine("WARNING: SpanSpec::SpanSpec - Decoded new attribute 'charoff'");
        } else if (cals::nameIs(attrName, "CHAR")) {
            record_.alignmentCharacter = cals::integer(value);
            record_.flags |= SpanRecord::kChar;
            logLine("WARNING: SpanSpec::SpanSpec - Decoded new attribute 'char'");
        } else if (cals::nameStarts(attrName, "COLSE")) {
            record_.columnSeparator = cals::integer(value);
            record_.flags |= SpanRecord::kColSep;
        } else if (cals::nameStarts(attrName, "ROWSE")) {
            record_.rowSeparator = cals::integer(value);
            record_.flags |= SpanRecord::kRowSep;
        } else {
            // An unknown attribute raises no flag and changes no value; the loop goes on with the
            // next one.
            logLine(formatText("SEVR: SpanSpec::SpanSpec - Unknown attribute '%s'!", attrName.c_str()));
        }
    }
    // Comes after the loop, as a spanspec has no children to read between its attributes and its
    // end.
    cals::readEmptyElementEnd("SpanSpec::SpanSpec");
}

void SpanSpec::writeSgmlTo(OutputCallback& cb, bool) { cals::writeElement(*this, cb); }
