#pragma once
#include <string>

#include "text/references/CListStdNoElement.h"
#include "text/references/CMapStringToStandardNo.h"
#include "text/references/MetaDataReferencePass.h"

// Wraps every standard designation that a compile pass recorded in the
// paragraphs in the preview's link markup, the designation formatted with
// hard spaces.  The attribute lines get blanks where the text grew, so
// that every mark stays over its character.
class HyperlinkMetaDataReferences : public MetaDataReferencePass {
public:
    HyperlinkMetaDataReferences(MyMetaList* list, CListStdNoElement* standards, CMapStringToStandardNo* map);

    void emitParagraph(int raw, int flag) override;

    // The marks of `source` (a stretch of text) laid over `formatted`, the
    // same text with hard spaces put in or a blank left out: each character
    // keeps its mark, an added hard space takes the mark around it.
    static std::string marksFor(const std::string& source, const std::string& formatted, const std::string& marks);

    CListStdNoElement* standardNumberList;
    CMapStringToStandardNo* standardNumberMap;
    int spare1 = 0;
    int spare2 = 0;

protected:
    bool takesTextBlocksWhole() const override { return true; }
};
