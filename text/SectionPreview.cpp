/*
 * Builds an HTML page of one section, optionally compared with an earlier text of it. build()
 * parses the current source, parses and aligns the earlier one if given, links the references and
 * lets the exporter turn the element list into output lines. writePage() then saves those lines,
 * so it needs a successful build() first.
 */
#include "text/SectionPreview.h"

#include "store/FileHelpers.h"
#include "store/ResultCodes.h"
#include "text/CompileMetaDataReferences.h"
#include "text/HTMLExport.h"
#include "text/HyperlinkMetaDataReferences.h"
#include "text/MetaListAlignment.h"

SectionPreview::SectionPreview(Source current, std::optional<Source> earlier)
    : currentSource_(std::move(current)),
      earlierSource_(std::move(earlier)) {}

bool SectionPreview::parse(DocExportMeta& parser, const Source& source) {
    parser.setInput(source.text);
    parser.newMetaList(source.layout == 1 ? 1 : 0);
    return parser.parseSection(true) != 0;
}

int SectionPreview::build() {
    page_.reset();
    earlier_.reset();
    current_ = std::make_unique<DocExportMeta>(currentSource_.layout == 1 ? 1 : 0, currentSource_.french);
    // page_ was cleared above, so after this return writePage() reports the same code instead of
    // writing an older page.
    if (!parse(*current_, currentSource_)) return rc::NO_STORED_TEXT;
    if (earlierSource_) {
        earlier_ = std::make_unique<DocExportMeta>(earlierSource_->layout == 1 ? 1 : 0, earlierSource_->french);
        // An earlier text that cannot be parsed is dropped, and the page is built without the
        // comparison.
        if (parse(*earlier_, *earlierSource_))
            MetaListAlignment::alignMetaList(*current_->metaList(), *earlier_->metaList());
        else
            earlier_.reset();
    }
    linkReferences(*current_->metaList());
    HTMLExport exporter(current_->metaList());
    exporter.run(0, 0);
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
        // link works on the number map that compile holds, so compile is declared first and
        // outlives it.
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
