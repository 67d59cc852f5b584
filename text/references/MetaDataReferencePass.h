#pragma once
#include "text/exports/DocExportMetaEmission.h"

// What the three reference passes share: they walk a borrowed element list
// through the emission, count PART headings and work on the paragraphs'
// joined texts only; nothing is written to the output list.
class MetaDataReferencePass : public DocExportMetaEmission {
public:
    explicit MetaDataReferencePass(MyMetaList* list) : DocExportMetaEmission(list && list->layout == 1 ? 1 : 0) {
        language = 0;
        setMetaList(list, true);
    }

    void emitTextLine(std::string&, std::string, const std::string&, int) override {}
    void emitSectionTitle(int) override {}
    void emitPart(int) override { ++partCount; }
    void emitArticle(int) override {}
    void emitText(int, int) override {}

    int partCount = 0;  // PART headings met so far
};
