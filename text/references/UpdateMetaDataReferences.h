#pragma once
#include "common/CMapStringToReferenceID.h"
#include "text/references/CListRefIDElement.h"
#include "text/references/MetaDataReferencePass.h"

class RefIDItemInstance;

// Rewrites the section references that a compile pass recorded in the
// paragraphs with the replacement numbers and titles the caller has put
// into the elements, then wraps each such paragraph again at its level's
// widths.  Attribute marks move with their characters.
//
// Use: after CompileMetaDataReferences c(list, &refs, nullptr) has run and
// the elements' newNumber / title / newTitle are filled,
// UpdateMetaDataReferences u(list, &refs, c.sectionReferenceMap.get());
// u.run(0, 1); then re-emit the list (KVTEditExport).
class UpdateMetaDataReferences : public MetaDataReferencePass {
public:
    UpdateMetaDataReferences(MyMetaList* list, CListRefIDElement* references, CMapStringToReferenceID* map);

    void emitParagraph(int raw, int flag) override;

    // The display form of a replacement number: six characters or more are
    // written as two, a hard space, two, a hard space and the rest.
    static std::string replacementNumber(const std::string& current, const std::string& newNumber);

    int spare1 = 0;
    int spare2 = 0;
    CListRefIDElement* sectionReferenceList;
    CMapStringToReferenceID* sectionReferenceMap;

private:
    void rewrite(std::string& text, std::string& marks, const RefIDItemInstance& occurrence);
    void rewrap(DocMeta& paragraph, const std::string& text, const std::string& marks) const;
};
