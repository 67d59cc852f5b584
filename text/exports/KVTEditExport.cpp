#include "text/exports/KVTEditExport.h"

#include <algorithm>

#include "common/FileHelpers.h"
#include "platform/ResultCodes.h"

namespace {

constexpr char kRulerCode = '\x03';

bool isAttributeLine(const std::string& line) {
    if (line.empty()) return false;
    const auto c = static_cast<std::uint8_t>(line[0]);
    return c >= 0x40 && c <= 0x7F;
}

bool holdsMark(const std::string& marks) { return marks.find_first_not_of(' ') != std::string::npos; }

// Marks as the reader will see them: NUL padding is no mark, trailing
// white space goes.
std::string cleanMarks(std::string marks) {
    std::replace(marks.begin(), marks.end(), '\0', ' ');
    return KVTLine::trimRight(marks);
}

// A line end or a NUL inside a line would end it early when read back
// (text a damaged section held): in text such bytes become hard spaces,
// which keep their column and count as characters; in marks, no mark.
std::string insideLine(std::string s, char with = static_cast<char>(DocExport::kHardSpace)) {
    std::replace(s.begin(), s.end(), '\n', with);
    std::replace(s.begin(), s.end(), '\0', with);
    return s;
}

std::string insideMarks(std::string s) { return insideLine(std::move(s), ' '); }

void padTo(std::string& s, std::size_t n) {
    if (s.size() < n) s.append(n - s.size(), ' ');
}

}  // namespace

KVTEditExport::KVTEditExport(MyMetaList* list) : DocExportMetaEmission(list && list->layout == 1 ? 1 : 0) {
    language = 0;
    reset(layoutFlag);
    buildTables();
    numberEdit.clearEditRange();
    titleEdit.clearEditRange();
    articleEdit.clearEditRange();
    numberedParagraphMode = 1;
    paragraphGroupingMode = 0;
    setMetaList(list, true);
}

int KVTEditExport::toSectionText(std::string& buffer) const {
    if (!output_) return rc::NO_STORED_TEXT;
    return linesToBuffer(buffer, 0, output_->toStringList());
}

void KVTEditExport::beginDocument() {
    pending_.reset();
    markPrefix_ = 0;
    titleLine_ = 0;
    titlePiece_ = 0;
    rawRuler_ = false;
}

// ---- records and lines ----

int KVTEditExport::writeLines(std::uint8_t format, const std::string& text, std::uint8_t code,
                              const std::string& marks) {
    std::string line(1, static_cast<char>(format));
    // The ruler is a record of bytes, blanks at its end included.
    line += rawRuler_ ? text : KVTLine::trimRight(insideLine(text));
    rawRuler_ = false;
    if (!DocExport::emitLine(line)) return 0;
    const std::string m = cleanMarks(insideMarks(marks));
    if (holdsMark(m)) DocExport::emitLine(std::string(1, static_cast<char>(code)) + m);
    return 1;
}

// The record's marks go on where its text ends so that each stays over
// its character (label, gap and text of a paragraph's first line).
void KVTEditExport::mergeIntoPending(const KVTDataLinePair& record) {
    if (holdsMark(record.marks)) padTo(pending_->marks, pending_->text.size());
    pending_->merge(record);
}

bool KVTEditExport::cursorHasLine() const {
    return sideHeadingCursor && output_ && *sideHeadingCursor != output_->end();
}

void KVTEditExport::stepCursor() {
    DEList::Position& pos = *sideHeadingCursor;
    ++pos;
    if (pos != output_->end() && isAttributeLine(*pos)) ++pos;
}

// Paragraph text beside a side heading goes into the heading's line at its
// level's column; its marks into the heading's attribute line, or a new
// one with the paragraph's own code.
void KVTEditExport::mergeBesideHeading() {
    const KVTDataLinePair& p = *pending_;
    DEList::Position& pos = *sideHeadingCursor;
    std::string line = *pos;
    padTo(line, column(p.format));
    line += insideLine(p.text);
    output_->replaceLine(pos, KVTLine::trimRight(line));
    ++pos;
    const std::string marks = cleanMarks(insideMarks(p.marks));
    const bool atAttribute = pos != output_->end() && isAttributeLine(*pos);
    if (holdsMark(marks)) {
        if (atAttribute) {
            std::string a = *pos;
            padTo(a, column(p.attributeCode - KVTDataLinePair::kNoIndentCode));
            a += marks;
            output_->replaceLine(pos, KVTLine::trimRight(a));
            ++pos;
        } else if (pos != output_->end()) {
            output_->insertBefore(pos, std::string(1, static_cast<char>(p.attributeCode)) + marks);
        } else {
            output_->addLine(std::string(1, static_cast<char>(p.attributeCode)) + marks);
        }
    } else if (atAttribute) {
        ++pos;
    }
}

