#include "document/elements/CalsAttributes.h"

#include <algorithm>

#include "common/FormatText.h"
#include "document/elements/Tag.h"
#include "document/output/OutputCallback.h"
#include "document/output/OutputWriters.h"
#include "document/parser/SGMLParser.h"

namespace cals {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int attributeAt(std::span<const AttributePair> index, int i, std::string_view& name, std::string_view& value) {
    // As getAttributeText, without copying the name.
    name = {};
    value = {};
    if (i < 1 || static_cast<std::size_t>(i) > index.size()) return 0;
    const AttributePair& pair = index[static_cast<std::size_t>(i - 1)];
    const StringPools& pools = sgmlParser().pools();
    name = pools.name(pair.name);
    if (pair.value < 1) return 0;
    value = pools.value(pair.value);
    return static_cast<int>(value.size());
}

bool nameIs(std::string_view name, std::string_view upperName) {
    if (name.size() != upperName.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (upper(name[i]) != upperName[i]) return false;
    return true;
}

bool nameStarts(std::string_view name, std::string_view upperFive) {
    if (name.size() < upperFive.size()) return false;
    return nameIs(name.substr(0, upperFive.size()), upperFive);
}

int integer(std::string_view value) {
    int n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') break;
        // Absurd values stop at 999999: sums of sixteen widths stay far
        // from overflowing.
        if (n < kMaxInteger / 10) n = n * 10 + (c - '0');
    }
    return n;
}

int alignment(std::string_view value, int current) {
    if (value.empty()) return current;
    switch (upper(value[0])) {
    case 'C': return (value.size() > 1 && upper(value[1]) == 'E') ? 2 : 4;
    case 'J': return 3;
    case 'L': return 0;
    case 'R': return 1;
    default: return current;
    }
}

std::string name(std::string_view value) { return std::string(value.substr(0, std::min(value.size(), kMaxName))); }

const char* alignmentName(int value) {
    static const char* const kNames[] = {"Left", "Right", "Center", "Justify", "Char", "No"};
    return value >= 0 && value <= 5 ? kNames[value] : "No";
}

void readEmptyElementEnd(const char* who) {
    SGMLParser& parser = sgmlParser();
    int start = 0;
    int number = 0;
    if (parser.nextTag(start, number) && start)
        outputWriters().logLine(formatText("%s - Unexpected start tag %d", who, number));
    parser.clearText();
}

void writeStartTag(const Tag& element, OutputCallback& cb) {
    std::string list;
    std::string attrName;
    std::string value;
    for (int i = 1; i <= element.attributeCount(); ++i) {
        getAttribute(i, element.attributes(), attrName, value);
        if (attrName.empty()) continue;
        if (!list.empty()) list += ' ';
        list += attrName + "=\"" + value + "\"";
    }
    if (list.empty())
        cb.sgmlEvent(OutputCallback::kStartTag, element.tagNumber(), std::nullopt, std::nullopt);
    else
        cb.sgmlEvent(OutputCallback::kStartTag, element.tagNumber(), list, std::nullopt);
}

void writeElement(Tag& element, OutputCallback& cb) {
    writeStartTag(element, cb);
    element.writeSgmlBody(cb, true, nullptr);
    cb.sgmlEvent(OutputCallback::kEndTag, element.tagNumber(), std::nullopt, std::nullopt);
}

}  // namespace cals
