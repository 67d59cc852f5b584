/*
 * Collects summary elements as packed records in large blocks and turns them into a sorted element
 * list only when asked. add() writes one record for each standard or reference element of a map
 * and updates the totals in target_ at once; summary() sorts pointers to the records by key,
 * builds the elements and merges them into target_. Writer, reader and the offsets in entryAt and
 * recordSize all depend on the same field order, so a change to the layout must be made in all of
 * them.
 */
#include "document/parser/SummaryRecords.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>

#include "common/CMapStringToElement.h"
#include "common/RefIDElem.h"
#include "common/StandSummElem.h"

namespace {

// Packed fields, little-endian: kind, count, marks, inPartOne, then the
// kind's own fields; texts as a length byte and their bytes.
class RecordReader {
public:
    explicit RecordReader(const char* at) : at_(at) {}
    std::uint8_t byte() { return static_cast<std::uint8_t>(*at_++); }
    std::int32_t int32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{byte()} << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    // The view points into the record itself, so it is good only while the block keeps those
    // bytes.
    std::string_view text() {
        const std::size_t n = byte();
        const std::string_view t(at_, n);
        at_ += n;
        return t;
    }

private:
    const char* at_;
};

// Writes a record's fields one after the other.
class RecordWriter {
public:
    explicit RecordWriter(char* at) : at_(at) {}
    void byte(std::uint8_t b) { *at_++ = static_cast<char>(b); }
    void int32(std::int32_t value) {
        const auto v = static_cast<std::uint32_t>(value);
        // Lowest byte first, whatever the machine's own order: 258 is written as 2, 1, 0, 0.
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Every text field holds at most 140 bytes.
    const char* text(std::string_view t) {
        const std::size_t n = std::min<std::size_t>(t.size(), 255);
        byte(static_cast<std::uint8_t>(n));
        const char* start = at_;
        // An empty view may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (n != 0) std::memcpy(at_, t.data(), n);
        at_ += n;
        return start;
    }
    char* at() const { return at_; }

private:
    char* at_;
};

// Reads the fields in exactly the order add() writes them. The else branch can take every other
// kind as a reference because add() stores only the two kinds.
std::unique_ptr<ItemElement> makeElement(const char* record) {
    RecordReader in(record);
    const int kind = in.byte();
    std::unique_ptr<ItemElement> element;
    if (kind == ItemElement::kStandSummary) {
        auto e = std::make_unique<StandSummElem>();
        e->count = in.int32();
        e->marks = in.byte();
        e->inPartOne = in.int32();
        e->organisation = in.byte();
        e->separator = in.int32();
        e->text = in.text();
        for (auto& suffix : e->suffixes) suffix = in.text();
        element = std::move(e);
    } else {
        auto e = std::make_unique<RefIDElem>();
        e->count = in.int32();
        e->marks = in.byte();
        e->inPartOne = in.int32();
        e->titleMatched = in.byte();
        e->number = in.text();
        e->newNumber = in.text();
        e->title = in.text();
        e->newTitle = in.text();
        element = std::move(e);
    }
    return element;
}

}  // namespace

// Returns space for one record of the largest size, so the writer needs no bounds checks. The
// space is not taken until the caller adds the written size to blockUsed_; a second call before
// that returns the same place.
char* SummaryRecords::room() {
    if (blocks_.empty() || blockUsed_[block_] + kMaxRecord > kBlockSize) {
        if (!blocks_.empty()) ++block_;
        if (block_ == blocks_.size()) {
            // Written before read: no zeroing (it would touch every page
            // twice).  Most reads fill part of the first block; a master
            // full of references fills megabytes of them.
            if (blocks_.empty()) {
                first_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
                blocks_.push_back(first_.get());
            } else {
                blocks_.push_back(static_cast<char*>(more_.take()));
            }
            blockUsed_.push_back(0);
        }
        // A block kept from an earlier read still has its old fill count, so it is reset when the
        // writing reaches it again.
        blockUsed_[block_] = 0;
    }
    return blocks_[block_] + blockUsed_[block_];
}

// The key of a record: the first text after the kind's fixed fields.
SummaryRecords::Entry SummaryRecords::entryAt(const char* record) {
    // Both kinds start with 1 + 4 + 1 + 4 = 10 bytes. A standard adds an organisation byte and a
    // four-byte separator, which puts the key's length byte at 15; a reference adds one byte,
    // which puts it at 11.
    const std::size_t keyMark = record[0] == ItemElement::kStandSummary ? 15 : 11;
    const char* key = record + keyMark + 1;
    return Entry{record, key, static_cast<std::uint8_t>(record[keyMark])};
}

// Steps over four texts for either kind. A reference with texts of 5, 0, 10 and 0 bytes takes 11 +
// 6 + 1 + 11 + 1 = 30 bytes.
std::size_t SummaryRecords::recordSize(const char* record) {
    const bool standard = record[0] == ItemElement::kStandSummary;
    std::size_t at = standard ? 15 : 11;
    for (int text = 0; text < 4; ++text) at += 1 + static_cast<std::uint8_t>(record[at]);
    return at;
}

void SummaryRecords::add(const CMapStringToElement& map) {
    for (auto it = map.begin(); it != map.end(); ++it) {
        const ItemElement* element = it->second;
        const int kind = element->elementKind();
        if (kind != ItemElement::kStandSummary && kind != ItemElement::kReferenceID) continue;
        const int first = element->inPartOne ? 1 : 0;
        target_.partOneCount += first;
        // One occurrence at most goes to part one and the rest to the other count: with a count of
        // 5 and inPartOne set, the totals grow by 1 and 4.
        target_.otherCount += element->count - first;

        char* record = room();
        RecordWriter out(record);
        out.byte(static_cast<std::uint8_t>(kind));
        out.int32(element->count);
        out.byte(element->marks);
        out.int32(element->inPartOne);
        if (kind == ItemElement::kStandSummary) {
            const auto& e = static_cast<const StandSummElem&>(*element);
            out.byte(e.organisation);
            out.int32(e.separator);
            out.text(e.text.view());  // the key
            for (const auto& suffix : e.suffixes) out.text(suffix.view());
        } else {
            const auto& e = static_cast<const RefIDElem&>(*element);
            out.byte(e.titleMatched);
            out.text(e.number.view());  // the key
            out.text(e.newNumber.view());
            out.text(e.title.view());
            out.text(e.newTitle.view());
        }
        blockUsed_[block_] += static_cast<std::size_t>(out.at() - record);
        ++records_;
    }
}

SRSummary& SummaryRecords::summary() {
    if (records_ == 0) return target_;
    std::vector<Entry> entries;
    entries.reserve(records_);
    // Stops at block_, since later blocks may still hold fill counts from an earlier read.
    for (std::size_t b = 0; b <= block_ && b < blocks_.size(); ++b) {
        const char* at = blocks_[b];
        const char* end = at + blockUsed_[b];
        while (at < end) {
            entries.push_back(entryAt(at));
            at += recordSize(at);
        }
    }
    // Sorts small entries rather than elements; being stable, it leaves records with equal keys in
    // the order they were added.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return keyOf(a) < keyOf(b); });
    std::list<std::unique_ptr<ItemElement>> sorted;
    for (const Entry& e : entries) sorted.push_back(makeElement(e.record));
    // Resets only the counters, so a second call with nothing added returns target_ as it is
    // instead of merging the same records again.
    clear();
    // The merge needs target_.elements to be in key order already. On equal keys the elements
    // already there come first, and duplicates are kept.
    target_.elements.merge(sorted, [](const std::unique_ptr<ItemElement>& a, const std::unique_ptr<ItemElement>& b) {
        return a->key() < b->key();
    });
    return target_;
}

// Leaves target_ alone: its elements and totals stay.
void SummaryRecords::clear() {
    // The blocks stay for the next read.
    block_ = 0;
    if (!blockUsed_.empty()) blockUsed_[0] = 0;
    records_ = 0;
}
