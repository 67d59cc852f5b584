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
    std::string_view text() {
        const std::size_t n = byte();
        const std::string_view t(at_, n);
        at_ += n;
        return t;
    }

private:
    const char* at_;
};

void putByte(std::string& out, std::uint8_t b) { out.push_back(static_cast<char>(b)); }

void putInt32(std::string& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.append(b, 4);
}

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

void SummaryRecords::putText(std::string_view text) {
    // Every text field holds at most 140 bytes.
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    putByte(bytes_, static_cast<std::uint8_t>(n));
    bytes_.append(text.data(), n);
}

void SummaryRecords::add(const CMapStringToElement& map) {
    for (auto it = map.begin(); it != map.end(); ++it) {
        const ItemElement* element = it->second;
        const int kind = element->elementKind();
        if (kind != ItemElement::kStandSummary && kind != ItemElement::kReferenceID) continue;
        const int first = element->inPartOne ? 1 : 0;
        target_.partOneCount += first;
        target_.otherCount += element->count - first;

        Entry entry{static_cast<std::uint32_t>(bytes_.size()), 0, 0};
        putByte(bytes_, static_cast<std::uint8_t>(kind));
        putInt32(bytes_, element->count);
        putByte(bytes_, element->marks);
        putInt32(bytes_, element->inPartOne);
        if (kind == ItemElement::kStandSummary) {
            const auto& e = static_cast<const StandSummElem&>(*element);
            putByte(bytes_, e.organisation);
            putInt32(bytes_, e.separator);
            entry.keyStart = static_cast<std::uint32_t>(bytes_.size() + 1);
            entry.keyLength = static_cast<std::uint32_t>(e.text.size());
            putText(e.text.view());
            for (const auto& suffix : e.suffixes) putText(suffix.view());
        } else {
            const auto& e = static_cast<const RefIDElem&>(*element);
            putByte(bytes_, e.titleMatched);
            entry.keyStart = static_cast<std::uint32_t>(bytes_.size() + 1);
            entry.keyLength = static_cast<std::uint32_t>(e.number.size());
            putText(e.number.view());
            putText(e.newNumber.view());
            putText(e.title.view());
            putText(e.newTitle.view());
        }
        entries_.push_back(entry);
    }
}

SRSummary& SummaryRecords::summary() {
    if (entries_.empty()) return target_;
    std::stable_sort(entries_.begin(), entries_.end(),
                     [this](const Entry& a, const Entry& b) { return keyOf(a) < keyOf(b); });
    std::list<std::unique_ptr<ItemElement>> sorted;
    for (const Entry& e : entries_) sorted.push_back(makeElement(bytes_.data() + e.record));
    clear();
    target_.elements.merge(sorted, [](const std::unique_ptr<ItemElement>& a, const std::unique_ptr<ItemElement>& b) {
        return a->key() < b->key();
    });
    return target_;
}

void SummaryRecords::clear() {
    bytes_.clear();
    entries_.clear();
}
