// The store's in-memory section work over a full project (64 divisions of
// 64 sections, every section the newest of a chain of four versions): a
// walk by criteria, rebuilding the version links, and marking every chain.
#include <benchmark/benchmark.h>

#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionCriteria.h"

namespace {

// Fills a slot's tables directly: no file, nothing to write.
int fillProject(KVTPIO& store) {
    const int slot = store.takeFreeSlot();
    DivisionTable& table = *store.slotAt(slot)->divisions;
    for (int d = 1; d <= DivisionTable::kMaxDivisions; ++d) {
        table.addDivision(0);
        DivisionBlock& block = *table.blockOf(d);
        block.sectionCount = DivisionBlock::kSections;
        for (int s = 1; s <= DivisionBlock::kSections; ++s) {
            SectionRecord& r = block.record(s);
            r.state = SectionEntry::kStateNormal;
            // Each run of four positions is one chain, oldest first.
            if ((s - 1) % 4 != 0) {
                r.previousVersion = static_cast<std::uint16_t>(0x8000 | code12(makeCode(slot, d, s - 1)));
                block.record(s - 1).retired.set(2024, 1, 2, 3, 4, 5);
                block.record(s - 1).state = SectionEntry::kStateSuperseded;
            }
        }
    }
    store.rebuildVersionLinks(slot);
    return slot;
}

void BM_WalkCurrentSections(benchmark::State& state) {
    KVTPIO store;
    const int slot = fillProject(store);
    SectionCriteria criteria;
    criteria.reset();
    criteria.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    for (auto _ : state) {
        int n = 0;
        for (codenum c = store.firstSection(slot, true, criteria); !isNoSection(c); c = store.nextSection(c, true, criteria))
            ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_WalkCurrentSections)->Unit(benchmark::kMicrosecond);

void BM_RebuildVersionLinks(benchmark::State& state) {
    KVTPIO store;
    const int slot = fillProject(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.rebuildVersionLinks(slot));
}
BENCHMARK(BM_RebuildVersionLinks)->Unit(benchmark::kMicrosecond);

void BM_MarkEveryChain(benchmark::State& state) {
    KVTPIO store;
    const int slot = fillProject(store);
    for (auto _ : state) {
        store.clearSectionMarks(slot);
        int marked = 0;
        for (int d = 1; d <= DivisionTable::kMaxDivisions; ++d)
            for (int s = 4; s <= DivisionBlock::kSections; s += 4) marked += store.markSection(makeCode(slot, d, s), 2, false);
        benchmark::DoNotOptimize(marked);
    }
}
BENCHMARK(BM_MarkEveryChain)->Unit(benchmark::kMicrosecond);

}  // namespace
