// A section's page header: recognised, analysed and rebuilt into both
// layout types.

#include <cstdint>
#include <string>

#include "common/HeaderLayout.h"
#include "fuzz/FuzzInput.h"
#include "text/sectionheader/HDRUtils.h"

// Gives the same bytes first to a throwaway HDRUtils for the two format checks, then to a fresh
// one for each layout type, so no state left by the checks or by type 1 reaches a later analysis.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzinput::bytes(data, size);
    int format = 0;
    {
        HDRUtils probe;
        probe.chkSectionFormat(text, format);
        probe.checkSectionBuffer(text, format);
    }
    for (std::uint8_t type = 1; type <= 2; ++type) {
        HDRUtils h;
        // The pass number serves as both language and layout type, so the pairs 1/1 and 2/2 run
        // and the mixed ones do not.
        h.language = type;
        h.layoutType = type;
        h.resetHeaderInfo();
        h.setLayoutItems(nullptr);
        h.loadSectionHeader({}, text, HDRUtils::FormatUnknown, true);
        HeaderLayout layout;
        layout.reset();
        layout.setLayoutType(type);
        std::string rebuilt;
        h.storeKVT1Header(&rebuilt, text, layout);
        h.getSectionNumberText();
    }
    return 0;
}
