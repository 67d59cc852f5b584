/*
 * Times the building of a section preview, once with an earlier version to compare against and
 * once alone. Both versions come from the same generator, whose flag alters some paragraphs and
 * drops some notes while the rest stays equal. The texts are made before the timed loop, and every
 * iteration constructs a new preview and builds it, so the gap between the two benchmarks is
 * roughly the price of the comparison.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "text/exports/SectionPreview.h"

namespace {

std::string line(char format, const std::string& text) { return std::string(1, format) + text + "\r\n"; }

// About `lines` lines: three PARTs of articles, each with a side heading
// beside numbered paragraphs, continuations, a fill-in and a note.  The
// revision changes every seventh paragraph and drops every thirteenth
// article's note, so the comparison has work all through.
std::string section(int lines, bool revised) {
    std::string s = line('\0', "A-KVT013300++") + line('\0', "SECTION 01 33 00") + line('\0', "SUBMITTAL PROCEDURES") + "@" +
                    std::string(72, '_') + "\r\n" + line('\0', "");
    const int perPart = lines / 3;
    // Counts the rows emitted so far, starting with the five above. An argument of 5000 gives 1666
    // rows to a part, and the count ends at 5006, since a part stops only after a whole article.
    int written = 5;
    int paragraph = 0;
    for (int part = 1; part <= 3; ++part) {
        s += line('\0', "PART " + std::to_string(part) + " GENERAL") + "@______________\r\n" + line('\0', "");
        written += 3;
        for (int article = 1; written < part * perPart; ++article) {
            std::string head = std::to_string(part) + "." + std::to_string(article) + "  ARTICLE";
            head.resize(21, ' ');
            s += line('\0', head + ".1   First paragraph of the article, plain.");
            s += line('\0', std::string(26, ' ') + "continued on a second line.");
            for (int p = 2; p <= 5; ++p) {
                // Runs on across articles and parts, so the changed paragraphs are 7, 14, 21 and
                // so on through the whole text; the article number starts again at 1 in each part.
                ++paragraph;
                const bool changed = revised && paragraph % 7 == 0;
                s += line('\x01', "." + std::to_string(p) + "   Paragraph " + std::to_string(paragraph) +
                                      (changed ? " as revised." : " of the section text."));
                s += line('\x02', "continued with [______] to fill in.");
            }
            if (!(revised && article % 13 == 0)) s += line('\x01', "SPEC NOTE: Edit to suit project.");
            s += line('\0', "");
            // Adds 12 even where the note was dropped and only 11 rows were written. Both versions
            // therefore get the same number of articles, and they differ only in the intended
            // places.
            written += 12;
        }
    }
    return s;
}

void BM_PreviewWithComparison(benchmark::State& state) {
    const std::string earlier = section(static_cast<int>(state.range(0)), false);
    const std::string current = section(static_cast<int>(state.range(0)), true);
    std::size_t pageLines = 0;
    for (auto _ : state) {
        SectionPreview preview({current, 0, 0}, SectionPreview::Source{earlier, 0, 0});
        benchmark::DoNotOptimize(preview.build());
        // Taken while the preview still exists, since the page is reached through it; only the
        // number outlives the iteration.
        pageLines = preview.page()->size();
    }
    state.counters["page_lines"] = static_cast<double>(pageLines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(current.size() + earlier.size()));
}
BENCHMARK(BM_PreviewWithComparison)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_PreviewAlone(benchmark::State& state) {
    const std::string current = section(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        SectionPreview preview({current, 0, 0});
        benchmark::DoNotOptimize(preview.build());
    }
}
BENCHMARK(BM_PreviewAlone)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
