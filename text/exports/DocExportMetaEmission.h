#pragma once
#include <optional>

#include "text/exports/DEList.h"
#include "text/exports/DocExport.h"
#include "text/lineform/MetaData.h"

class KVTDataLinePair;

// The element-list driver of the exporters: walks a parsed section's
// elements and calls, per element kind, one of five element operations,
// each of which drives the emit hooks of DocExport in a fixed order.
//
// Two switches go with every run: usePartners emits an element's partner
// (from a third compared version) in its place; raw is the editor
// re-emission's mode (command lines kept, no hard-space padding, text lines
// re-levelled).  The preview runs with raw off.
class DocExportMetaEmission : public DocExport, public MetaData {
public:
    explicit DocExportMetaEmission(int layoutArgument = 0);
    ~DocExportMetaEmission() override = default;

    // Makes a fresh output list and walks the elements; see emitMetaList.
    int run(int usePartners, int raw);
    // 0 when there is no element list, else 1.
    int emitMetaList(int usePartners, int raw);

    virtual void emitSectionTitle(int raw);
    virtual void emitPart(int raw);
    virtual void emitArticle(int raw);
    // flag is read only by the reference-collecting pass.
    virtual void emitParagraph(int raw, int flag);
    virtual void emitText(int type, int raw);

    // The next output line of the last article into which paragraph text is
    // merged (editor re-emission only).
    std::optional<DEList::Position> sideHeadingCursor;

    // True when the reference passes have linked standard numbers in the
    // element's text: only then is its link markup taken as markup.
    static bool carriesLinkMarkup(const DocMeta& element);

protected:
    // Passes that take a text block whole instead of line by line.
    virtual bool takesTextBlocksWhole() const { return false; }
    // The end of an element: paragraph end, groups and highlight closed.
    void elementTail(int highlightType);
};
