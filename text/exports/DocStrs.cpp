/*
 * Builds an element's heading, a short label and a running text, from its output lines as they
 * arrive one by one. The kind fixed at construction picks the rule, and headingStarted tells the
 * first line from later ones. Lines must come in output order, since articles, paragraphs and PART
 * headings take their label from the first.
 */
#include "text/exports/DocStrs.h"

#include "text/lineform/DocMeta.h"
#include "text/lineform/SectionWords.h"

namespace {

std::size_t skipBlanks(std::string_view s, std::size_t pos) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    return pos;
}

}  // namespace

DocStrs::DocStrs(int type_, std::uint8_t language_, int /*blockSize*/)
    : kindIndex(DocMeta::kindIndexOf(type_)), language(language_), type(type_) {}

void DocStrs::collectHeading(std::string_view line) {
    const bool first = headingStarted == 0;
    switch (kindIndex) {
    case ElementKind::Article:
    case ElementKind::Paragraph: {
        std::size_t pos = 0;
        if (first) {
            if (kindIndex == ElementKind::Article && !line.empty() && line[0] == '<') {
                // A leading tag is copied into the text and the label read from what follows it;
                // without a closing bracket the line is read from its start.
                const std::size_t close = line.find('>');
                if (close != std::string_view::npos) {
                    headingText.append(line.substr(0, close + 1));
                    pos = skipBlanks(line, close + 1);
                }
            }
            std::string word;
            pos += firstWord(word, line.substr(pos));
            headingLabel = word.substr(0, kMaxLabel);
        } else {
            headingText += ' ';
        }
        pos = skipBlanks(line, pos);
        headingText.append(line.substr(pos));
        break;
    }
    case ElementKind::PartHeading:
        if (first) {
            std::string word;
            partNumberAfter(word, line, language != 0);
            headingLabel = word.substr(0, kMaxLabel);
            // The text keeps the whole first line, number included; later lines add nothing.
            headingText.assign(line);
        }
        break;
    case ElementKind::Note:
        headingLabel = "SPEC NOTE";
        if (!first) headingText += ' ';
        headingText.append(line.substr(skipBlanks(line, 0)));
        break;
    default:
        break;
    }
    headingStarted = 1;
}
