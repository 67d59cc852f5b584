/*
 * Puts link markup around the standard designations recorded in a paragraph and moves the
 * attribute marks along with the text. It reads standardOccurrences, so the compile pass must have
 * run over the same list first. emitParagraph works on copies of text and marks, takes the new
 * form from FormatStandardNumber and its marks from marksFor, and writes both back at the end. The
 * recorded columns are not updated and go on describing the earlier text, so they serve for one
 * run only.
 */
#include "text/references/HyperlinkMetaDataReferences.h"

#include <vector>

#include "common/StdNoItemInstance.h"
#include "document/formatter/FormatStandardNumber.h"
#include "text/lineform/JoinedText.h"
#include "text/lineform/KVTLine.h"

namespace {

constexpr char kHardBlank = static_cast<char>(0xB0);

// Line and offset of a 0-based position of a joined text.
struct Place {
    std::size_t line = 0;
    std::size_t offset = 0;
};

Place placeOf(const std::string& joined, std::size_t pos) {
    Place p;
    std::size_t lineStart = 0;
    for (std::size_t b = joined.find(DocMeta::kBreak); b != std::string::npos && b < pos;
         b = joined.find(DocMeta::kBreak, b + DocMeta::kBreak.size())) {
        ++p.line;
        lineStart = b + DocMeta::kBreak.size();
    }
    p.offset = pos - lineStart;
    return p;
}

// Changes a line's marks only where the line has marks to move.
void insertBlanks(std::vector<std::string>& marks, Place at, std::size_t n) {
    if (at.line < marks.size() && marks[at.line].size() > at.offset) marks[at.line].insert(at.offset, n, ' ');
}

}  // namespace

HyperlinkMetaDataReferences::HyperlinkMetaDataReferences(MyMetaList* list, CListStdNoElement* standards,
                                                         CMapStringToStandardNo* map)
    : MetaDataReferencePass(list), standardNumberList(standards), standardNumberMap(map) {}

// Walks both strings together and yields one mark per byte of `formatted`. With _ for a hard
// blank, "AB C150" with marks "   ++++" formatted as "AB_C_150" gives "   +++++": the added blank
// lies between two equal marks and takes theirs. Were only the digits marked, it would get a
// blank.
std::string HyperlinkMetaDataReferences::marksFor(const std::string& source, const std::string& formatted,
                                                  const std::string& marks) {
    auto mark = [&](std::size_t i) { return i < marks.size() ? marks[i] : ' '; };
    std::string out;
    std::size_t i = 0;
    for (std::size_t j = 0; j < formatted.size();) {
        if (i < source.size() && (formatted[j] == source[i] || (source[i] == ' ' && formatted[j] == kHardBlank))) {
            out += mark(i++);
            ++j;
        } else if (formatted[j] == kHardBlank) {
            out += (i > 0 && mark(i - 1) == mark(i)) ? mark(i) : ' ';
            ++j;
        } else if (i < source.size()) {
            ++i;  // left out of the formatted text
        } else {
            out += ' ';
            ++j;
        }
    }
    return out;
}

void HyperlinkMetaDataReferences::emitParagraph(int /*raw*/, int /*flag*/) {
    if (!current_ || !current_->standardOccurrences || current_->standardOccurrences->empty()) return;
    DocMeta& paragraph = *current_;
    std::string text = paragraph.text;
    std::vector<std::string> marks = splitJoined(paragraph.attribute);
    const SRItemInstanceList& occurrences = *paragraph.standardOccurrences;
    // From last to first, so that the growth of the text leaves the columns of earlier
    // designations valid.
    for (std::size_t n = occurrences.size(); n-- > 0;) {
        const SRItemInstance* item = occurrences.at(n);
        if (item->instanceKind() != SRItemInstance::kStandardNumber) continue;
        const auto& o = static_cast<const StdNoItemInstance&>(*item);
        if (o.column < 1 || o.length < 1) continue;
        const std::size_t c = static_cast<std::size_t>(o.column - 1);
        if (c + static_cast<std::size_t>(o.length) > text.size()) continue;
        const std::string source = text.substr(c, static_cast<std::size_t>(o.length));
        std::string formatted;
        // One too long for the formatter is linked as it stands.
        if (!FormatStandardNumber(formatted, source, o.length, o.organisation)) formatted = source;

        // The marks: the designation's own moved over its formatted form,
        // blanks under the link markup.  A designation may run over a line
        // join; each of its lines is done on its own.
        const std::vector<std::string> sourceLines = splitJoined(source);
        const std::vector<std::string> formattedLines = splitJoined(formatted);
        const Place start = placeOf(text, c);
        // Lines are paired by index, which needs equal counts on both sides.
        if (sourceLines.size() == formattedLines.size()) {
            for (std::size_t k = 0; k < sourceLines.size(); ++k) {
                const std::size_t line = start.line + k;
                const std::size_t offset = k == 0 ? start.offset : 0;
                if (line >= marks.size() || marks[line].size() <= offset) continue;
                std::string& m = marks[line];
                // Shorter than the source line when the marks end early, which is why under.size()
                // bytes are replaced.
                const std::string under = m.substr(offset, sourceLines[k].size());
                m.replace(offset, under.size(), marksFor(sourceLines[k], formattedLines[k], under));
            }
        }
        const Place end{start.line + formattedLines.size() - 1,
                        (formattedLines.size() == 1 ? start.offset : 0) + formattedLines.back().size()};
        // The end goes first: blanks put in at the start would shift it when both lie on one line.
        insertBlanks(marks, end, kLinkClose.size());
        insertBlanks(marks, start, kLinkOpen.size());

        text = text.substr(0, c) + std::string(kLinkOpen) + formatted + std::string(kLinkClose) +
               text.substr(c + static_cast<std::size_t>(o.length));
    }
    for (std::string& m : marks) m = KVTLine::trimBlanks(m);
    paragraph.text = KVTLine::trimBlanks(text);
    paragraph.attribute = KVTLine::trimBlanks(joinPieces(marks));
}
