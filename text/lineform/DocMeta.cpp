/*
 * Builds, copies and extends one element of a parsed section. The kind index is derived from the
 * type, so the constructor and setType set both together, while addLine grows two parallel
 * strings.
 */
#include "text/lineform/DocMeta.h"

DocMeta::DocMeta(int type_, int parseMode_, std::string label_, std::string labelAttribute_)
    : kindIndex(kindIndexOf(type_)),
      type(type_),
      parseMode(parseMode_),
      label(std::move(label_)),
      labelAttribute(std::move(labelAttribute_)) {}

int DocMeta::kindIndexOf(int type) {
    // Type -1 gives 26 (Note) and -11 gives 16 (Title); 0 and values below -24, such as -26, end
    // up as Other.
    if (type >= -24 && type <= -1) return 27 + type;
    if (type >= 1) return ElementKind::Paragraph;
    return ElementKind::Other;
}

void DocMeta::setType(int newType) {
    type = newType;
    kindIndex = kindIndexOf(newType);
}

void DocMeta::copyFrom(const DocMeta& other) {
    // Without this test a self-copy would drop the element's own occurrence lists.
    if (this == &other) return;
    kindIndex = other.kindIndex;
    type = other.type;
    parseMode = other.parseMode;
    matchState = other.matchState;
    headingGap = other.headingGap;
    matchedPosition = other.matchedPosition;
    partner = other.partner;
    referenceOccurrences.reset();
    standardOccurrences.reset();
    label = other.label;
    labelAttribute = other.labelAttribute;
    text = other.text;
    attribute = other.attribute;
}

void DocMeta::addLine(std::string_view lineText, std::string_view marks) {
    auto trimmed = [](std::string_view s) {
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        return s;
    };
    // The break goes in even when the line is empty, so text and attribute gain one piece each and
    // stay in step.
    text += kBreak;
    text += trimmed(lineText);
    attribute += kBreak;
    attribute += trimmed(marks);
}
