#pragma once
#include <memory>
#include <string>

#include "common/CMapStringToReferenceID.h"
#include "text/references/CListRefIDElement.h"
#include "text/references/CListStdNoElement.h"
#include "text/references/CMapStringToStandardNo.h"
#include "text/references/MetaDataReferencePass.h"

// Collects the section references and standard designations of a parsed
// section's numbered paragraphs and notes: one element per distinct key,
// in the caller's lists in the order first found and in the pass's maps,
// and each occurrence both with its element and with its paragraph.
//
// Use: CompileMetaDataReferences c(list, &refs, &stds); c.run(0, 1); then
// read the lists (and c.sectionReferenceMap's sorted keys).
class CompileMetaDataReferences : public MetaDataReferencePass {
public:
    // The element list is borrowed.  Without a standard list (or with the
    // standard map dropped) designations are not collected.
    CompileMetaDataReferences(MyMetaList* list, CListRefIDElement* references, CListStdNoElement* standards);
    ~CompileMetaDataReferences() override;

    // takeUnmarked: also references without the word "section" and
    // without brackets (the walk passes 0).
    void emitParagraph(int raw, int takeUnmarked) override;

    int keepReferenceList = 1;        // 0: the destructor deletes the list
    int deleteReferenceElements = 0;  // 1: the destructor deletes its elements
    int deleteStandardElements = 0;
    CListRefIDElement* sectionReferenceList;
    CListStdNoElement* standardNumberList;
    std::unique_ptr<CMapStringToReferenceID> sectionReferenceMap;
    std::unique_ptr<CMapStringToStandardNo> standardNumberMap;

protected:
    bool takesTextBlocksWhole() const override { return true; }

private:
    void collectSectionReferences(DocMeta& paragraph, int takeUnmarked);
    void collectStandardNumbers(DocMeta& paragraph);
    template <class Element, class Map, class List>
    Element* elementFor(Map& map, List& list, const std::string& key, DocMeta& paragraph, bool& created);
};
