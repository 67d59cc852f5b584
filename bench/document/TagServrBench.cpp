/*
 * Times the lexer alone on a generated section of private subparagraphs, dense with standard
 * designations in both languages. The text is built before the timed loop; one TagServr is then
 * reset, given the text and opened again for each pass.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "document/lexer/TagServr.h"

namespace {

std::string longSection(int paragraphs) {
    std::string s = "<!DOCTYPE kvt SYSTEM \"kvt.dtd\">\n<kvt>\n<sect id=\"S092116\">\n<sectcon>\n<products>\n";
    for (int i = 0; i < paragraphs; ++i) {
        s += "<SubPara privpub=\"private\">\n<text><eng>Gypsum board to ASTM C1396, fasteners to "
             "CAN/CSA-A23.1-04 and (ASTM C 90) as in paragraph " +
             std::to_string(i) +
             ".</eng><fr>Plaques selon ASTM C1396 et CSA A23.1/A23.2, voir l'article.</fr></text>\n"
             "</SubPara>\n";
    }
    return s + "</products>\n</sectcon>\n</sect>\n</kvt>\n";
}

void BM_LexSectionFromMemory(benchmark::State& state) {
    const std::string text = longSection(static_cast<int>(state.range(0)));
    TagServr lexer;
    int kind = 0;
    std::string name;
    for (auto _ : state) {
        lexer.resetInput();
        lexer.setMemoryText(text);
        lexer.openBuffer();
        // The first getTag result other than 1 ends the pass; the count gives the loop a result
        // that cannot be optimized away.
        int tokens = 0;
        while (lexer.getTag(kind, name) == 1) ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LexSectionFromMemory)->Arg(10)->Arg(500);

}  // namespace
