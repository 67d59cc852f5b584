// Opens a project and reads its index, as a whole process; or only reads
// the file's bytes, for setting the one against the other.
//
//   kvt_open_index --make <project.spp> <sections>   writes n one-line sections
//   kvt_open_index <project.spp> [--bytes]
//
// 0 on success, 1 when the file cannot be written, opened or read.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/workspace/LargeProjectFile.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0) {
        fixture::writeFile(argv[2], bench::oneLineProjectImage(std::atoi(argv[3])));
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: kvt_open_index <project.spp> [--bytes]\n");
        return 1;
    }
    if (argc > 2 && std::strcmp(argv[2], "--bytes") == 0) {
        FILE* f = std::fopen(argv[1], "rb");
        if (!f) return 1;
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        std::unique_ptr<char[]> bytes(new char[static_cast<std::size_t>(size > 0 ? size : 1)]);
        const std::size_t got = std::fread(bytes.get(), 1, static_cast<std::size_t>(size), f);
        std::fclose(f);
        return got == static_cast<std::size_t>(size) ? 0 : 1;
    }
    KVTPIO store;
    int slot = 0;
    if (store.openProject(argv[1], 1, slot) != rc::OK || store.loadProjectIndex(slot) != rc::OK) return 1;
    return store.slotAt(slot)->divisions->count > 0 ? 0 : 1;
}
