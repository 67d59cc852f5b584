/*
 * Lines up a section's element list with that of an earlier version and marks in both what stayed,
 * came in or went out. run splits the lists into blocks by PART heading; alignBlock pairs equal
 * elements from the front, then from the back, then by lookup in between, and narrows the blocks
 * as it goes. insertUnmatched then walks the narrowed blocks and puts copies of removed elements
 * into the current list. The steps work together through matchState and matchedPosition, which are
 * not reset here, so both lists must arrive unmarked.
 */
#include "text/lineform/MetaListAlignment.h"

#include <deque>
#include <utility>

#include "text/exports/DocExportMeta.h"
#include "text/lineform/SectionWords.h"

namespace {

// PART k sits at Part1 + 2 * (k - 1) and the element before it one slot lower; the index sums
// below depend on this order.
enum Slot { First = 0, BeforePart1, Part1, BeforePart2, Part2, BeforePart3, Part3, Last };

bool isBlankKind(const DocMeta& e) { return e.kindIndex == ElementKind::Blank || e.kindIndex == ElementKind::Filler; }

bool paired(const DocMeta& e) { return e.matchedPosition.has_value(); }

}  // namespace

// Only these kinds are marked Added or Removed; a blank gets no such mark in the comparison and is
// copied only when it follows removed text.
bool MetaListAlignment::isStructural(const DocMeta& e) {
    return e.kindIndex == ElementKind::PartHeading || e.kindIndex == ElementKind::Article ||
           e.kindIndex == ElementKind::Paragraph || e.kindIndex == ElementKind::Note;
}

bool MetaListAlignment::sameText(const DocMeta& a, const DocMeta& b) {
    return normaliseText(a.text) == normaliseText(b.text);
}

std::array<MetaListAlignment::Bound, 8> MetaListAlignment::findPartBlocks(MyMetaList& list) {
    std::array<Bound, 8> at{};
    if (list.empty()) return at;
    at[First] = list.begin();
    at[Last] = std::prev(list.end());
    for (auto it = list.begin(); it != list.end(); ++it) {
        const DocMeta& e = **it;
        if (e.kindIndex != ElementKind::PartHeading || e.label.empty()) continue;
        const char digit = e.label[0];
        if (digit < '1' || digit > '3') continue;
        // Label "2" gives 2 + 2 * 1 = 4, the slot Part2.
        const int heading = Part1 + 2 * (digit - '1');
        at[heading] = it;
        at[heading - 1] = it == list.begin() ? Bound() : Bound(std::prev(it));
    }
    return at;
}

bool MetaListAlignment::hasPartHeading(const std::array<Bound, 8>& at) {
    return at[Part1] || at[Part2] || at[Part3];
}

// Each PART block runs from its heading to the element before the next
// heading in list order (or to the last element); the elements before the
// first heading form block 0, compared only when PART 1 exists.  For
// headings in their usual order this is the block division of the
// comparison; headings out of order still give blocks that do not overlap.
MetaListAlignment::Blocks MetaListAlignment::blocksOf(MyMetaList& list, const std::array<Bound, 8>& at) {
    Blocks blocks{};
    if (list.empty()) return blocks;
    // Headings in list order.
    std::array<std::pair<std::size_t, int>, 3> order{};
    std::size_t count = 0;
    std::size_t index = 0;
    for (auto it = list.begin(); it != list.end(); ++it, ++index)
        for (int k = 1; k <= 3; ++k)
            if (at[Part1 + 2 * (k - 1)] && *at[Part1 + 2 * (k - 1)] == it) order[count++] = {index, k};
    for (std::size_t i = 0; i < count; ++i) {
        const int k = order[i].second;
        Block& b = blocks[static_cast<std::size_t>(k)];
        b.start = at[Part1 + 2 * (k - 1)];
        // With PART 1 at index 3 and PART 2 at index 9 of 15 elements, the blocks are 3 to 8 and 9
        // to 14, and block 0 becomes 0 to 2.
        b.end = i + 1 < count ? Bound(std::prev(*at[Part1 + 2 * (order[i + 1].second - 1)])) : at[Last];
    }
    if (at[Part1] && count > 0) {
        const DocMetaPosition firstHeading = *blocks[static_cast<std::size_t>(order[0].second)].start;
        if (firstHeading != list.begin()) blocks[0] = {at[First], std::prev(firstHeading)};
    }
    return blocks;
}

