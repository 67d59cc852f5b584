// A project file: opened read only, its index loaded, every section walked
// (in both languages too), and each section's record, stored text and data
// read.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/PathMapper.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionCriteria.h"

namespace {

// Temporary files of the store go to the scratch folder as well.
void setUpOnce() {
    // The initializer of this static runs on the first call only, so later inputs in the same
    // process keep the runtime folder and drive root set here.
    static const bool done = [] {
        setenv("XDG_RUNTIME_DIR", fuzzinput::scratchFolder().c_str(), 1);
        PathMapper::current().setDriveRoot(fuzzinput::scratchFolder() + "/drives");
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUpOnce();
    // Each input overwrites the same file, so the previous input's project must be closed by the
    // time the next one is written.
    const std::string path = fuzzinput::writeScratchFile("project.spp", fuzzinput::bytes(data, size));
    KVTPIO pio;
    int slot = 0;
    const int opened = pio.openProject(path, 1, slot);
    if (opened != rc::OK && opened != rc::OPENED_READ_ONLY) return 0;
    const int loaded = pio.loadProjectIndex(slot);
    // An index with damaged divisions is walked too, since the walks below must cope with what
    // could be loaded from it.
    if (loaded == rc::OK || loaded == rc::DAMAGED_DIVISIONS) {
        SectionCriteria any;
        any.reset();
        any.add(9, 12, 255, 0);
        int visited = 0;
        // The cap of 5000 makes the loop end even when links read from the input lead back to a
        // section already visited.
        for (codenum code = pio.firstSection(slot, false, any); !isNoSection(code) && visited < 5000;
             code = pio.nextSection(code, false, any), ++visited) {
            pio.getSectionRecord(code);
            pio.formatSectionNumber(code);
            std::string text;
            std::size_t length = 0;
            pio.copySectionText(code, text, length, 1u << 20);
            std::string leading;
            pio.readSectionPath(code, leading);
            pio.checkSectionData(code, false);
        }
        for (int language = 1; language <= 3; ++language) {
            int steps = 0;
            for (codenum code = pio.firstSectionInLanguage(slot, true, any, language);
                 !isNoSection(code) && steps < 5000; code = pio.nextSectionInLanguage(code, true, any, language))
                ++steps;
        }
    }
    // Reached after a failed index load as well, so every slot opened here is given up before the
    // next input.
    pio.closeProject(slot);
    return 0;
}
