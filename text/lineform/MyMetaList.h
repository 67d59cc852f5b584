#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "text/lineform/DocMeta.h"

// The elements of one parse in section order, with the indentation layout
// the parse used.  Deleting the list deletes its elements and their
// occurrence list objects; the occurrences themselves are released through
// deleteDocMetaList.
class MyMetaList {
public:
    explicit MyMetaList(int layout = 0) : layout(layout) {}
    MyMetaList(const MyMetaList&) = delete;
    MyMetaList& operator=(const MyMetaList&) = delete;

    DocMeta& addTail(std::unique_ptr<DocMeta> element) {
        elements.push_back(std::move(element));
        return *elements.back();
    }
    DocMetaPosition insertBefore(DocMetaPosition pos, std::unique_ptr<DocMeta> element) {
        return elements.insert(pos, std::move(element));
    }
    std::size_t size() const { return elements.size(); }
    bool empty() const { return elements.empty(); }
    DocMetaPosition begin() { return elements.begin(); }
    DocMetaPosition end() { return elements.end(); }
    auto begin() const { return elements.begin(); }
    auto end() const { return elements.end(); }

    int layout = 0;
    // The ruler line exactly as the text held it (see KVTParser::rulerLine),
    // so that a re-emission can write it back unchanged.
    std::string rulerLine;
    DocMetaList elements;
};

// Deletes the list and its elements.  With a flag set, the occurrence
// objects in the elements' reference (standard-number) lists are deleted
// too.  Nothing happens for no list.
void deleteDocMetaList(MyMetaList* list, bool freeReferenceOccurrences,
                       bool freeStandardOccurrences);