void MetaListAlignment::alignMetaList(DocExportMeta& current, DocExportMeta& earlier) {
    if (!current.metaList() || !earlier.metaList()) return;
    alignMetaList(*current.metaList(), *earlier.metaList());
}

void MetaListAlignment::alignMetaList(MyMetaList& current, MyMetaList& earlier) {
    if (&current == &earlier) return;
    MetaListAlignment(current, earlier).run();
}

void MetaListAlignment::run() {
    const auto atN = findPartBlocks(n_);
    const auto atO = findPartBlocks(o_);
    const bool partsN = hasPartHeading(atN);
    const bool partsO = hasPartHeading(atO);
    if (n_.empty() || o_.empty()) return;
    if (!partsN && !partsO) {
        Block n{n_.begin(), std::prev(n_.end())};
        Block o{o_.begin(), std::prev(o_.end())};
        alignBlock(n, o);
        insertUnmatched(n, o);
        return;
    }
    // With PART headings on one side only nothing can be lined up.
    if (!partsN || !partsO) return;

    const Blocks wholeN = blocksOf(n_, atN);
    const Blocks wholeO = blocksOf(o_, atO);
    // alignBlock narrows these copies and empties the start of a block that is wholly paired, so
    // the test for new or removed PARTs below needs the untouched bounds.
    Blocks bn = wholeN;
    Blocks bo = wholeO;
    for (std::size_t k = 0; k < 4; ++k)
        if (bn[k].present() && bo[k].present()) alignBlock(bn[k], bo[k]);
    // Copies go in only after the blocks are paired, because insertUnmatched stops by the earlier
    // block's end and may read the states of current elements beyond its own block.
    for (std::size_t k = 0; k < 4; ++k)
        if (bn[k].present() && bo[k].present()) insertUnmatched(bn[k], bo[k]);

    // A PART that only one version has is new, or removed, as a whole.
    for (std::size_t k = 1; k < 4; ++k) {
        if (wholeN[k].present() && !wholeO[k].present()) markBlockAdded(wholeN[k]);
        if (wholeO[k].present() && !wholeN[k].present()) {
            // A removed PART goes before the next higher PART the current list has, such as PART 2
            // before PART 3; failing that, before a closing End element, or else at the list's
            // end.
            DocMetaPosition before = n_.end();
            for (std::size_t j = k + 1; j < 4 && before == n_.end(); ++j)
                if (wholeN[j].present()) before = *wholeN[j].start;
            if (before == n_.end() && n_.elements.back()->kindIndex == ElementKind::End)
                before = std::prev(n_.end());
            insertRemovedBlock(wholeO[k], before);
        }
    }
}

// Texts are cached by element address, so an element's text must not change while a comparison
// runs.
const std::string& MetaListAlignment::normalised(const DocMeta& e) {
    auto it = normalised_.find(&e);
    if (it == normalised_.end()) it = normalised_.emplace(&e, normaliseText(e.text)).first;
    return it->second;
}

bool MetaListAlignment::pairs(const DocMeta& a, const DocMeta& b) {
    if (a.kindIndex != b.kindIndex) return false;
    if (isBlankKind(a)) return true;
    // The first reference stays good although the second call may add to the map: an unordered_map
    // does not move its entries when it grows.
    return normalised(a) == normalised(b);
}

void MetaListAlignment::pair(DocMetaPosition n, DocMetaPosition o, int state) {
    (*n)->matchState = state;
    (*o)->matchState = state;
    (*n)->matchedPosition = o;
    (*o)->matchedPosition = n;
}

