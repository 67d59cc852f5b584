// Writing and reading back the fixed records of a full project (header,
// event block, 64 division blocks of 64 sections) in memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "store/DivisionBlock.h"
#include "store/EventBlock.h"
#include "store/ProjectHeader.h"

namespace {

constexpr int kDivisions = 64;

// The records of a full project in memory, with the code that lays them out in one flat buffer.
// The constructor makes all 64 division blocks, and writeTo and readFrom go by the blocks present.
struct FullProject {
    ProjectHeader header;
    EventBlock events;
    std::vector<std::unique_ptr<DivisionBlock>> divisions;

    FullProject() {
        header.setDefaults(ProjectHeader::kTypeProject, 0, 1);
        events.setDefaults();
        for (int d = 1; d <= kDivisions; ++d) {
            auto block = std::make_unique<DivisionBlock>();
            block->setDefaults();
            // Each block but the last holds one block size as its link; the 64th holds 0.
            block->link = d < kDivisions ? static_cast<std::int32_t>(DivisionBlock::kSize) : 0;
            block->sectionCount = DivisionBlock::kSections;
            for (int s = 1; s <= DivisionBlock::kSections; ++s) {
                SectionRecord& r = block->record(s);
                r.state = SectionEntry::kStateNormal;
                r.stamp.set(2024, 1, 2, 3, 4, 5);
                char number[16];
                // Division 33, section 17 gives "33 17 00". The remainder keeps both parts to two
                // digits, so the text and its final zero fit easily.
                std::snprintf(number, sizeof number, "%02d %02d 00", d % 100, s % 100);
                r.parseNumber(number);
                r.format.setDefaults();
                // Offsets rise by 512 from 40512 for section 1 to 72768 for section 64, and are
                // the same in every division. No section data stands behind them here.
                r.dataOffset = 40000u + 512u * static_cast<std::uint32_t>(s);
            }
            divisions.push_back(std::move(block));
        }
    }

    static std::size_t fileSize() { return ProjectHeader::kSize + EventBlock::kSize + kDivisions * DivisionBlock::kSize; }

    // The caller provides the whole buffer, sized by fileSize(). Blocks lie end to end from
    // kFirstOffset, with d counting from 0, and readFrom must use the same places.
    void writeTo(std::uint8_t* file) const {
        header.writeTo(file);
        events.writeTo(file + EventBlock::kFirstOffset);
        for (std::size_t d = 0; d < divisions.size(); ++d)
            divisions[d]->writeTo(file + DivisionBlock::kFirstOffset + d * DivisionBlock::kSize);
    }

    // Results are combined with OR and reading goes on after a failure: zero means that all the
    // parts returned zero, but a nonzero value may mix several codes.
    int readFrom(const std::uint8_t* file) {
        int rc = header.readFrom(file);
        rc |= events.readFrom(file + EventBlock::kFirstOffset);
        for (std::size_t d = 0; d < divisions.size(); ++d)
            rc |= divisions[d]->readFrom(file + DivisionBlock::kFirstOffset + d * DivisionBlock::kSize);
        return rc;
    }
};

void BM_WriteFullProject(benchmark::State& state) {
    const FullProject project;
    std::vector<std::uint8_t> file(FullProject::fileSize());
    for (auto _ : state) {
        project.writeTo(file.data());
        benchmark::DoNotOptimize(file.data());
        // Makes the compiler treat the buffer's bytes as read, so the writes of one pass cannot be
        // dropped because the next overwrites them.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_WriteFullProject);

void BM_ReadFullProject(benchmark::State& state) {
    std::vector<std::uint8_t> file(FullProject::fileSize());
    // A temporary project fills the buffer once, before timing. The loop then reads into a second
    // one, whose blocks already exist, so no block is allocated by readFrom itself.
    FullProject().writeTo(file.data());
    FullProject project;
    for (auto _ : state) {
        benchmark::DoNotOptimize(project.readFrom(file.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadFullProject);

// The project is destroyed at the end of each iteration, so the time covers freeing the 64 blocks
// as well as allocating and filling them.
void BM_BuildFullProject(benchmark::State& state) {
    for (auto _ : state) {
        FullProject project;
        benchmark::DoNotOptimize(project.divisions.back().get());
    }
}
BENCHMARK(BM_BuildFullProject);

}  // namespace
