/*
 * Times the section parser on a generated section held in memory, and beside it the bare reading
 * of lines from the same kind of text. The difference between the two shows what parsing costs
 * beyond splitting lines. The text is built once before each timed loop, while the parser or
 * reader is built anew in every iteration, so its construction is part of the time.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "text/exports/DocExportMeta.h"

namespace {

// The count-and-character constructor is needed because the format byte may be zero, which would
// end a C string.
std::string line(char format, const std::string& text) { return std::string(1, format) + text + "\r\n"; }

// A section of n articles, each with a side heading beside three numbered
// paragraphs, a continuation line and a note.
std::string section(int articles) {
    std::string s = line('\0', "SECTION 01 33 00") + line('\0', "") + line('\0', "PART 1 GENERAL") + line('\0', "");
    for (int i = 1; i <= articles; ++i) {
        std::string head = "1." + std::to_string(i) + "  ARTICLE TITLE";
        // Padding to 21 puts ".1" at column 21 and its words at column 26, where the continuation
        // line's 26 spaces also end.
        head.resize(21, ' ');
        s += line('\0', head + ".1   First paragraph of the article, plain.");
        s += line('\0', std::string(26, ' ') + "continued on a second line.");
        // The second row lies under the first: five spaces skip ".2" and its blanks, and six
        // underscores fall under "Second".
        s += line('\x01', ".2   Second paragraph.") + "A" + std::string(5, ' ') + "______\r\n";
        s += line('\x02', ".1   Sub-paragraph with [______] fill-in.");
        s += line('\x01', "SPEC NOTE: Edit to suit project.");
        s += line('\0', "");
    }
    return s;
}

void BM_ParseSection(benchmark::State& state) {
    const std::string text = section(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DocExportMeta parser(0);
        parser.setInput(text);
        parser.newMetaList(0);
        benchmark::DoNotOptimize(parser.parseSection(false));
        benchmark::DoNotOptimize(parser.metaList()->size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseSection)->Arg(10)->Arg(200);

void BM_ReadLines(benchmark::State& state) {
    const std::string text = section(200);
    for (auto _ : state) {
        KVTParser reader(0);
        reader.setInput(text);
        int n = 0;
        while (reader.readLine()) ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadLines);

}  // namespace
