// The rollback journal found beside a project file is outside input: any
// bytes must read as a hot journal that fits the project file or as one cut
// short, never crash; a hot one is played back onto a scratch file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/FileHandle.h"
#include "store/RollbackJournal.h"

namespace {

const std::string& scratchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/kvt-journal-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::uint64_t kProjectLength = 1 << 16;
    const std::string journal = scratchFolder() + "/p.spp-journal";
    const std::string project = scratchFolder() + "/p.spp";
    {
        std::ofstream out(journal, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        std::ofstream file(project, std::ios::binary | std::ios::trunc);
        file << std::string(kProjectLength, 'P');
    }
    std::uint32_t committed = 0;
    std::vector<RollbackJournal::Entry> entries;
    if (RollbackJournal::read(journal, kProjectLength, committed, entries) == RollbackJournal::Found::Hot) {
        if (committed > kProjectLength) std::abort();
        for (const auto& e : entries)
            if (e.offset + e.bytes.size() > committed) std::abort();
        FileHandle file;
        if (file.open(project, FileHandle::modeReadWrite) == 0) RollbackJournal::restore(file, entries, committed);
    }
    ::unlink(journal.c_str());
    return 0;
}
