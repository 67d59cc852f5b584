/*
 * Holds the element list of a parsed section, owned or borrowed, and reads the text of one element
 * back in pieces. Ownership decides whether freeList() deletes the list or just forgets it.
 * setCurrentElement() must choose an element before nextLine() can give text and attribute pieces,
 * which advance in step until the text runs out.
 */
#include "text/MetaData.h"

#include <algorithm>

MetaData::~MetaData() { freeList(); }

void MetaData::freeList() {
    if (metaList_ && !borrowed)
        deleteDocMetaList(metaList_, freeReferenceOccurrences != 0, freeStandardOccurrences != 0);
    metaList_ = nullptr;
    current_ = nullptr;
}

void MetaData::newMetaList(int layout) {
    freeList();
    metaList_ = new MyMetaList(layout);
    borrowed = 0;
}

void MetaData::setMetaList(MyMetaList* list, bool isBorrowed) {
    // Setting the same list again changes just the ownership; going on to freeList() could delete
    // the very list being kept.
    if (list == metaList_) {
        borrowed = isBorrowed ? 1 : 0;
        return;
    }
    freeList();
    metaList_ = list;
    borrowed = isBorrowed ? 1 : 0;
}

MyMetaList* MetaData::releaseMetaList() {
    MyMetaList* list = metaList_;
    metaList_ = nullptr;
    current_ = nullptr;
    borrowed = 0;
    return list;
}

void MetaData::setCurrentElement(DocMeta* element) {
    current_ = element;
    textCursor_ = 0;
    attributeCursor_ = 0;
}

namespace {

// Copies the piece at the cursor, up to the next break, and moves past it.
void takePiece(const std::string& from, std::size_t& cursor, std::string& buffer) {
    buffer.clear();
    if (cursor >= from.size()) return;
    const std::size_t brk = from.find(DocMeta::kBreak, cursor);
    const std::size_t end = brk == std::string::npos ? from.size() : brk;
    // A piece longer than the buffer is cut, yet the cursor still moves past its break.
    buffer.assign(from, cursor, std::min(end - cursor, MetaData::kLineBufferSize));
    cursor = brk == std::string::npos ? from.size() : brk + DocMeta::kBreak.size();
}

}  // namespace

int MetaData::nextLine() {
    if (!current_ || textCursor_ >= current_->text.size()) return 0;
    takePiece(current_->text, textCursor_, lineBuffer_);
    takePiece(current_->attribute, attributeCursor_, attributeBuffer_);
    return 1;
}
