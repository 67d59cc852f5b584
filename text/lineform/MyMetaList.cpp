/*
 * Frees a parse's element list, first deleting the occurrence entries its elements refer to where
 * the flags ask for it.
 */
#include "text/lineform/MyMetaList.h"

void deleteDocMetaList(MyMetaList* list, bool freeReferenceOccurrences,
                       bool freeStandardOccurrences) {
    if (!list) return;
    for (auto& element : list->elements) {
        if (freeReferenceOccurrences && element->referenceOccurrences)
            element->referenceOccurrences->deleteEntries();
        if (freeStandardOccurrences && element->standardOccurrences)
            element->standardOccurrences->deleteEntries();
    }
    delete list;
}
