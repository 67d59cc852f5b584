// Replays files through a fuzz target without libFuzzer: every file named,
// and every file in every folder named, once.  The regression run over the
// committed corpora.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Stands in for libFuzzer's driver: main turns its arguments into a list of files, and replay
// loads each one whole and passes it to the linked target. The target reports a finding by
// crashing, which ends the run at once, so the exit status covers only files that could not be
// read and runs without input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int files = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            std::vector<std::filesystem::path> entries;
            for (const auto& e : std::filesystem::directory_iterator(arg))
                if (e.is_regular_file()) entries.push_back(e.path());
            // Directory iteration has no defined order; sorting makes the files of a folder run in
            // the same order each time.
            std::sort(entries.begin(), entries.end());
            for (const auto& e : entries) {
                // replay stands left of && so that it still runs after an earlier failure has made
                // ok false.
                ok = replay(e) && ok;
                ++files;
            }
        } else {
            ok = replay(arg) && ok;
            ++files;
        }
    }
    std::printf("replayed %d input(s)\n", files);
    // A run that found nothing to replay fails, so an empty folder cannot pass for a good result.
    if (files == 0) {
        std::fprintf(stderr, "no inputs\n");
        return 1;
    }
    return ok ? 0 : 1;
}
