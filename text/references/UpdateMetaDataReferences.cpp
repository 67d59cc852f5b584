#include "text/references/UpdateMetaDataReferences.h"

#include <algorithm>

#include "common/ANSI_OEM_Cnvrt.h"
#include "common/RefIDItemInstance.h"
#include "text/lineform/JoinedText.h"
#include "text/lineform/KVTLine.h"
#include "text/lineform/WordWrap.h"

namespace {

constexpr char kHardBlank = static_cast<char>(0xB0);

// Letters of Windows-1252 in one case for "any letter case" comparisons.
char foldAnsi(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
    return c;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (prefix.size() > s.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (foldAnsi(s[i]) != foldAnsi(prefix[i])) return false;
    return true;
}

std::string replaceBreaks(std::string s) {
    for (std::size_t p; (p = s.find(DocMeta::kBreak)) != std::string::npos;) s.replace(p, DocMeta::kBreak.size(), " ");
    return s;
}

std::string from(const std::string& s, std::size_t pos) { return pos < s.size() ? s.substr(pos) : std::string(); }

// The marks laid out like the text: every piece as long as the text's
// piece (cut or padded), the last one allowed to run on, so that a column
// of the text is the same column of the marks.
std::string alignedMarks(const std::string& text, const std::string& marks) {
    const std::vector<std::string> t = splitJoined(text);
    std::vector<std::string> a = splitJoined(marks);
    a.resize(t.size());
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (a[k].size() < t[k].size())
            a[k].append(t[k].size() - a[k].size(), ' ');
        else if (k + 1 < t.size())
            a[k].resize(t[k].size());
    }
    return joinPieces(a);
}

// A line that starts with a paragraph mark or a note keyword reads back as
// a paragraph of its own.
bool startsParagraph(const std::string& text, std::size_t at) {
    if (at + 1 < text.size() && text[at] == '.' && text[at + 1] >= '0' && text[at + 1] <= '9') return true;
    return KVTLine::isNoteKeyword(std::string_view(text).substr(at));
}

// The paragraph's lines as wrapTextSpans makes them, except that a line
// which would start with a paragraph mark ("of .5 mm") takes the last word
// of the line before it along.
std::vector<WrapSpan> paragraphLines(const std::string& text, int firstWidth, int nextWidth) {
    std::vector<WrapSpan> spans;
    std::size_t p = 0;
    while (p < text.size()) {
        if (spans.size() >= static_cast<std::size_t>(kMaxWrappedLines)) {
            spans.push_back({p, text.size() - p});
            break;
        }
        const int width = spans.empty() ? firstWidth : nextWidth;
        const std::vector<WrapSpan> one = wrapTextSpans(std::string_view(text).substr(p), width, width, 1);
        if (one.empty()) break;
        std::size_t length = one.front().length;
        std::size_t next = p + length;
        while (next < text.size() && text[next] == ' ') ++next;
        if (next < text.size() && startsParagraph(text, next)) {
            std::size_t end = p + length;
            while (end > p && text[end - 1] == ' ') --end;
            for (std::size_t j = end; j-- > p + 1;) {
                if (text[j] == ' ') {
                    length = j + 1 - p;
                    break;
                }
            }
        }
        spans.push_back({p, length});
        p += length;
        while (p < text.size() && text[p] == ' ') ++p;
    }
    return spans;
}

}  // namespace

UpdateMetaDataReferences::UpdateMetaDataReferences(MyMetaList* list, CListRefIDElement* references,
                                                   CMapStringToReferenceID* map)
    : MetaDataReferencePass(list),
      sectionReferenceList(references),
      sectionReferenceMap(map) {}

std::string UpdateMetaDataReferences::replacementNumber(const std::string& current, const std::string& newNumber) {
    if (newNumber.empty()) return current;
    if (newNumber.size() < 6) return newNumber;
    return newNumber.substr(0, 2) + kHardBlank + newNumber.substr(2, 2) + kHardBlank + newNumber.substr(4);
}

void UpdateMetaDataReferences::emitParagraph(int /*raw*/, int /*flag*/) {
    if (!current_ || !current_->referenceOccurrences || current_->referenceOccurrences->empty()) return;
    DocMeta& paragraph = *current_;
    std::string text = paragraph.text;
    std::string marks = alignedMarks(text, paragraph.attribute);
    const SRItemInstanceList& occurrences = *paragraph.referenceOccurrences;
    // Last to first, so that the columns of those still to come hold.
    for (std::size_t i = occurrences.size(); i-- > 0;) {
        const SRItemInstance* o = occurrences.at(i);
        if (o->instanceKind() == SRItemInstance::kSectionReference)
            rewrite(text, marks, static_cast<const RefIDItemInstance&>(*o));
    }
    rewrap(paragraph, text, marks);
}

