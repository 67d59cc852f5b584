// The project window with many sections, timed as a user meets it (not a
// test; run by hand under a display, e.g. xvfb-run -a on a release build):
//   start: from starting the program with a project on its command line to
//          a window that answers (the first turn of the event loop after the
//          list is filled; polled every 50 ms), sample against 4,096 sections;
//   fill:  one refresh of list and tree, painted, for 64 and 4,096 sections;
//          and the same where a section goes or comes at each refresh (a
//          row and a family fewer or more).
// Medians of several runs are printed.  Arguments: the number of runs (5),
// then optionally the series to run (those whose "scenario/size" holds the
// text, e.g. "fill" or "bench_fill/4096"); KVT_BENCH_REFRESHES sets the refreshes
// per run (9), e.g. for a profile.
#include <time.h>

#include <wx/dataview.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/ProjectDocumentSeam.h"
#include "bench/workspace/LargeProjectFile.h"
#include "store/KVTPIO.h"
#include "store/SectionRecord.h"
#include "tests/app/gui/GuiHarness.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"
#include "workspace/projectwindow/CKVT2000Prj.h"

namespace fs = std::filesystem;

namespace {

std::int64_t nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

CChildPFrm* projectFrame() {
    CMainFrame* main = wxGetApp().mainFrame();
    return main ? dynamic_cast<CChildPFrm*>(main->GetActiveChild()) : nullptr;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The result of a child run, handed back through a file.
std::string resultFile() { return std::string(std::getenv("HOME")) + "/bench-result.txt"; }

void writeResult(double value) {
    if (FILE* f = std::fopen(resultFile().c_str(), "w")) {
        std::fprintf(f, "%.3f\n", value);
        std::fclose(f);
    }
}

double readResult(const gui::RunEnvironment& env) {
    double value = -1;
    if (FILE* f = std::fopen((env.homeDir + "/bench-result.txt").c_str(), "r")) {
        if (std::fscanf(f, "%lf", &value) != 1) value = -1;
        std::fclose(f);
    }
    return value;
}

std::vector<double> g_fills;

int refreshes() {
    const char* n = std::getenv("KVT_BENCH_REFRESHES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 9;
}

}  // namespace

KVT_GUI_SCENARIO(bench_start) {
    s.step("the window answers with its list filled", [] {
        if (!projectFrame() || projectFrame()->rowCount() == 0) return false;
        const std::int64_t t0 = std::atoll(std::getenv("KVT_BENCH_T0"));
        writeResult(static_cast<double>(nowNs() - t0) / 1e6);
        return true;
    }, 60000);
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(bench_fill) {
    s.step("list filled", [] { return projectFrame() && projectFrame()->rowCount() > 0; }, 60000);
    for (int k = 0; k < refreshes(); ++k)
        s.then("refresh", [] {
            CChildPFrm* f = projectFrame();
            const std::int64_t t0 = nowNs();
            f->refresh(99);
            f->list()->Update();
            f->tree()->Update();
            g_fills.push_back(static_cast<double>(nowNs() - t0) / 1e6);
        });
    s.then("report", [] { writeResult(median(g_fills)); });
    s.closeMainWindow();
}

// The same with a row and a family fewer or more at each refresh (the last
// section hidden and shown again).
KVT_GUI_SCENARIO(bench_fill_rebuilt) {
    s.step("list filled", [] { return projectFrame() && projectFrame()->rowCount() > 0; }, 60000);
    for (int k = 0; k < refreshes(); ++k)
        s.then("refresh", [] {
            CChildPFrm* f = projectFrame();
            const auto& rows = f->viewers().rows();
            static codenum last = rows.back().code;
            static const std::int32_t shown = g_kvtpio->getSectionRecord(last)->state;
            SectionRecord* r = g_kvtpio->getSectionRecord(last);
            r->state = r->state == shown ? SectionEntry::kStateSuperseded : shown;
            const std::int64_t t0 = nowNs();
            f->refresh(99);
            f->list()->Update();
            f->tree()->Update();
            g_fills.push_back(static_cast<double>(nowNs() - t0) / 1e6);
        });
    s.then("report", [] { writeResult(median(g_fills)); });
    s.closeMainWindow();
}

namespace {

double run(const char* scenario, const std::string& project, const char* name) {
    const gui::RunEnvironment env = gui::freshEnvironment(std::string("bench-") + scenario + "-" + name);
    ::setenv("KVT_BENCH_T0", std::to_string(nowNs()).c_str(), 1);
    if (gui::runScenario(scenario, {project}, env, 240) != 0) return -1;
    return readResult(env);
}

std::string sampleProject() {
    for (const auto& e : fs::recursive_directory_iterator(KVT_DATA_DIR))
        if (e.path().filename() == "KVTPDemo.spp") return e.path().string();
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--scenario") == 0) {
        setProjectTemplateRegistrar(&registerWorkspaceTemplates);
        return gui::runChild(argc, argv);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const bench::LargeProjectFile large(4096);
    const bench::LargeProjectFile small(64);
    const std::string sample = sampleProject();
    struct Series {
        const char* scenario;
        const char* name;
        std::string project;
        std::vector<double> ms;
    };
    std::vector<Series> series = {{"bench_start", "sample", sample, {}},
                                  {"bench_start", "4096", large.path(), {}},
                                  {"bench_fill", "64", small.path(), {}},
                                  {"bench_fill", "4096", large.path(), {}},
                                  {"bench_fill_rebuilt", "64", small.path(), {}},
                                  {"bench_fill_rebuilt", "4096", large.path(), {}}};
    const std::string only = argc > 2 ? argv[2] : "";
    const auto chosen = [&](const Series& s) {
        return (std::string(s.scenario) + "/" + s.name).find(only) != std::string::npos;
    };
    for (int r = 0; r < runs; ++r)
        for (Series& s : series)
            if (chosen(s)) s.ms.push_back(run(s.scenario, s.project, s.name));
    for (const Series& s : series)
        if (chosen(s))
            std::printf("%-18s %-7s median %9.1f ms (%d runs)\n", s.scenario, s.name, median(s.ms), runs);
    return 0;
}
