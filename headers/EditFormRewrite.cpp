/*
 * Turns a parsed element list back into section text, with edits handed to the exporter as ranges.
 * Both rewrite functions set up a KVTEditExport and finish in emit, which runs it and clears the
 * text on failure.
 */
#include "headers/EditFormRewrite.h"

#include "text/exports/KVTEditExport.h"
#include "text/references/UpdateMetaDataReferences.h"

TitleEditRange headerItemRange(const HeaderItem& item, int firstRowLine) {
    TitleEditRange r;
    r.left = item.firstColumn;
    r.firstLine = item.firstRow;
    r.right = item.lastColumn;
    r.lastLine = item.lastRow;
    if (r.firstLine < firstRowLine) {
        // Rows 3 to 5 with firstRowLine 6 shift by 3 and become 6 to 8.
        const int shift = firstRowLine - r.firstLine;
        r.firstLine += shift;
        r.lastLine += shift;
    }
    return r;
}

namespace {

int emit(KVTEditExport& e, bool french, std::string& text) {
    text.clear();
    e.language = french ? 1 : 0;
    e.run(0, 1);
    const int r = e.toSectionText(text);
    if (r != 0) text.clear();
    return r;
}

}  // namespace

int rewriteRenumberedText(MyMetaList& elements, bool french, CListRefIDElement& references,
                          CMapStringToReferenceID& map, const TitleEditRange& numberRange,
                          const TitleEditRange& titleRange, std::string& text) {
    UpdateMetaDataReferences update(&elements, &references, &map);
    // Runs before the export, because the exporter writes from the same elements and must meet the
    // references already updated.
    update.run(0, 1);
    KVTEditExport e(&elements);
    e.numberEdit = numberRange;
    e.titleEdit = titleRange;
    return emit(e, french, text);
}

int rewriteUpperCasedText(MyMetaList& elements, bool french, const TitleEditRange& headerRange, bool titleLines,
                          std::string& text) {
    KVTEditExport e(&elements);
    e.titleEdit = headerRange;
    e.articleEdit.upperCase = titleLines ? 1 : 0;
    return emit(e, french, text);
}
