// Conversion output kept byte for byte: every master in golden/ (fixtures
// and generated masters, some laid out with very long or randomly broken
// lines) converted in several ways and compared with the legacy text
// captured for it.  Run with KVT_GOLDEN_WRITE=1 to capture anew (only when
// a change of output is meant).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SectionTestSupport.h"

namespace {

using namespace sectiontest;

const std::filesystem::path kFolder = std::filesystem::path(KVT_TEST_SOURCE_DIR) / "document" / "golden";

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Variant {
    const char* suffix;
    int language;
    int privacy;
    int numberMode;
    int revisionLabels;
};

constexpr Variant kVariants[] = {
    {"en", 0, 0, 0, 0},
    {"fr", 1, 0, 0, 0},
    {"en-public-labels", 0, 2, 1, 1},
};

class GoldenConversionTest : public SectionTest {};

TEST_F(GoldenConversionTest, OutputIsByteForByteWhatWasCaptured) {
    std::vector<std::pair<std::string, std::string>> masters = {{"fixture-master", std::string(kMaster)}};
    for (const auto& e : std::filesystem::directory_iterator(kFolder))
        if (e.path().extension() == ".sgm") masters.emplace_back(e.path().stem().string(), readAll(e.path()));
    ASSERT_GE(masters.size(), 5u);
    const bool capture = std::getenv("KVT_GOLDEN_WRITE") != nullptr;
    for (const auto& [name, master] : masters) {
        for (const Variant& v : kVariants) {
            const std::string out = convert(master, v.language, v.privacy, v.numberMode, v.revisionLabels);
            const std::filesystem::path expected = kFolder / (name + "." + v.suffix + ".txt");
            if (capture) {
                std::ofstream(expected, std::ios::binary | std::ios::trunc) << out;
                continue;
            }
            ASSERT_TRUE(std::filesystem::exists(expected)) << expected;
            const std::string want = readAll(expected);
            if (out == want) continue;
            std::size_t at = 0;
            while (at < out.size() && at < want.size() && out[at] == want[at]) ++at;
            ADD_FAILURE() << name << "." << v.suffix << ": differs at byte " << at << " of " << want.size()
                          << ": got '" << out.substr(at > 40 ? at - 40 : 0, 100) << "' want '"
                          << want.substr(at > 40 ? at - 40 : 0, 100) << "'";
        }
    }
}

}  // namespace