void MetaListAlignment::alignBlock(Block& bn, Block& bo) {
    if (!bn.present() || !bo.present()) return;

    // Common beginning.  The earlier block's end does not bound it.
    {
        DocMetaPosition n = *bn.start;
        DocMetaPosition o = *bo.start;
        Bound lastN, lastO;
        bool usedN = false;
        bool usedO = false;
        while (!paired(**n) && !paired(**o) && pairs(**n, **o)) {
            pair(n, o, SameStart);
            lastN = n;
            lastO = o;
            // This does not stop the loop: the pairing may run on into the earlier list's next
            // block.
            if (o == *bo.end) usedO = true;
            if (n == *bn.end) {
                usedN = true;
                break;
            }
            ++n;
            ++o;
            if (n == n_.end()) {
                usedN = true;
                break;
            }
            if (o == o_.end()) {
                usedO = true;
                break;
            }
        }
        // A side that is used up loses its start, which makes present() false and lets
        // insertUnmatched skip the block. Otherwise the start rests on the last pair, not after
        // it, so the later walk begins on a paired element.
        if (usedN)
            bn.start.reset();
        else if (lastN)
            bn.start = lastN;
        if (usedO)
            bo.start.reset();
        else if (lastO)
            bo.start = lastO;
    }

    if (bn.start) {
        // Common end, back to the elements already paired at the start.
        DocMetaPosition n = *bn.end;
        DocMetaPosition o = *bo.end;
        Bound endN, endO;
        bool reachedStart = false;
        while (!paired(**n) && !paired(**o) && pairs(**n, **o)) {
            pair(n, o, SameEnd);
            endN = n;
            endO = o;
            if (n == *bn.start) {
                reachedStart = true;
                break;
            }
            if (o == o_.begin() || n == n_.begin()) break;
            --n;
            --o;
        }
        // The end moves to the first element of the common end, so the narrowed block still holds
        // that pair and the walk can stop on it.
        if (endN) {
            bn.end = endN;
            bo.end = endO;
        }
        // Pairing all the way back to the block's start leaves no current element to look up.
        if (!reachedStart) searchMiddle(bn, bo);
    }
    markRemoved(bo);
}

void MetaListAlignment::searchMiddle(const Block& bn, const Block& bo) {
    // The earlier block's unpaired structural elements by kind and text,
    // in list order: the first one left is the one a search would find.
    std::unordered_map<std::string, std::deque<DocMetaPosition>> candidates;
    auto key = [this](const DocMeta& e) { return std::to_string(e.kindIndex) + '\n' + normalised(e); };
    // An earlier block without a start is used up: there are then no candidates, and each unpaired
    // structural element of the current block becomes Added.
    if (bo.start && bo.end) {
        for (DocMetaPosition o = *bo.start; o != o_.end(); ++o) {
            if (!paired(**o) && isStructural(**o)) candidates[key(**o)].push_back(o);
            if (o == *bo.end) break;
        }
    }
    for (DocMetaPosition n = *bn.start; n != n_.end(); ++n) {
        DocMeta& e = **n;
        if (!paired(e) && isStructural(e)) {
            auto it = candidates.find(key(e));
            if (it != candidates.end() && !it->second.empty()) {
                // Equal texts pair one to one in list order: with two equal paragraphs in the
                // earlier block and three in the current one, the third is Added. Pairs may cross,
                // so text moved within the block still counts as found.
                pair(n, it->second.front(), Found);
                it->second.pop_front();
            } else {
                e.matchState = Added;
            }
        }
        if (n == *bn.end) break;
    }
}

void MetaListAlignment::markRemoved(const Block& bo) {
    if (!bo.start || !bo.end || *bo.start == *bo.end) return;
    for (DocMetaPosition o = *bo.start; o != o_.end(); ++o) {
        if (!paired(**o) && isStructural(**o)) (*o)->matchState = Removed;
        if (o == *bo.end) break;
    }
}

void MetaListAlignment::insertCopy(DocMetaPosition before, const DocMeta& from) {
    auto copy = std::make_unique<DocMeta>(from.type, from.parseMode);
    copy->copyFrom(from);
    copy->matchState = Removed;
    copy->matchedPosition.reset();
    // Block bounds and matchedPosition hold list positions across this call, so the list type must
    // keep them valid on insertion.
    n_.insertBefore(before, std::move(copy));
}

