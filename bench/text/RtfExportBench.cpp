/*
 * Times the export of a generated section to RTF lines, with the numbered-lists option at 0 and at
 * 1. The section text and the options are prepared before the timed loop, so only the export call
 * is measured. Throughput is counted in bytes of section text, not of RTF, which keeps the two
 * settings comparable even if their output differs in size.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/SectionExportOptions.h"
#include "text/exports/SectionRtfExport.h"

namespace {

std::string line(char format, const std::string& text) { return std::string(1, format) + text + "\r\n"; }

// About `lines` lines: a ruler line, three header rows with a page number
// and a rule, then three PARTs of articles with side headings beside
// numbered paragraphs, continuations, underlined words, French accents, a
// brace, a fill-in and a note.
std::string section(int lines) {
    // The length is given because the first byte is zero and would otherwise end the literal at
    // once.
    std::string s = std::string("\x00\x03", 2) + "!!6 6;@EJOTY^chhhhhh!! ! ! #!" + std::string(15, ' ') + "\r\n";
    // Sets three cells at columns 0, 26 and 56. The resize pads a short cell with blanks but would
    // also cut a longer one, so the first must stay within 26 characters and the second within 30.
    auto row = [](std::string a, const std::string& b, const std::string& c) {
        a.resize(26, ' ');
        a += b;
        a.resize(56, ' ');
        return a + c;
    };
    // The literal is split after \x90 because the D and E that follow are hex digits and would be
    // read as part of the escape; the same holds for the c after \x82 below.
    s += line('\0', row("Projet r\x82gional", "PROC\x90" "DURES", "Section 01 33 00"));
    s += line('\0', row("Devis", "", "Page 1"));
    s += line('\0', row("Sp\x82" "cifications", "", "2024-05-01")) + "@" + std::string(72, '_') + "\r\n";
    s += line('\0', "");
    const int perPart = lines / 3;
    int written = 6;
    for (int part = 1; part <= 3; ++part) {
        s += line('\0', "PART " + std::to_string(part) + " GENERAL") + "@______________\r\n" + line('\0', "");
        written += 3;
        for (int article = 1; written < part * perPart; ++article) {
            std::string head = std::to_string(part) + "." + std::to_string(article) + "  ARTICLE";
            head.resize(21, ' ');
            s += line('\0', head + ".1   First paragraph of the article, {plain}.");
            s += line('\0', std::string(26, ' ') + "continued on a second line.");
            for (int p = 2; p <= 5; ++p) {
                const std::string number = std::to_string(p);
                s += line('\x01', "." + number + "   Fen\x88tre et fa\x87" "ade, underlined words.");
                s += "@" + std::string(38, ' ') + "__________\r\n";
                s += line('\x02', "continued with [______] to fill in.");
            }
            // Nine underscores lie under the nine characters of "SPEC NOTE".
            s += line('\x01', "SPEC NOTE: Edit to suit project.") + "A_________\r\n";
            s += line('\0', "");
            // Two rows for the first paragraph, three for each of the four others, two for the
            // note and one blank make 17; keep this in step with the rows above.
            written += 17;
        }
    }
    return s;
}

void BM_RtfExport(benchmark::State& state) {
    const std::string text = section(static_cast<int>(state.range(0)));
    SectionExportOptions options;
    options.numberedLists = static_cast<int>(state.range(1));
    std::vector<std::string> lines;
    for (auto _ : state) {
        benchmark::DoNotOptimize(exportSectionRtf(text, 1, &options, "", 0, lines));
    }
    state.counters["rtf_lines"] = static_cast<double>(lines.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_RtfExport)->Args({5000, 0})->Args({5000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
