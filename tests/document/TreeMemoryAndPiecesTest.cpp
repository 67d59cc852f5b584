// The conversion's speed paths keep what it writes and what it gathers:
// the tree pool's blocks, the text handed out in pieces, and the reference
// summaries of a whole read put in order once at its end.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "SectionTestSupport.h"
#include "document/elements/Text.h"
#include "document/output/MasterTextConverter.h"
#include "document/parser/BackList.h"
#include "common/NodePool.h"

namespace {

using namespace sectiontest;

std::string goldenMaster(const char* name) {
    const auto path = std::filesystem::path(KVT_TEST_SOURCE_DIR) / "document" / "golden" / name;
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An element's children list held in the element stands for the owning
// pointer it replaced: null until made, emptied and null again on reset.
TEST(ChildListTest, NullUntilMadeAndResetDeletesTheEntries) {
    struct Counted : Text {
        explicit Counted(int& deleted) : deleted_(deleted) {}
        ~Counted() override { ++deleted_; }
        int& deleted_;
    };
    int deleted = 0;
    ChildList children;
    EXPECT_FALSE(children);
    EXPECT_EQ(children.get(), nullptr);

    children.make().append(std::make_unique<Counted>(deleted));
    children->append(std::make_unique<Counted>(deleted));
    children->append(nullptr);  // nothing appended
    ASSERT_TRUE(children);
    EXPECT_EQ(children.get(), &*children);
    EXPECT_EQ(children->size(), 2u);

    children.reset();
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(children);
    EXPECT_EQ(children.get(), nullptr);

    // Made again, it starts empty; its entries go with it.
    children.make().append(std::make_unique<Counted>(deleted));
    EXPECT_EQ(children->size(), 1u);
    {
        ChildList other;
        other.make().append(std::make_unique<Counted>(deleted));
    }
    EXPECT_EQ(deleted, 3);
}

TEST(NodePoolTest, FreedBlocksComeBackBySizeAndLargeOnesGoToTheHeap) {
    NodePool pool;
    void* a = pool.allocate(104);
    void* b = pool.allocate(100);  // the same 112-byte class
    void* c = pool.allocate(24);
    EXPECT_NE(a, b);
    for (void* p : {a, b, c}) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    pool.release(a, 104);
    EXPECT_EQ(pool.allocate(112), a);   // last freed, first out
    EXPECT_NE(pool.allocate(104), b);   // b is still in use
    pool.release(c, 24);
    EXPECT_NE(pool.allocate(48), c);    // another class
    EXPECT_EQ(pool.allocate(17), c);    // 17..32 bytes share c's class

    // Beyond the pooled sizes: the general heap, no chunk taken.
    const std::size_t chunks = pool.chunkCount();
    void* large = pool.allocate(NodePool::kMaxPooled + 1);
    EXPECT_EQ(pool.chunkCount(), chunks);
    pool.release(large, NodePool::kMaxPooled + 1);

    // Many blocks: new chunks as needed, every block distinct and writable.
    std::set<void*> seen;
    std::vector<void*> blocks;
    for (int i = 0; i < 5000; ++i) {
        void* p = pool.allocate(48);
        std::memset(p, 0xA5, 48);
        EXPECT_TRUE(seen.insert(p).second);
        blocks.push_back(p);
    }
    EXPECT_GT(pool.chunkCount(), chunks);
    for (void* p : blocks) pool.release(p, 48);
    const std::size_t before = pool.chunkCount();
    for (int i = 0; i < 5000; ++i) EXPECT_TRUE(seen.count(pool.allocate(48)));
    EXPECT_EQ(pool.chunkCount(), before);
}

// Once every block is back (a tree freed whole) the pool cuts blocks from
// its first chunk again, in the order asked, without taking new chunks; a
// block of another pool given back here is never handed out.
TEST(NodePoolTest, StartsOverAtItsFirstChunkWhenEveryBlockIsBack) {
    NodePool pool;
    const auto sizeOf = [](int i) { return static_cast<std::size_t>(16 + (i * 37) % 300); };
    void* first = pool.allocate(48);
    std::vector<void*> blocks;
    for (int i = 0; i < 3000; ++i) blocks.push_back(pool.allocate(sizeOf(i)));
    const std::size_t chunks = pool.chunkCount();
    EXPECT_GT(chunks, 2u);
    for (int i = 0; i < 3000; ++i) pool.release(blocks[static_cast<std::size_t>(i)], sizeOf(i));
    EXPECT_EQ(pool.liveCount(), 1u);
    // Still one in use: freed blocks come back from the free lists.
    void* again = pool.allocate(sizeOf(2999));
    EXPECT_EQ(again, blocks.back());
    pool.release(again, sizeOf(2999));
    pool.release(first, 48);
    EXPECT_EQ(pool.liveCount(), 0u);

    // Every block back: the same layout again, block after block.
    EXPECT_EQ(pool.allocate(48), first);
    std::set<void*> seen;
    for (int i = 0; i < 3000; ++i) {
        void* p = pool.allocate(sizeOf(i));
        std::memset(p, 0x5A, sizeOf(i));
        EXPECT_TRUE(seen.insert(p).second);
        EXPECT_EQ(p, blocks[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(pool.chunkCount(), chunks);

    NodePool other;
    void* theirs = other.allocate(32);
    pool.release(theirs, 32);
    for (int i = 0; i < 100; ++i) EXPECT_NE(pool.allocate(32), theirs);
    other.release(theirs, 32);
    EXPECT_EQ(other.liveCount(), 0u);
}

// A pool larger than one slab of chunks: blocks stay apart and writable
// across the slabs, each is known as the pool's own when it comes back,
// and the pool then starts over at its first block.
TEST(NodePoolTest, BlocksOfManySlabsComeBackToTheirPool) {
    NodePool pool;
    constexpr std::size_t kBlock = 1024;
    const std::size_t blocksPerChunk = (NodePool::kChunk - NodePool::kChunkHeader) / kBlock;
    const std::size_t count = blocksPerChunk * (2 * NodePool::kSlab / NodePool::kChunk + 3);
    std::vector<char*> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        blocks.push_back(static_cast<char*>(pool.allocate(kBlock)));
        std::memset(blocks.back(), static_cast<int>(i % 251), kBlock);
    }
    EXPECT_GT(pool.chunkCount(), 2 * NodePool::kSlab / NodePool::kChunk);
    EXPECT_EQ(std::set<char*>(blocks.begin(), blocks.end()).size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(blocks[i][0], static_cast<char>(i % 251)) << i;
        ASSERT_EQ(blocks[i][kBlock - 1], static_cast<char>(i % 251)) << i;
    }
    for (char* block : blocks) pool.release(block, kBlock);
    EXPECT_EQ(pool.liveCount(), 0u);
    EXPECT_EQ(pool.allocate(kBlock), blocks.front());
}

TEST(NodeKindTest, TextAndElementsAreToldApart) {
    Text text("run");
    EXPECT_EQ(asText(static_cast<CObject*>(&text)), &text);
    EXPECT_EQ(asTag(static_cast<CObject*>(&text)), nullptr);
    EXPECT_EQ(asText(static_cast<const CObject*>(nullptr)), nullptr);
    UString plain("not a node of a tree");
    EXPECT_EQ(asText(static_cast<CObject*>(&plain)), nullptr);
}

class ConversionPiecesTest : public SectionTest {};

TEST_F(ConversionPiecesTest, PiecesJoinToTheWholeTextInOrder) {
    for (const char* name : {"generated-a.sgm", "generated-broken-lines.sgm", "fixture-odd.sgm"}) {
        const std::string master = goldenMaster(name);
        ASSERT_FALSE(master.empty()) << name;
        for (int french = 0; french < 2; ++french) {
            std::string whole;
            ASSERT_EQ(convertMasterText(master, french, 0, 0, whole), 0);
            for (std::size_t pieceBytes : {std::size_t{1}, std::size_t{4096}, std::size_t{1} << 20}) {
                std::string joined;
                std::size_t pieces = 0;
                ASSERT_EQ(convertMasterTextInPieces(master, french, 0, 0,
                                                    [&](std::string_view piece) {
                                                        joined.append(piece);
                                                        ++pieces;
                                                    },
                                                    pieceBytes),
                          0);
                EXPECT_EQ(joined, whole) << name << " " << pieceBytes;
                if (pieceBytes == 4096) {
                    EXPECT_GE(pieces, whole.size() / 8192) << name;
                }
            }
            // Pieces do not stay on: the next conversion gathers the whole text again.
            std::string again;
            convertMasterText(master, french, 0, 0, again);
            EXPECT_EQ(again, whole);
        }
    }
}

TEST_F(ConversionPiecesTest, ReferenceSummariesOfAReadAreInKeyOrderWithNothingLost) {
    // Generated sections cite standards; the hand-written one, twice over,
    // refers to another section.
    const std::string generated = goldenMaster("generated-a.sgm");
    ASSERT_FALSE(generated.empty());
    std::string twice(kMaster);
    const std::size_t from = twice.find("<sect id");
    const std::size_t to = twice.find("</sect>\n") + 8;
    twice.insert(to, twice.substr(from, to - from));
    SGMLParser& parser = sgmlParser();
    std::string out;
    convertMasterText(twice, 0, 0, 0, out);
    ASSERT_EQ(parser.englishRefSummary().elements.size(), 2u);
    EXPECT_EQ(parser.englishRefSummary().elements.front()->key(), parser.englishRefSummary().elements.back()->key());
    const std::string& master = generated;
    convertMasterText(master, 0, 0, 0, out);
    for (SRSummary* summary : {&parser.standardsSummary()}) {
        ASSERT_FALSE(summary->elements.empty());
        int partOne = 0;
        int other = 0;
        std::string last;
        for (const auto& element : summary->elements) {
            const std::string key = element->key();
            EXPECT_LE(last, key);
            last = key;
            const int first = element->inPartOne ? 1 : 0;
            partOne += first;
            other += element->count - first;
        }
        EXPECT_EQ(summary->partOneCount, partOne);
        EXPECT_EQ(summary->otherCount, other);
    }
    // A second read of the same input adds its elements after the equal ones.
    const std::size_t once = parser.standardsSummary().elements.size();
    std::vector<const ItemElement*> firstRead;
    for (const auto& element : parser.standardsSummary().elements) firstRead.push_back(element.get());
    int written = 0;
    parser.parseBufferToText(0, 0, 0, 0, &out, written, static_cast<int>(master.size()), ParseOptions{});
    const auto& both = parser.standardsSummary().elements;
    ASSERT_EQ(both.size(), 2 * once);
    // Pairs of equal keys: the first read's element, then the second's.
    std::size_t i = 0;
    for (auto it = both.begin(); it != both.end(); ++it) {
        if (i < firstRead.size() && it->get() == firstRead[i]) {
            auto next = std::next(it);
            ASSERT_NE(next, both.end());
            EXPECT_EQ((*next)->key(), (*it)->key());
            ++i;
        }
    }
    EXPECT_EQ(i, firstRead.size());
}

}  // namespace
