#pragma once
// The reference summary a whole read gathers, kept compact until someone
// asks for it.  A read of a master full of references keeps one element per
// section and key; as objects they took about as much memory as the master
// itself, and the conversion into text never looks at them.  Here each is
// a few bytes of packed fields; the summary's elements are made from them,
// in key order, on the first look after the read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/SRSummary.h"
#include "common/SlabChunks.h"

class CMapStringToElement;

class SummaryRecords {
public:
    explicit SummaryRecords(SRSummary& target) : target_(target) {}
    SummaryRecords(const SummaryRecords&) = delete;
    SummaryRecords& operator=(const SummaryRecords&) = delete;

    // What summarizing the map into the target would add, as records: each
    // standard and section reference element without its occurrences (they
    // point into the section's tree, gone after the read).  The target's
    // counters are updated at once.
    void add(const CMapStringToElement& map);

    // The target with every recorded element in it: sorted by key, equal
    // keys in the order they came, after the equal ones already there.
    SRSummary& summary();

    // Drops the records (their memory is kept for the next read).
    void clear();

private:
    struct Entry {
        const char* record;  // the element's packed fields
        const char* key;     // its key text among them
        std::uint32_t keyLength;
    };
    // Records go one after the other into blocks that never move; a block
    // is taken when the current one might not hold the largest record.  The
    // index of records to sort is made only when the summary is looked at.
    static constexpr std::size_t kBlockSize = std::size_t{64} << 10;
    static constexpr std::size_t kMaxRecord = 512;
    char* room();
    static std::string_view keyOf(const Entry& entry) { return std::string_view(entry.key, entry.keyLength); }
    static Entry entryAt(const char* record);
    static std::size_t recordSize(const char* record);

    SRSummary& target_;
    std::unique_ptr<char[]> first_;
    SlabChunks more_{kBlockSize};  // the blocks after the first, in huge pages
    std::vector<char*> blocks_;
    std::vector<std::size_t> blockUsed_;  // bytes used in each block
    std::size_t block_ = 0;               // the block being filled
    std::size_t records_ = 0;
};