// Walks both narrowed blocks together and puts a copy of each removed
// element in front of the current element that follows it.
void MetaListAlignment::insertUnmatched(const Block& bn, const Block& bo) {
    if (!bn.present() || !bo.present()) return;
    DocMetaPosition n = *bn.start;
    DocMetaPosition o = *bo.start;
    bool justInserted = false;
    bool reachedN = false;
    bool reachedO = false;
    // Each pass moves at least one side or ends the walk. Say the current block is A B C and the
    // earlier one A B X C, all paragraphs: both starts rest on B, so the walk passes that pair,
    // meets C against the removed X, puts a copy of X before C, and stops with C on both sides.
    while (n != n_.end() && o != o_.end()) {
        // Past the earlier block's end there is nothing of this block left
        // to bring in, and the next block's removed text is not ours.
        if (reachedO && o != *bo.end) break;
        reachedN = reachedN || n == *bn.end;
        reachedO = reachedO || o == *bo.end;
        const DocMeta& en = **n;
        const DocMeta& eo = **o;
        const int sn = en.matchState;
        const int so = eo.matchState;
        bool moved = true;
        if (justInserted && isBlankKind(eo) &&
            (((sn == SameEnd || sn == Found) && isStructural(en)) || en.kindIndex == ElementKind::End)) {
            // The blank that followed the removed text comes with it.
            insertCopy(n, eo);
            ++o;
            justInserted = false;
        } else {
            justInserted = false;
            // Removed text is taken in before new text is passed, so a replaced paragraph shows
            // its old form first and then the new one.
            if ((sn == NotPaired || sn == SameEnd || sn == Found || sn == Added) && so == Removed) {
                insertCopy(n, eo);
                ++o;
                justInserted = true;
            } else if (sn == Added && (so == NotPaired || so == SameEnd || so == Found)) {
                ++n;
            } else if (sn == Found && so == Found) {
                ++n;
                ++o;
            } else if (sn == SameEnd && so == SameEnd) {
                break;
            } else if (sn == SameStart) {
                ++n;
                if (so == SameStart) ++o;
            } else if (so == SameEnd) {
                // The earlier side waits at the common end until the current side gets there.
                ++n;
            } else if (sn == SameEnd && (so == SameStart || so == Found)) {
                ++o;
            } else {
                moved = false;
                if (sn == NotPaired && n != *bn.end) {
                    ++n;
                    moved = true;
                }
                if (so == NotPaired) {
                    ++o;
                    moved = true;
                }
            }
        }
        // A pair of states that moves neither side ends the walk.
        if (!moved) break;
        if (reachedN && reachedO) break;
    }
}

void MetaListAlignment::markBlockAdded(const Block& bn) {
    for (DocMetaPosition n = *bn.start; n != n_.end(); ++n) {
        // Testing for NotPaired leaves alone the Removed copies that insertUnmatched may have put
        // into this block.
        if (!paired(**n) && isStructural(**n) && (*n)->matchState == NotPaired) (*n)->matchState = Added;
        if (n == *bn.end) break;
    }
}

void MetaListAlignment::insertRemovedBlock(const Block& bo, DocMetaPosition before) {
    bool lastCopied = false;
    for (DocMetaPosition o = *bo.start; o != o_.end(); ++o) {
        DocMeta& e = **o;
        // An element can be paired already, because the common beginning may run past the earlier
        // block's end; it is then not copied.
        if (!paired(e) && isStructural(e) && e.matchState == NotPaired) e.matchState = Removed;
        if (e.matchState == Removed && !paired(e)) {
            insertCopy(before, e);
            lastCopied = true;
        } else if (lastCopied && isBlankKind(e)) {
            // lastCopied stays set, so a run of blanks after copied text comes along whole.
            insertCopy(before, e);
        } else {
            lastCopied = false;
        }
        if (o == *bo.end) break;
    }
}

void MetaListAlignment::copyMatchStatesToPartners(MyMetaList& list) {
    for (auto& e : list)
        if (e->partner) e->partner->matchState = e->matchState;
}

void MetaListAlignment::takePartnerTexts(MyMetaList& current, MyMetaList& /*earlier*/) {
    for (auto& e : current) {
        if (!e->matchedPosition) continue;
        const DocMeta& matched = ***e->matchedPosition;
        if (!matched.partner) continue;
        std::string text = matched.partner->text;
        std::string attribute = matched.partner->attribute;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        while (!attribute.empty() && attribute.back() == ' ') attribute.pop_back();
        // This overwrites the text that pairing compares, so it belongs after alignMetaList, which
        // also sets the matchedPosition used here.
        e->text = std::move(text);
        e->attribute = std::move(attribute);
    }
}
