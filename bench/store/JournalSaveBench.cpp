// Saving one changed section of a full project (64 divisions of 64
// sections) with the rollback journal: the time per save, and what it
// writes: bytes to the project file and to its journal, and flushes. The
// bytes must stay those of a few records, whatever the project's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/FileOperationHook.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "tests/store/ProjectFixture.h"

namespace {

// Owns a temporary folder holding one project file of 4,096 one-line sections; the folder and all
// in it go with the object.
class ProjectFolder {
public:
    ProjectFolder() {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/kvt-journal-bench-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) folder_ = made;
        path_ = folder_ + "/full.spp";
        fixture::ProjectImage image;
        for (int d = 1; d <= 64; ++d) {
            image.addDivision();
            for (int s = 1; s <= 64; ++s) {
                fixture::Section section;
                section.title = "Section " + std::to_string(d) + "." + std::to_string(s);
                section.text = fixture::textLines({"\x01Paragraph text of a specification section."});
                image.addSection(section);
            }
        }
        fixture::writeFile(path_, image.build());
    }
    ~ProjectFolder() {
        // With an error code passed in, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

void BM_SaveOneChangedSectionWithJournal(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count: the file is built once and removed at exit. Later calls therefore save into
    // a file that earlier ones have changed.
    static ProjectFolder folder;
    KVTPIO store;
    int slot = 0;
    if (store.openProject(folder.path(), 2, slot) != rc::OK || store.loadProjectIndex(slot) != rc::OK) {
        state.SkipWithError("open failed");
        return;
    }
    double projectBytes = 0, journalBytes = 0, flushes = 0, writes = 0;
    // Installed after the open, so that reading the index is not counted. Writes to any path other
    // than the project's are counted as journal bytes. The lambda refers to locals of this
    // function, so the previous hook must be back before they go.
    const FileOperationHook previous = setFileOperationHook([&](const FileOperation& op) {
        if (op.kind == FileOperationKind::Write) {
            ++writes;
            (op.path == folder.path() ? projectBytes : journalBytes) += static_cast<double>(op.bytes);
        } else if (op.kind == FileOperationKind::Flush) {
            ++flushes;
        }
        return 0;
    });
    int turn = 0;
    for (auto _ : state) {
        const codenum code = makeCode(slot, 33, 17);
        SectionRecord& record = *store.getSectionRecord(code);
        // The turn number gives each save within a call a different title, so the record really
        // changes.
        std::snprintf(record.title.data(), record.title.size(), "Changed %d", ++turn);
        // Sections count from 1 but this array from 0: section 17 has its mark at index 16.
        store.slotAt(slot)->divisions->stateOf(33)->recordChanged[16] = 1;
        if (store.saveSection(code) != rc::OK) {
            state.SkipWithError("save failed");
            break;
        }
    }
    // Put back before closeProject, which keeps any writes made on closing out of the per-save
    // figures.
    setFileOperationHook(previous);
    const double saves = static_cast<double>(state.iterations());
    state.counters["project_bytes_per_save"] = projectBytes / saves;
    state.counters["journal_bytes_per_save"] = journalBytes / saves;
    state.counters["bytes_per_save"] = (projectBytes + journalBytes) / saves;
    state.counters["writes_per_save"] = writes / saves;
    state.counters["flushes_per_save"] = flushes / saves;
    store.closeProject(slot);
}
BENCHMARK(BM_SaveOneChangedSectionWithJournal)->Unit(benchmark::kMillisecond);

}  // namespace