int KVTEditExport::writeRecord(KVTDataLinePair& record) {
    if (suppressNextLine) {
        if (pending_) mergeIntoPending(record);
        suppressNextLine = 0;
        return 1;
    }
    if (!pending_) return writeLines(record.format, record.text, record.attributeCode, record.marks);
    mergeIntoPending(record);
    int written = 1;
    if (cursorHasLine())
        mergeBesideHeading();
    else
        written = writeLines(pending_->format, pending_->text, pending_->attributeCode, pending_->marks);
    pending_->clear();
    return written;
}

int KVTEditExport::writeLine(const std::string& line, const std::string& marks, KVTDataLinePair* record) {
    // The blanks after a paragraph mark stand before the marks' first
    // column and have none.
    std::string m = marks;
    const std::size_t prefix = std::min(markPrefix_, line.size());
    markPrefix_ = 0;
    if (holdsMark(cleanMarks(m))) m.insert(0, prefix, ' ');
    m = cleanMarks(std::move(m));

    KVTDataLinePair own;
    KVTDataLinePair& r = record ? *record : own;
    if (keepPlain_) {
        // Back to the plain line it was: indentation as blanks.
        keepPlain_ = false;
        if (r.format > 0) r.setText(std::string(static_cast<std::size_t>(column(r.format) - 1), ' ') + r.text);
        const int markLevel = r.attributeCode - KVTDataLinePair::kNoIndentCode;
        if (markLevel > 0 && holdsMark(r.marks))
            r.setMarks(std::string(static_cast<std::size_t>(column(markLevel) - 1), ' ') + r.marks);
        r.format = 0;
        r.attributeCode = KVTDataLinePair::kNoIndentCode;
    }
    if (r.text.empty()) {
        r.format = 0;
        r.setText(line);
        r.attributeCode = KVTDataLinePair::kNoIndentCode;
        r.setMarks(m);
    } else {
        if (holdsMark(m)) {
            padTo(r.marks, r.text.size());
            r.setMarks(r.marks + m);
        }
        r.setText(r.text + line);
    }
    return writeRecord(r);
}

int KVTEditExport::emitLine(const std::string& line) {
    if (line.size() == KVTDataLinePair::kRecordSize) {
        KVTDataLinePair record(line);
        return writeRecord(record);
    }
    return DocExport::emitLine(line);
}

void KVTEditExport::emitTextLine(std::string& output, std::string text, const std::string& marks,
                                 int /*hasAttribute*/) {
    KVTDataLinePair record;
    record.format = 0;
    record.attributeCode = KVTDataLinePair::kNoIndentCode;
    const std::string& ruler = metaList_ ? metaList_->rulerLine : std::string();
    if (titlePiece_ == 1 && !ruler.empty() && !text.empty() && text[0] == kRulerCode) {
        // The ruler as the text held it, without its line end.
        std::string raw = ruler.substr(1);
        if (!raw.empty() && raw.back() == '\n') raw.pop_back();
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        record.setText(raw);
        rawRuler_ = true;
    } else if (titlePiece_ > 1 && KVTLine::trimRight(insideLine(text)).empty()) {
        // An empty line would end the title block: an empty header row is
        // one hard space.
        record.setText("\xB0");
    } else {
        record.setText(text);
    }
    record.setMarks(marks);
    output = record.pack();
}

// ---- hooks ----

void KVTEditExport::beginParagraph(int type, int firstLine) {
    KVTDataLinePair record;
    if (type >= ElementType::FirstLevel && type <= ElementType::LastLevel) {
        // A level-1 paragraph's later lines stand at the level-2 column.
        const int format = type + (!firstLine && type == 1 ? 1 : 0);
        record.format = static_cast<std::uint8_t>(format);
        record.attributeCode = static_cast<std::uint8_t>(KVTDataLinePair::kNoIndentCode + format);
        writeRecord(record);
    } else if (type == ElementType::Unnumbered) {
        record.format = 1;
        record.attributeCode = KVTDataLinePair::kNoIndentCode + 1;
        writeRecord(record);
    } else if (type == ElementType::BlankLine || type == ElementType::Filler) {
        const bool step = cursorHasLine() &&
                          (type == ElementType::BlankLine ||
                           output_->lastAdded() != std::optional<DEList::Position>(std::prev(output_->end())));
        if (step) {
            stepCursor();
        } else {
            record.attributeCode = KVTDataLinePair::kNoIndentCode;
            writeRecord(record);
        }
    }
}

void KVTEditExport::openGroup(std::string& /*out*/, std::uint8_t group, int /*type*/) { pushGroup(group); }

