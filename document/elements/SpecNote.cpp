/*
 * Outputs a specification note in three forms: formatted paragraphs, flat records and SGML. The
 * constructor derives the kind of note from the tag number; kindText turns that kind and the
 * language into the words that both the formatted and the flat output place between title and
 * content.
 */
#include "document/elements/SpecNote.h"

#include "document/formatter/Formatter.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/FlatKindRecord.h"
#include "document/output/OutputCallback.h"

namespace {
constexpr std::uint8_t kUnderline = 0x80;
}

SpecNote::SpecNote(int tagNumber, Para* parent, const NumberingRecord& numbering, int index,
                   CMapStringToStandSummary* standards, const ReferenceMaps& referenceMaps)
    : Para(tagNumber, parent, numbering, index, standards, referenceMaps) {
    // The tag numbers from kSpecNote to kInfosht run in the order of the kinds: kSpecNote gives 0,
    // kSpecNote + 3 gives 3. A number outside that range leaves kNote.
    if (tagNumber >= tagnum::kSpecNote && tagNumber <= tagnum::kInfosht) noteKind_ = tagNumber - tagnum::kSpecNote;
}

std::string SpecNote::kindText(int language) const {
    // Any language other than 0 gets the French words.
    const bool english = language == 0;
    switch (noteKind_) {
    case kDescription: return english ? ": DESCRIPTION: " : ": OBJET: ";
    case kEnvironmental: return english ? ": ENVIRONMENTAL: " : ": PROTECTION DE L'ENVIRONNEMENT: ";
    case kSupport: return english ? ": SUPPORT: " : ": VALIDATION: ";
    case kInformation: return ": INFORMATION: ";
    default: return ": ";
    }
}

void SpecNote::outputTo(int, int language, OutputCallback& cb) {
    if (filtered()) return;
    Formatter& f = formatter();
    // The text before the note is ended under its own paragraph definition, before the pushed copy
    // gets the note's indents.
    f.endParagraph(cb);
    f.pushParaDef();
    PARADEF& p = f.paraDef();
    p.blankBeforeText = blankLines();
    p.firstIndent = firstIndent() - 1;
    p.laterIndent = laterIndent() - 1;
    if (const Text* title = titleFor(language)) {
        f.pushTextAttr(kUnderline);
        textRun(title->view(), cb);
        f.popTextAttr();
    }
    textRun(kindText(language), cb);
    Tag::outputTo(language, cb);
    if (depth() > 3) f.separateParagraph(cb);
    // Set before the closing endParagraph, so that call already sees the mode.
    f.state().paragraphMode = 1;
    f.endParagraph(cb);
    f.popParaDef();
}

void SpecNote::flatOutputTo(int language, OutputCallback* first, OutputCallback* second) {
    // The note's own records go to one callback, the first if there is one; the children get both.
    OutputCallback* cb = first ? first : second;
    if (!cb || filtered()) return;
    cb->flatRecord(nullptr, std::nullopt, 1);
    numbering().kind = FlatKindRecord::kSpecNote;
    FlatKindRecord kind;
    kind.kind = FlatKindRecord::kSpecNote;
    cb->flatRecord(&kind, std::nullopt, 0);
    if (const Text* title = titleFor(language)) cb->flatRecord(nullptr, title->view(), 0);
    cb->flatRecord(nullptr, kindText(language), 0);
    Tag::flatOutputTo(language, first, second);
    cb->flatRecord(nullptr, std::nullopt, 1);
}

void SpecNote::writeSgmlTo(OutputCallback& cb, bool) {
    writeStartTag(cb, false);
    writeSgmlContent(cb);
    cb.sgmlEvent(OutputCallback::kEndTag, tagNumber_, std::nullopt, std::nullopt);
}
