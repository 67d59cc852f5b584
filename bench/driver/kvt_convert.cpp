// Converts a structured master into legacy section text, as the store hands
// masters out: lexing, parsing, formatting and writing the lines.  For
// timing the conversion against other readers of the same file.
//
//   kvt_convert <master.sgm> [<output>] [--french] [--repeat N]
//
// Without an output file the text is only counted.  0 on success, 1 when
// the input cannot be read or the output cannot be written.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/MasterTextConverter.h"

int main(int argc, char** argv) {
    const char* input = nullptr;
    const char* output = nullptr;
    int french = 0;
    int repeat = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--french") == 0) {
            french = 1;
        } else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (input == nullptr) {
            input = argv[i];
        } else if (output == nullptr) {
            output = argv[i];
        } else {
            input = nullptr;
            break;
        }
    }
    if (input == nullptr) {
        std::fprintf(stderr, "usage: kvt_convert <master.sgm> [<output>] [--french] [--repeat N]\n");
        return 1;
    }
    // The master is mapped, read in one go, as a reader of whole files would.
    const int fd = ::open(input, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        std::fprintf(stderr, "kvt_convert: cannot read %s\n", input);
        return 1;
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    void* mapped = size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : nullptr;
    ::close(fd);
    if (size > 0 && mapped == MAP_FAILED) {
        std::fprintf(stderr, "kvt_convert: cannot read %s\n", input);
        return 1;
    }
    const std::string_view master(static_cast<const char*>(mapped), size);
    std::string text;
    for (int i = 0; i < repeat; ++i) convertMasterText(master, french, 0, 0, text);
    if (output != nullptr) {
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) {
            std::fprintf(stderr, "kvt_convert: cannot write %s\n", output);
            return 1;
        }
    }
    std::fprintf(stderr, "%zu bytes in, %zu bytes out\n", master.size(), text.size());
    if (size > 0) ::munmap(mapped, size);
    return 0;
}
