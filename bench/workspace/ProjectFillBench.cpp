// The project window's rows and nodes for 64, 512 and 4,096 sections, set
// against the store's own walk of the same index and against formatting
// the texts of the rows a list shows (about 40).  The controls' part of a
// fill is timed by project_window_bench.
#include <benchmark/benchmark.h>

#include <wx/string.h>
#include <wx/strconv.h>

#include <map>
#include <memory>

#include "bench/workspace/LargeProjectFile.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionCriteria.h"
#include "store/SettingsBlock.h"
#include "workspace/projectwindow/PFileViewers.h"

namespace {

struct OpenProject {
    explicit OpenProject(int sections) : file(sections) {
        if (pio.openProject(file.path(), 1, slot) != rc::OK || pio.loadProjectIndex(slot) != rc::OK) slot = -1;
        settings.ShowSectionsInTree = 1;
    }
    bench::LargeProjectFile file;
    KVTPIO pio;
    SettingsBlock settings;
    int slot = 0;
};

OpenProject& project(int sections) {
    static std::map<int, std::unique_ptr<OpenProject>> projects;
    auto& p = projects[sections];
    if (!p) p = std::make_unique<OpenProject>(sections);
    return *p;
}

void BM_StoreWalk(benchmark::State& state) {
    OpenProject& p = project(static_cast<int>(state.range(0)));
    if (p.slot < 0) return state.SkipWithError("project not opened");
    SectionCriteria criteria;
    criteria.count = 1;
    criteria.terms[0] = SectionCriteria::Term{};
    for (auto _ : state) {
        int n = 0;
        for (codenum c = p.pio.firstSection(p.slot, true, criteria); !isNoSection(c);
             c = p.pio.nextSection(c, true, criteria))
            n += p.pio.getSectionRecord(c) != nullptr;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_StoreWalk)->Arg(64)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_RowsModel(benchmark::State& state) {
    OpenProject& p = project(static_cast<int>(state.range(0)));
    if (p.slot < 0) return state.SkipWithError("project not opened");
    PFileViewers viewers(p.pio, p.settings);
    viewers.setSlot(p.slot);
    PFileViewers::Options options;
    for (auto _ : state) {
        viewers.refresh(options, 99);
        benchmark::DoNotOptimize(viewers.rows().size());
    }
    state.counters["rows"] = static_cast<double>(viewers.rows().size());
}
BENCHMARK(BM_RowsModel)->Arg(64)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);

// The texts of 40 rows as a list shows them: made from the store when
// asked, code page 1252 to the toolkit's strings.  The part of a fill a
// virtual list still pays for the rows on screen.
void BM_VisibleRowTexts(benchmark::State& state) {
    OpenProject& p = project(4096);
    if (p.slot < 0) return state.SkipWithError("project not opened");
    PFileViewers viewers(p.pio, p.settings);
    viewers.setSlot(p.slot);
    viewers.refresh(PFileViewers::Options{}, 99);
    wxCSConv cp1252("CP1252");
    for (auto _ : state) {
        std::size_t chars = 0;
        for (std::size_t row = 0; row < 40 && row < viewers.rows().size(); ++row)
            for (int column = 0; column < 8; ++column) {
                const std::string text = viewers.rowText(row, column);
                chars += wxString(text.data(), cp1252, text.size()).length();
            }
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_VisibleRowTexts)->Unit(benchmark::kMillisecond);

}  // namespace
