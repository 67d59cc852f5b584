// Adding 100 small documents (text and RTF of about 1 KB, as a writer adds a
// folder of them): each judged, imported and written in the editor's line
// form, as Add Word Document does before the project stores it; beside it,
// only reading the same files' bytes.  The counter "import_per_read" is the
// ratio of the two times: what an import costs over the least any reader
// of those files must spend.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "text/exports/KVTEditExport.h"
#include "text/imports/DocImprt.h"
#include "text/imports/WordImportMeta.h"

namespace {

constexpr int kFiles = 100;

// The text holds no braces or backslashes, which rtfOf relies on because it copies characters
// without escaping them. The number n stands in every paragraph, so no two files have the same
// text.
std::string body(int n) {
    std::string s = "PART 1 GENERAL\r\n1.1 SUMMARY\r\n";
    for (int p = 1; p <= 8; ++p)
        s += "." + std::to_string(p) + " Paragraph " + std::to_string(p) + " of document " + std::to_string(n) +
             ": submit shop drawings and product data before work begins.\r\n";
    return s;
}

// Each line end becomes one \par: the CR is dropped and the LF turns into the control word, whose
// trailing space ends it. A text "a", CR, LF, "b" thus gives "a\par b".
std::string rtfOf(const std::string& text) {
    std::string r = "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier;}}{\\header SECTION 01 33 00\\par Submittals\\par}\\pard ";
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') r += "\\par ";
        else r += c;
    }
    return r + "}";
}

// Owns the folder and its files: the constructor writes them and the destructor removes them, so
// the paths are good only while the object lives.
class SmallFiles {
public:
    SmallFiles() {
        // mkdtemp writes the chosen name over the six X's, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/kvt-import-bench-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) folder_ = made;
        for (int n = 0; n < kFiles; ++n) {
            // Even numbers are plain text and odd ones RTF (doc0.txt, doc1.rtf), 50 files of each.
            const bool rtf = n % 2 == 1;
            const std::string path = folder_ + "/doc" + std::to_string(n) + (rtf ? ".rtf" : ".txt");
            std::ofstream(path, std::ios::binary) << (rtf ? rtfOf(body(n)) : body(n));
            paths_.push_back(path);
        }
    }
    ~SmallFiles() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::vector<std::string>& paths() const { return paths_; }

private:
    std::string folder_;
    std::vector<std::string> paths_;
};

// Built on the first call, which both benchmarks make before their timed loops, so writing the
// files is not measured.
const SmallFiles& smallFiles() {
    static SmallFiles files;
    return files;
}

std::size_t readAll(const std::vector<std::string>& paths) {
    std::size_t bytes = 0;
    for (const std::string& p : paths) {
        std::ifstream in(p, std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes += content.size();
    }
    return bytes;
}

std::size_t importAll(const std::vector<std::string>& paths) {
    std::size_t bytes = 0;
    for (const std::string& p : paths) {
        WordImportMeta meta(p, std::make_unique<DocImprt>(), 0);
        meta.importDocument();
        // The writer works on the list that the import filled, so importDocument must come before
        // this.
        KVTEditExport out(meta.metaList());
        out.run(0, 1);
        std::string text;
        out.toSectionText(text);
        bytes += text.size();
    }
    return bytes;
}

void BM_AddSmallFiles(benchmark::State& state) {
    const auto& paths = smallFiles().paths();
    using Clock = std::chrono::steady_clock;
    // Both parts run in every iteration and are summed apart, so the ratio compares work done side
    // by side. The time the library reports for this benchmark covers import and reading together.
    Clock::duration importing{}, reading{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(importAll(paths));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(readAll(paths));
        const auto t2 = Clock::now();
        importing += t1 - t0;
        reading += t2 - t1;
    }
    // With 30 ms of importing and 10 ms of reading the counter shows 3. The test for zero avoids a
    // division by zero.
    const double readSeconds = std::chrono::duration<double>(reading).count();
    state.counters["import_per_read"] =
        readSeconds > 0 ? std::chrono::duration<double>(importing).count() / readSeconds : 0.0;
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_AddSmallFiles)->Unit(benchmark::kMillisecond);

void BM_ReadSmallFiles(benchmark::State& state) {
    const auto& paths = smallFiles().paths();
    for (auto _ : state) benchmark::DoNotOptimize(readAll(paths));
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReadSmallFiles)->Unit(benchmark::kMillisecond);

}  // namespace
