/*
 * Times the formatter laying out numbered paragraphs into an in-memory buffer. One Formatter, one
 * OutputWriters and one sink serve the whole run; each iteration resets the formatter and starts
 * the buffer again before the first paragraph, then sends the text runs through the sink.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "document/formatter/Formatter.h"
#include "document/output/OutputWriters.h"
#include "document/output/TextBufferSink.h"

namespace {

// A long run of numbered paragraphs, each a heading beside wrapped body text
// in several runs, formatted into legacy text.
void BM_FormatParagraphsToLegacyText(benchmark::State& state) {
    const int paragraphs = static_cast<int>(state.range(0));
    const std::string sentence = "Provide labour, materials and equipment to complete the work shown ";
    Formatter f;
    OutputWriters writers;
    TextBufferSink sink(writers);
    std::size_t bytes = 0;
    for (auto _ : state) {
        f.reset();
        writers.target().startBuffer();
        for (int i = 0; i < paragraphs; ++i) {
            f.pushParaDef();
            PARADEF& p = f.paraDef();
            // Numbers run from .1 to .99 and then start again: i = 98 gives .99 and i = 99 gives
            // .1.
            p.numberText = "." + std::to_string(i % 99 + 1);
            p.runInGap = -5;
            p.headingIndent = 21;
            p.headingPending = 1;
            p.blankBeforeHeading = 1;
            p.blankAfterHeading = -1;
            p.firstIndent = 26;
            p.laterIndent = 26;
            for (int run = 0; run < 4; ++run) f.beginTextRun(sentence, f.textAttr(), nullptr, 0, sink);
            // The literal is split after \xB7 because the "a" of "and" is a hex digit and would
            // otherwise be read as part of the escape.
            f.beginTextRun(",\xB7" "and as specified.", f.textAttr(), nullptr, 0, sink);
            f.endParagraph(sink);
            f.popParaDef();
        }
        bytes = writers.target().buffer().size();
        benchmark::DoNotOptimize(writers.target().buffer().data());
    }
    state.SetItemsProcessed(state.iterations() * paragraphs);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FormatParagraphsToLegacyText)->Arg(100)->Arg(2000);

}  // namespace
