/*
 * Holds a parsed section's element list and gives out the current element's text one piece at a
 * time, with column edits on the piece in hand. A list comes in through newMetaList or
 * setMetaList, setCurrentElement picks an element, and each successful nextLine call then refills
 * lineBuffer_ and attributeBuffer_. The editing methods work on lineBuffer_ alone, so an edit
 * lasts only until the next piece is read and changes neither the element nor its attributes.
 */
#include "text/lineform/MetaData.h"

#include <algorithm>
#include <cstdint>

#include "text/lineform/WordWrap.h"

MetaData::~MetaData() { freeList(); }

void MetaData::freeList() {
    if (metaList_ && !borrowed)
        deleteDocMetaList(metaList_, freeReferenceOccurrences != 0, freeStandardOccurrences != 0);
    // Cleared for a borrowed list too: current_ may point into the list and must not be kept once
    // the list is dropped.
    metaList_ = nullptr;
    current_ = nullptr;
}

void MetaData::newMetaList(int layout) {
    freeList();
    metaList_ = new MyMetaList(layout);
    borrowed = 0;
}

void MetaData::setMetaList(MyMetaList* list, bool isBorrowed) {
    // Handing in the list already held changes only who owns it; going through freeList here would
    // delete an owned list and then store the dead pointer.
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
    // A piece longer than the buffer is cut to 320 bytes, but the cursor still moves past all of
    // it, so the rest does not come back as a further line.
    buffer.assign(from, cursor, std::min(end - cursor, MetaData::kLineBufferSize));
    cursor = brk == std::string::npos ? from.size() : brk + DocMeta::kBreak.size();
}

}  // namespace

int MetaData::nextLine() {
    // The text alone decides when the element ends: an attribute that runs out earlier gives an
    // empty buffer, and a break at the very end of the text adds no empty line.
    if (!current_ || textCursor_ >= current_->text.size()) return 0;
    takePiece(current_->text, textCursor_, lineBuffer_);
    takePiece(current_->attribute, attributeCursor_, attributeBuffer_);
    return 1;
}

namespace {

// Code page 437 letters that have a capital form the editor shows.
std::uint8_t upperCp437(std::uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
    switch (c) {
    case 0x82: return 0x90;  // é É
    case 0x84: case 0x85: case 0xA0: return 'A';  // ä à á
    case 0x87: return 0x80;  // ç Ç
    case 0x88: case 0x89: case 0x8A: return 'E';  // ê ë è
    case 0x8C: case 0x8D: case 0xA1: return 'I';  // î ì í
    case 0x93: case 0x95: case 0xA2: return 'O';  // ô ò ó
    case 0x96: case 0x97: case 0xA3: return 'U';  // û ù ú
    default: return c;
    }
}

bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int MetaData::upperCaseRange(int left, int right) {
    std::string& line = lineBuffer_;
    const int last = std::min<int>(right, static_cast<int>(line.size()));
    for (int col = std::max(left, 1); col <= last; ++col) {
        char& c = line[static_cast<std::size_t>(col - 1)];
        c = static_cast<char>(upperCp437(static_cast<std::uint8_t>(c)));
    }
    return left;
}

int MetaData::replaceSectionNumber(const std::string& newNumber, int left, int right) {
    std::string& line = lineBuffer_;
    const int len = static_cast<int>(line.size());
    const int cut = std::min(right, len);
    if (cut < 1) return 0;
    std::string upper = line.substr(0, static_cast<std::size_t>(cut));
    for (char& c : upper) c = static_cast<char>(upperCp437(static_cast<std::uint8_t>(c)));
    // Capitals replace letters byte for byte, so an offset found in the copy also holds in the
    // line itself.
    const std::size_t word = upper.find("SECTION", static_cast<std::size_t>(std::max(left, 1) - 1));
    if (word == std::string::npos) return 0;

    // Offsets below are 0-based.
    auto blankAt = [&](int i) { return i >= len || line[static_cast<std::size_t>(i)] == ' '; };
    int p = static_cast<int>(word) + 7;
    int g = 0;
    while (p < cut && line[static_cast<std::size_t>(p)] == ' ') {
        ++p;
        ++g;
    }
    if (p + 5 > cut) return -1;
    for (int i = 0; i < 5; ++i)
        if (!isDigitChar(line[static_cast<std::size_t>(p + i)])) return -1;
    if (p + 5 < len && isDigitChar(line[static_cast<std::size_t>(p + 5)])) return -1;

    int x = static_cast<int>(newNumber.size()) - 5;
    if (x <= 0) return -1;  // nothing to do (a shorter number is not written)

    // Room right of the old number: the blank columns up to the range's
    // right one (past the line's end too); one blank stays before text.
    int blanksAfter = 0;
    while (p + 5 + blanksAfter < right && blankAt(p + 5 + blanksAfter)) ++blanksAfter;
    const bool textFollows = p + 5 + blanksAfter < len;
    const int roomRight = textFollows ? std::max(blanksAfter - 1, 0) : blanksAfter;
    const int usedRight = std::min(roomRight, x);
    x -= usedRight;

    int start = p;
    // One blank must stay before the number. With an eight-character number x starts at 3; given
    // two blanks before the old number and no room right of it, one is taken, x ends at 2 and g at
    // 1, and the shortfall returned is 2. With no blank at all, g is 0 and the result counts the
    // missing separator too.
    while (g >= 2 && x != 0) {
        --x;
        --g;
        --start;
    }
    if (x != 0) return x - g + 1;

    // Columns taken past the line's end do not exist yet, so the count is cut there and the line
    // grows.
    const int replaced = std::min(p - start + 5 + usedRight, len - start);
    line.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(replaced), newNumber);
    return -1;
}

int MetaData::fillWrappedText(const std::string& text, int k, int left, int right) {
    std::string& line = lineBuffer_;
    if (left < 1 || right < left) return 1;
    const std::size_t from = static_cast<std::size_t>(left - 1);
    const std::size_t to = static_cast<std::size_t>(right);  // one past
    if (line.size() < to) line.resize(to, ' ');
    std::fill(line.begin() + static_cast<std::ptrdiff_t>(from), line.begin() + static_cast<std::ptrdiff_t>(to), ' ');
    std::string piece;
    // A k past the last wrapped line gives no piece and leaves the range blank.
    if (wrapLineAt(piece, right - left + 1, text, k) > 0) line.replace(from, piece.size(), piece);
    return 1;
}
