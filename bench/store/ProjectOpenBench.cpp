// A full project on disk (64 divisions of 64 sections, each with a text of
// about 2 KB): opening it and reading every section's text; and, in a copy
// with one position left free for the new version, saving one edited
// section.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/ResultCodes.h"
#include "bench/workspace/LargeProjectFile.h"
#include "store/KVTPIO.h"
#include "tests/store/ProjectFixture.h"

namespace {

constexpr int kDivisions = 64;
constexpr int kSections = 64;

// The project files, written once per run and removed at exit: the full
// one, and one whose last division keeps a place for a new version.
class FullProjectFile {
public:
    FullProjectFile() {
        char pattern[] = "/tmp/kvt-bench-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) folder_ = made;
        path_ = folder_ + "/full.spp";
        roomPath_ = folder_ + "/room.spp";
        fixture::ProjectImage image;
        std::string body;
        for (int line = 0; line < 40; ++line)
            body += std::string("\x01") + "Paragraph text of a specification section, line " + std::to_string(line) +
                    ".\r\n";
        for (int d = 1; d <= kDivisions; ++d) {
            image.addDivision();
            for (int s = 1; s <= kSections; ++s) {
                fixture::Section section;
                char number[8];
                std::snprintf(number, sizeof number, "%02d%02d00", d % 100, s % 100);
                section.number = number;
                section.title = "Section " + section.number;
                section.text = body;
                image.addSection(section);
            }
        }
        fixture::writeFile(path_, image.build());
        image.divisions.back().pop_back();
        fixture::writeFile(roomPath_, image.build());
    }
    ~FullProjectFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& path() const { return path_; }
    const std::string& roomPath() const { return roomPath_; }
    std::string workPath() const { return folder_ + "/work.spp"; }

private:
    std::string folder_;
    std::string path_;
    std::string roomPath_;
};

const FullProjectFile& projectFile() {
    static FullProjectFile file;
    return file;
}

std::size_t readEverySection(KVTPIO& store, int slot) {
    std::size_t bytes = 0;
    ProjectSlot& s = *store.slotAt(slot);
    for (int d = 1; d <= s.divisions->count; ++d) {
        const std::uint32_t blockAt = s.divisions->offset[static_cast<std::size_t>(d - 1)];
        for (int n = 1; n <= s.divisions->blockOf(d)->sectionCount; ++n) {
            const SectionRecord& record = s.divisions->blockOf(d)->record(n);
            SectionDataHeader header;
            std::string text;
            if (store.readSectionDataRecord(slot, blockAt + record.dataOffset, header, nullptr, &text,
                                            &record.format) == rc::OK)
                bytes += text.size();
        }
    }
    return bytes;
}

bool openWithIndex(KVTPIO& store, const std::string& path, int& slot) {
    return store.openProject(path, 1, slot) == rc::OK && store.loadProjectIndex(slot) == rc::OK;
}

// Opens the project and reads its index in a store of its own, closed again
// on return.
bool openIndexOnce(const std::string& path) {
    KVTPIO store;
    int slot = 0;
    if (!openWithIndex(store, path, slot)) return false;
    benchmark::DoNotOptimize(store.slotAt(slot)->divisions->count);
    return true;
}

// Opens the project and reads its index, once an iteration.
void openIndexEachIteration(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        if (!openIndexOnce(path)) {
            state.SkipWithError("open failed");
            break;
        }
    }
}

void BM_OpenProject(benchmark::State& state) { openIndexEachIteration(state, projectFile().path()); }
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

void BM_OpenAndReadEverySection(benchmark::State& state) {
    const std::string& path = projectFile().path();
    std::size_t bytes = 0;
    for (auto _ : state) {
        KVTPIO store;
        int slot = 0;
        if (!openWithIndex(store, path, slot)) {
            state.SkipWithError("open failed");
            break;
        }
        bytes = readEverySection(store, slot);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_OpenAndReadEverySection)->Unit(benchmark::kMillisecond);

// A project of 4,096 one-line sections, where the index is nearly all of
// the file: opening it set against reading its bytes into fresh memory.
const bench::LargeProjectFile& oneLineProject() {
    static bench::LargeProjectFile file(4096);
    return file;
}

void BM_OpenOneLineProject(benchmark::State& state) { openIndexEachIteration(state, oneLineProject().path()); }
BENCHMARK(BM_OpenOneLineProject)->Unit(benchmark::kMillisecond);

// The file's bytes read into fresh memory: what an open is set against.
bool readBytes(const std::string& path, std::size_t size) {
    std::unique_ptr<char[]> bytes(new char[size]);
    FILE* f = std::fopen(path.c_str(), "rb");
    const std::size_t got = f ? std::fread(bytes.get(), 1, size, f) : 0;
    if (f) std::fclose(f);
    benchmark::DoNotOptimize(bytes.get());
    return got == size;
}

void BM_ReadOneLineProjectBytes(benchmark::State& state) {
    const std::string& path = oneLineProject().path();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        if (!readBytes(path, size)) {
            state.SkipWithError("read failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_ReadOneLineProjectBytes)->Unit(benchmark::kMillisecond);

// Both in turn, each iteration: the counter open_per_read is the time of
// opening the project and reading its index over the time of reading its
// bytes (the goal is at most 2).
void BM_OpenOneLineProjectPerRead(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string& path = oneLineProject().path();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    Clock::duration opening{}, reading{};
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!openIndexOnce(path)) {
            state.SkipWithError("open failed");
            break;
        }
        const auto opened = Clock::now();
        if (!readBytes(path, size)) {
            state.SkipWithError("read failed");
            break;
        }
        opening += opened - start;
        reading += Clock::now() - opened;
    }
    if (reading.count() > 0)
        state.counters["open_per_read"] =
            std::chrono::duration<double>(opening).count() / std::chrono::duration<double>(reading).count();
}
BENCHMARK(BM_OpenOneLineProjectPerRead)->Unit(benchmark::kMillisecond);

// Open for writing, open one section, store its edited text as a new
// version, save the old and the new record, close. Each run starts from a
// fresh copy (not timed) of the project with one free position.
void BM_SaveOneChangedSection(benchmark::State& state) {
    const FullProjectFile& files = projectFile();
    const std::string work = files.workPath();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(files.roomPath(), work, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        KVTPIO store;
        int slot = 0;
        if (store.openProject(work, 2, slot) != rc::OK || store.loadProjectIndex(slot) != rc::OK) {
            state.SkipWithError("open failed");
            break;
        }
        const codenum code = makeCode(slot, 33, 17);
        codenum newCode = kNoSection;
        if (store.ZopenSection(code, 2, false, 0, false, false) != rc::OK) {
            state.SkipWithError("open section failed");
            break;
        }
        std::string text = *store.getSectionBuffer(code);
        text += "Changed text\r\n";
        if (store.zcloseSection(code, std::move(text), newCode, false) != rc::OK ||
            store.saveSection(newCode, code) != rc::OK || store.closeProject(slot) != rc::OK) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveOneChangedSection)->Unit(benchmark::kMillisecond);

}  // namespace