void UpdateMetaDataReferences::rewrite(std::string& text, std::string& marks, const RefIDItemInstance& o) {
    if (!sectionReferenceMap || o.numberColumn < 1 || o.numberLength < 1) return;
    const std::size_t nc = static_cast<std::size_t>(o.numberColumn - 1);
    if (nc + static_cast<std::size_t>(o.numberLength) > text.size()) return;
    const std::string number = text.substr(nc, static_cast<std::size_t>(o.numberLength));
    std::string key = number;
    std::replace(key.begin(), key.end(), kHardBlank, ' ');
    RefIDElem* e = nullptr;
    if (!sectionReferenceMap->lookup(key, e)) return;
    const std::string r = replacementNumber(number, e->newNumber.str());

    // The title first: it stands after the number.
    if (!e->newTitle.empty() && o.titleColumn > 0 && o.titleLength > 0) {
        const std::size_t tc = static_cast<std::size_t>(o.titleColumn - 1);
        const std::string found = text.substr(std::min(tc, text.size()), static_cast<std::size_t>(o.titleLength));
        // The text is in code page 437, the element's titles in Windows-1252.
        const std::string shown = ANSI_OEM_Cnvrt::shared().toAnsiText(replaceBreaks(found));
        const std::string title = e->title.str();
        std::size_t tail = std::string::npos;
        if (shown.size() == title.size() && startsWithNoCase(shown, title)) {
            tail = tc + found.size();
        } else if (!title.empty() && startsWithNoCase(shown, title)) {
            // Each line join in the text is one blank of the title.
            std::size_t joins = 0;
            for (std::size_t p = text.find(DocMeta::kBreak, tc); p != std::string::npos;
                 p = text.find(DocMeta::kBreak, p + DocMeta::kBreak.size())) {
                if (p - tc - 3 * joins >= title.size()) break;
                ++joins;
            }
            tail = tc + title.size() + 3 * joins;
        }
        e->titleMatched = tail != std::string::npos ? 1 : 0;
        if (tail != std::string::npos) {
            const std::string newTitle = ANSI_OEM_Cnvrt::shared().toOemText(e->newTitle.view());
            text = text.substr(0, tc) + newTitle + from(text, tail);
            marks = marks.substr(0, tc) + std::string(newTitle.size(), ' ') + from(marks, tail);
            e->marks |= 2;
        }
    }
    if (number != r) {
        const std::size_t after = nc + number.size();
        text = text.substr(0, nc) + r + from(text, after);
        marks = marks.substr(0, nc) + std::string(r.size(), ' ') + from(marks, after);
        e->marks |= 1;
    }
}

void UpdateMetaDataReferences::rewrap(DocMeta& paragraph, const std::string& joinedText,
                                      const std::string& joinedMarks) const {
    // Line joins become blanks in both, at the same places.
    std::string text;
    std::string marks;
    for (std::size_t i = 0; i < joinedText.size();) {
        if (joinedText.compare(i, DocMeta::kBreak.size(), DocMeta::kBreak) == 0) {
            text += ' ';
            marks += ' ';
            i += DocMeta::kBreak.size();
            continue;
        }
        text += joinedText[i];
        marks += i < joinedMarks.size() ? joinedMarks[i] : ' ';
        ++i;
    }
    if (joinedMarks.size() > joinedText.size()) marks += joinedMarks.substr(joinedText.size());

    const int level = paragraph.type >= 1 && paragraph.type <= 10 ? paragraph.type : 1;
    const int indent = column(level);
    const int continuation = column(level == 1 ? 2 : level);
    const std::vector<WrapSpan> spans = paragraphLines(text, 67 - indent, 72 - continuation);
    std::vector<std::string> lines;
    std::vector<std::string> markLines;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const WrapSpan& s = spans[k];
        lines.push_back(KVTLine::trimBlanks(text.substr(s.start, s.length)));
        // The marks are cut where the text is; the last line keeps marks
        // that run past the text's end.
        const std::size_t n = k + 1 == spans.size() ? std::string::npos : s.length;
        markLines.push_back(KVTLine::trimBlanks(s.start < marks.size() ? marks.substr(s.start, n) : std::string()));
    }
    paragraph.text = KVTLine::trimBlanks(joinPieces(lines));
    paragraph.attribute = KVTLine::trimBlanks(joinPieces(markLines));
}
