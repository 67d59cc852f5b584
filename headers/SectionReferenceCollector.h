#pragma once
// Collects the section references of a parsed section: one RefIDElem per
// distinct referenced number, in order of first occurrence, with the
// occurrence count and the title that follows the first one (ANSI, at most
// 140 characters).  The elements are added to the caller's list, which owns
// them; the map only finds them by number.

#include <string>

#include "text/CListRefIDElement.h"
#include "text/CMapStringToReferenceID.h"

class MyMetaList;

class SectionReferenceCollector {
public:
    // Scans the texts of the paragraphs and notes. Returns the
    // number of distinct references found.
    int collect(const MyMetaList& elements, CListRefIDElement& into);

    // The collected numbers in ascending byte order, each once.
    std::list<std::string> sortedKeys() const;
    RefIDElem* find(const std::string& number) const;

private:
    CMapStringToReferenceID map_;
};
