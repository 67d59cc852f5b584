/*
 * Turns one section's text into an HTML page, marked against an earlier version and, for
 * translations, showing paired texts. build() parses each source with a parser of its own, pairs
 * the earlier and third lists, aligns the current list with the earlier one, adds the reference
 * links and then renders. The passes edit the same element lists in place, so their order matters.
 * writePage() has something to write only after a successful build().
 */
#include "text/exports/SectionPreview.h"

#include "common/FileHelpers.h"
#include "platform/ResultCodes.h"
#include "text/exports/HTMLExport.h"
#include "text/lineform/MetaListAlignment.h"
#include "text/references/CompileMetaDataReferences.h"
#include "text/references/HyperlinkMetaDataReferences.h"

SectionPreview::SectionPreview(Source current, std::optional<Source> earlier, std::optional<Source> third)
    : currentSource_(std::move(current)),
      earlierSource_(std::move(earlier)),
      thirdSource_(std::move(third)) {}

// The partner pointers lead straight into the third list, so that list must live as long as they
// are used. Elements left over in the longer list get no partner here.
void SectionPreview::linkPartners(MyMetaList& earlier, MyMetaList& third) {
    const auto blank = [](const DocMeta& e) {
        return e.kindIndex == ElementKind::Filler || e.kindIndex == ElementKind::Blank;
    };
    auto a = earlier.begin();
    auto t = third.begin();
    while (a != earlier.end() && t != third.end()) {
        // Elements pair by position until either side stands at a filler; then both sides pass
        // over fillers and blanks. Earlier P, filler, blank, Q against third P', Q' gives P-P' and
        // Q-Q'.
        if ((*a)->kindIndex == ElementKind::Filler || (*t)->kindIndex == ElementKind::Filler) {
            while (a != earlier.end() && blank(**a)) ++a;
            while (t != third.end() && blank(**t)) ++t;
            if (a == earlier.end() || t == third.end()) break;
        }
        (*a)->partner = t->get();
        (*t)->matchState = (*a)->matchState;
        ++a;
        ++t;
    }
}

bool SectionPreview::parse(DocExportMeta& parser, const Source& source) {
    parser.setInput(source.text);
    parser.newMetaList(source.layout == 1 ? 1 : 0);
    return parser.parseSection(true) != 0;
}

int SectionPreview::build() {
    // Old results go first, so a failed parse leaves no page behind; earlier_ goes before third_,
    // which its partner pointers lead into.
    page_.reset();
    earlier_.reset();
    third_.reset();
    current_ = std::make_unique<DocExportMeta>(currentSource_.layout == 1 ? 1 : 0, currentSource_.french);
    if (!parse(*current_, currentSource_)) return rc::NO_STORED_TEXT;
    if (earlierSource_) {
        earlier_ = std::make_unique<DocExportMeta>(earlierSource_->layout == 1 ? 1 : 0, earlierSource_->french);
        if (!parse(*earlier_, *earlierSource_)) earlier_.reset();
    }
    // The third text only takes part beside an earlier version.
    if (earlier_ && thirdSource_) {
        third_ = std::make_unique<DocExportMeta>(thirdSource_->layout == 1 ? 1 : 0, thirdSource_->french);
        if (parse(*third_, *thirdSource_))
            linkPartners(*earlier_->metaList(), *third_->metaList());
        else
            third_.reset();
    }
    if (earlier_) {
        // The matches have to be settled before partner texts are taken, because only matching
        // elements show them.
        MetaListAlignment::alignMetaList(*current_->metaList(), *earlier_->metaList());
        if (third_) {
            MetaListAlignment::copyMatchStatesToPartners(*earlier_->metaList());
            MetaListAlignment::takePartnerTexts(*current_->metaList(), *earlier_->metaList());
        }
    }
    linkReferences(*current_->metaList());
    HTMLExport exporter(current_->metaList());
    exporter.run(third_ ? 1 : 0, 0);
    page_ = exporter.releaseOutputList();
    return rc::OK;
}

int SectionPreview::writePage(const std::string& path) const {
    if (!page_) return rc::NO_STORED_TEXT;
    return writeLinesToFile(path + ".htm", page_->toStringList());
}

void SectionPreview::linkReferences(MyMetaList& list) {
    // The element lists own their elements, not the occurrences: those
    // stay with the paragraphs and go with the element list.
    CListRefIDElement references;
    references.ownsElements = 1;
    CListStdNoElement standards;
    standards.ownsElements = 1;
    {
        // The link pass borrows the number map that compile owns, so compile is declared first and
        // destroyed last.
        CompileMetaDataReferences compile(&list, &references, &standards);
        compile.run(0, 1);
        HyperlinkMetaDataReferences link(&list, &standards, compile.standardNumberMap.get());
        link.run(0, 1);
    }
    // The paragraphs' lists must not point at elements about to go.
    for (auto& element : list) {
        if (element->referenceOccurrences) element->referenceOccurrences->ownerElement = nullptr;
        if (element->standardOccurrences) element->standardOccurrences->ownerElement = nullptr;
    }
}