std::uint8_t KVTEditExport::closeGroups(std::string& out, std::uint8_t group) {
    const std::uint8_t popped = popGroup();
    if (group == kNoGroup) {
        suppressNextLine = 0;
    } else {
        suppressNextLine = 1;
        switchAttributes(out, group, popped == kNoGroup ? 0 : popped, 0);
    }
    return popped;
}

int KVTEditExport::closeHighlight(std::string& /*out*/, int type) {
    return type == ElementType::Unnumbered || type == ElementType::FillIn ? 1 : 0;
}

void KVTEditExport::resetFormatting(std::string& out, int attributes) { switchAttributes(out, attributes, 0, 0); }

void KVTEditExport::lineBreak(std::string& /*out*/) { suppressNextLine = 1; }

void KVTEditExport::partLabel(std::string& /*out*/) { suppressNextLine = 1; }

void KVTEditExport::pageNumber(int page, std::string& out) { out += std::to_string(page); }

// The mark is padded with blanks to five characters.  Where the text keeps
// leading blanks of its own, the padding reaches the column from which the
// parse keeps them (a level-1 line beside a side heading counts from the
// level-3 column), so that reading the line back gives the same text.
// Without a mark there is nothing to pad.
void KVTEditExport::tabAfterNumber(std::string& out, int numberLength) {
    if (numberLength <= 0) return;
    int own = 0;
    while (own < static_cast<int>(lineBuffer_.size()) && lineBuffer_[static_cast<std::size_t>(own)] == ' ') ++own;
    int pad;
    if (own == 0) {
        pad = numberLength < 5 ? 5 - numberLength : 1;
    } else {
        const bool besideHeading = cursorHasLine() && current_ && current_->type == 1;
        const int keptFrom = besideHeading ? column(3) - column(1) : 5;
        pad = std::max(keptFrom - numberLength, 0);
    }
    out.append(static_cast<std::size_t>(pad), ' ');
    markPrefix_ = static_cast<std::size_t>(pad);
}

// ---- elements ----

void KVTEditExport::emitArticle(int raw) {
    // Only the side-heading layout puts paragraph text beside the heading.
    if (layoutFlag == 1 || !output_) {
        DocExportMetaEmission::emitArticle(raw);
        return;
    }
    const bool empty = output_->empty();
    const DEList::Position before = empty ? output_->end() : std::prev(output_->end());
    DocExportMetaEmission::emitArticle(raw);
    sideHeadingCursor = empty ? output_->begin() : std::next(before);
}

void KVTEditExport::emitParagraph(int raw, int flag) {
    pending_ = std::make_unique<KVTDataLinePair>();
    DocExportMetaEmission::emitParagraph(raw, flag);
    pending_.reset();
}

// A text line right after a formatted paragraph line stays plain: made a
// formatted line it would read back as that paragraph's next line.
void KVTEditExport::emitText(int type, int raw) {
    keepPlain_ = false;
    if (raw && type == ElementType::Text && output_) {
        for (auto it = output_->end(); it != output_->begin();) {
            --it;
            if (isAttributeLine(*it)) continue;
            const auto format = it->empty() ? 0 : static_cast<std::uint8_t>((*it)[0]);
            keepPlain_ = format >= 1 && format <= 10;
            break;
        }
    }
    DocExportMetaEmission::emitText(type, raw);
    keepPlain_ = false;
}

int KVTEditExport::nextLine() {
    if (!MetaData::nextLine()) {
        // An empty identification line is a line all the same: dropped, the
        // next line would take its place.
        if (!current_ || current_->kindIndex != ElementKind::Title || titlePiece_ != 0) return 0;
        lineBuffer_.clear();
        attributeBuffer_.clear();
    }
    const bool ruler = current_->kindIndex == ElementKind::Title && titlePiece_ == 0 && metaList_ &&
                       !metaList_->rulerLine.empty();
    if (!ruler) {
        lineBuffer_ = insideLine(std::move(lineBuffer_));
        attributeBuffer_ = insideMarks(std::move(attributeBuffer_));
    }
    if (current_->kindIndex == ElementKind::Title) {
        ++titlePiece_;
        const int n = ++titleLine_;
        if (!ruler) {
            if (titleEdit.coversLine(n) && titleEdit.upperCase) upperCaseRange(titleEdit.left, titleEdit.right);
            if (numberEdit.coversLine(n) && numberEdit.replacement)
                replaceSectionNumber(*numberEdit.replacement, numberEdit.left, numberEdit.right);
            if (titleEdit.coversLine(n) && titleEdit.replacement)
                fillWrappedText(*titleEdit.replacement, n - titleEdit.firstLine + 1, titleEdit.left, titleEdit.right);
        }
        if (!attributeBuffer_.empty()) ++titleLine_;
    } else if (articleEdit.upperCase && current_->kindIndex == ElementKind::Article) {
        upperCaseRange(1, 999);
    }
    return 1;
}
