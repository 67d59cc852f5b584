#pragma once
#include <array>
#include <optional>
#include <string>
#include <unordered_map>

#include "text/lineform/DocMeta.h"
#include "text/lineform/MyMetaList.h"

class DocExportMeta;

// Compares a section's element list (current) with the list of an earlier
// version, PART by PART, and marks what changed for the preview:
//
//   state 1 paired in the common beginning of a block, 2 in the common end,
//   3 paired by search in between, 4 new (current list only), 5 removed
//   (earlier list, and the copies of it put into the current list).
//
// Paired elements point at each other through matchedPosition.  Copies of
// removed structural elements are inserted into the current list just
// before the first current element that follows the removed text, so that
// one walk over the current list shows both versions.
class MetaListAlignment {
public:
    using Bound = std::optional<DocMetaPosition>;

    enum MatchState { NotPaired = 0, SameStart = 1, SameEnd = 2, Found = 3, Added = 4, Removed = 5 };

    // First element; element before PART 1; PART 1; element before PART 2;
    // PART 2; element before PART 3; PART 3; last element.  A later heading
    // with the same number replaces an earlier one.
    static std::array<Bound, 8> findPartBlocks(MyMetaList& list);

    // Compares current with earlier and changes both lists.
    static void alignMetaList(MyMetaList& current, MyMetaList& earlier);
    // The same on two parsed sections; nothing without both lists.
    static void alignMetaList(DocExportMeta& current, DocExportMeta& earlier);

    // Same text after normaliseText.
    static bool sameText(const DocMeta& a, const DocMeta& b);

    // Used when a third version takes part: each element's partner gets
    // the element's state, and each current element whose earlier
    // counterpart has a partner shows the partner's text.
    static void copyMatchStatesToPartners(MyMetaList& list);
    static void takePartnerTexts(MyMetaList& current, MyMetaList& earlier);

    static bool isStructural(const DocMeta& e);

private:
    struct Block {
        Bound start;
        Bound end;
        bool present() const { return start && end; }
    };
    using Blocks = std::array<Block, 4>;

    MetaListAlignment(MyMetaList& current, MyMetaList& earlier) : n_(current), o_(earlier) {}

    static bool hasPartHeading(const std::array<Bound, 8>& at);
    static Blocks blocksOf(MyMetaList& list, const std::array<Bound, 8>& at);

    void run();
    const std::string& normalised(const DocMeta& e);
    bool pairs(const DocMeta& a, const DocMeta& b);
    void pair(DocMetaPosition n, DocMetaPosition o, int state);
    void alignBlock(Block& n, Block& o);
    void searchMiddle(const Block& n, const Block& o);
    void markRemoved(const Block& o);
    void insertUnmatched(const Block& n, const Block& o);
    void insertCopy(DocMetaPosition before, const DocMeta& from);
    void markBlockAdded(const Block& n);
    void insertRemovedBlock(const Block& o, DocMetaPosition before);

    MyMetaList& n_;
    MyMetaList& o_;
    std::unordered_map<const DocMeta*, std::string> normalised_;
};
