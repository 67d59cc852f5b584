#include "text/SectionPreview.h"

#include "store/FileHelpers.h"
#include "store/ResultCodes.h"
#include "text/HTMLExport.h"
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
    if (!parse(*current_, currentSource_)) return rc::NO_STORED_TEXT;
    if (earlierSource_) {
        earlier_ = std::make_unique<DocExportMeta>(earlierSource_->layout == 1 ? 1 : 0, earlierSource_->french);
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
