/*
 * Turns each tree event into a piece of SGML and writes it to the shared output target at once, so
 * events must arrive in document order. Start and end tags both take their name from
 * elementName(), which keeps the pair matching. Between events only textLast_ is remembered: it
 * decides whether an end tag goes on a new line.
 */
#include "document/output/SgmlWriterSink.h"

#include <cctype>

#include "document/parser/SGMLParser.h"

namespace {

constexpr int kParentRef = 52;  // its events are not written at all

// Markup characters and the characters above 0x7F of a text go out as
// character references, so that the text reads back as it was.
void appendEscaped(std::string& out, char c) {
    // Unsigned, because a plain char above 0x7F may be negative and would then pass the test for
    // below 0x80.
    const auto b = static_cast<unsigned char>(c);
    if (c != '&' && c != '<' && c != '>' && b < 0x80) {
        out += c;
        return;
    }
    const EntityTable& entities = sgmlParser().entities();
    const int entry = entities.findTextChar(b);
    // A character with no entity goes out as it is rather than being lost.
    if (entry < 0) {
        out += c;
        return;
    }
    out += '&';
    out.append(entities.name(entry));
    out += ';';
}

}  // namespace

bool SgmlWriterSink::isInline(int tagNumber) {
    return (tagNumber >= 49 && tagNumber <= 52) || (tagNumber >= 57 && tagNumber <= 62) || tagNumber == 167 ||
           tagNumber == 168;
}

std::string SgmlWriterSink::elementName(int tagNumber) const {
    // These names bypass the table and keep their mixed case; only table names are lower-cased
    // below.
    switch (tagNumber) {
    case 32: return "APRVLDT";
    case 35: return "execution";
    case 39: return "SubPara";
    case 40: return "SpecNote";
    case 43: return "snsupport";
    default: break;
    }
    std::string name(tags_.tagName(tagNumber).substr(0, 8));
    // For a name of blanks alone, npos + 1 wraps to 0 and the whole name is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

int SgmlWriterSink::sgmlEvent(int event, int tagNumber, std::optional<std::string_view> name,
                              std::optional<std::string_view> value) {
    if (tagNumber == kParentRef) return 0;
    switch (event) {
    case kStartTag: {
        std::string tag;
        if (!isInline(tagNumber)) tag.append(OutputWriters::kLineEnd);
        tag += '<';
        tag += elementName(tagNumber);
        if (name) {
            tag += ' ';
            tag.append(*name);
            if (value) {
                tag += "=\"";
                // Attribute values are read back as written: only the
                // quote that would end the value is replaced.
                for (char c : *value) {
                    if (c == '"')
                        tag += "&quot;";
                    else
                        tag += c;
                }
                tag += '"';
            }
        }
        tag += '>';
        writers_.target().write(tag);
        textLast_ = false;
        break;
    }
    case kText: {
        std::string text;
        for (char c : name.value_or(std::string_view())) {
            const auto b = static_cast<unsigned char>(c);
            // For text events the name argument carries the text. Bytes 0xB6 vanish and 0xB7 turns
            // into a blank, so 'a', 0xB7, 'b', 0xB6 comes out as "a b".
            if (b == 0xB6) continue;
            appendEscaped(text, b == 0xB7 ? ' ' : c);
        }
        writers_.target().write(text);
        textLast_ = true;
        break;
    }
    case kEndTag: {
        const std::string element = elementName(tagNumber);
        std::string key = element;
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The lookup expects upper case padded to eight: "SubPara" is asked for as "SUBPARA" plus
        // one blank.
        if (key.size() < 8) key.resize(8, ' ');
        if (tags_.isEmptyElement(key)) break;
        std::string tag;
        // Right after text the tag follows directly, as a line end here would add to that text.
        if (!textLast_) tag.append(OutputWriters::kLineEnd);
        tag += "</";
        tag += element;
        tag += '>';
        writers_.target().write(tag);
        textLast_ = false;
        break;
    }
    default:
        break;
    }
    return 0;
}
