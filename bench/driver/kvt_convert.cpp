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
#include <cstdint>
#include <cerrno>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/MasterTextConverter.h"

namespace {

// Whether the kernel gives 2 MB pages to memory that asks for them.
bool largePagesOnRequest() {
    const int fd = ::open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[128] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    return n > 0 && std::strstr(text, "[never]") == nullptr;
}

// The master's bytes, read into memory of 2 MB pages where the kernel has
// them: the lexer goes through the text once, and each 4 KB page touched
// for the first time costs more than reading it (a mapped file's pages
// are mostly 4 KB).  Without large pages, the file is mapped.
struct InputText {
    static constexpr std::size_t kLargePage = std::size_t{2} << 20;

    const char* data = nullptr;
    void* mapped = MAP_FAILED;
    std::size_t mappedSize = 0;

    InputText() = default;
    InputText(const InputText&) = delete;
    InputText& operator=(const InputText&) = delete;
    ~InputText() {
        if (mapped != MAP_FAILED) ::munmap(mapped, mappedSize);
    }

    bool read(int fd, std::size_t size) {
        if (size == 0) return true;
        if (size >= kLargePage && largePagesOnRequest() && readIntoLargePages(fd, size)) return true;
        mappedSize = size;
        mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        data = static_cast<const char*>(mapped);
        return mapped != MAP_FAILED;
    }

private:
    bool readIntoLargePages(int fd, std::size_t size) {
#ifdef MADV_HUGEPAGE
        // Room to align the start to a large page.
        const std::size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
        mappedSize = rounded + kLargePage;
        mapped = ::mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return false;
        const auto at = (reinterpret_cast<std::uintptr_t>(mapped) + kLargePage - 1) & ~(kLargePage - 1);
        char* const buffer = reinterpret_cast<char*>(at);
        std::size_t got = 0;
        if (::madvise(buffer, rounded, MADV_HUGEPAGE) == 0) {
            while (got < size) {
                const ssize_t n = ::pread(fd, buffer + got, size - got, static_cast<off_t>(got));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
        }
        if (got == size) {
            data = buffer;
            return true;
        }
        ::munmap(mapped, mappedSize);
        mapped = MAP_FAILED;
#endif
        (void)fd;
        (void)size;
        return false;
    }
};

}  // namespace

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
    // The master is read in one go, as a reader of whole files would.
    const int fd = ::open(input, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        std::fprintf(stderr, "kvt_convert: cannot read %s\n", input);
        return 1;
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    InputText text;
    const bool read = text.read(fd, size);
    ::close(fd);
    if (!read) {
        std::fprintf(stderr, "kvt_convert: cannot read %s\n", input);
        return 1;
    }
    const std::string_view master(text.data, size);
    // The text goes to the file piece by piece as it is made: a large
    // output never sits in memory whole.  An existing file is written over
    // and cut to the new length at the end: emptying it first would free
    // its cached pages only to allocate them again, and the file system
    // flushes a file emptied and rewritten when it is closed.
    int out = -1;
    if (output != nullptr) {
        out = ::open(output, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (out < 0) {
            std::fprintf(stderr, "kvt_convert: cannot write %s\n", output);
            return 1;
        }
    }
    std::size_t written = 0;
    bool failed = false;
    const auto piece = [&](std::string_view bytes) {
        written += bytes.size();
        while (out >= 0 && !failed && !bytes.empty()) {
            const ssize_t n = ::write(out, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed = true;
                break;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    };
    for (int i = 0; i < repeat; ++i) {
        written = 0;
        if (out >= 0 && i > 0 && ::lseek(out, 0, SEEK_SET) != 0) failed = true;
        convertMasterTextInPieces(master, french, 0, 0, piece);
        if (out >= 0 && !failed && ::ftruncate(out, static_cast<off_t>(written)) != 0) failed = true;
    }
    if (out >= 0 && ::close(out) != 0) failed = true;
    if (failed) {
        std::fprintf(stderr, "kvt_convert: cannot write %s\n", output);
        return 1;
    }
    std::fprintf(stderr, "%zu bytes in, %zu bytes out\n", master.size(), written);
    return 0;
}
