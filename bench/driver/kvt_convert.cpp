// Converts a structured master into legacy section text, as the store hands
// masters out: lexing, parsing, formatting and writing the lines.  For
// timing the conversion against other readers of the same file.
//
//   kvt_convert <master.sgm> [<output>] [--french] [--repeat N] [--program]
//
// The master is read whole into memory.  Without an output file the text
// is only counted.  --program takes the program's own path instead: the
// master converted by the library into one legacy text, which is then
// written whole.  0 on success, 1 when the input cannot be read or the
// output cannot be written.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/output/MasterTextConverter.h"
#include "platform/LargeFill.h"

namespace {

// The master's bytes, read whole into memory laid out in huge pages where
// the system allows it (as the store reads a section's record): through a
// map of the file's cached pages instead, every small page costs a fault
// and translation misses as the lexer walks on.
bool readMaster(const char* input, std::string& master) {
    const int fd = ::open(input, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        std::fprintf(stderr, "kvt_convert: cannot read %s\n", input);
        return false;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    reserveLargeFill(master, size);
    master.resize(size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, master.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != size) {
        std::fprintf(stderr, "kvt_convert: cannot read %s\n", input);
        return false;
    }
    return true;
}

// The output file, written over and cut to the new length at the end: an
// existing file emptied first would have its cached pages freed only to be
// allocated again, and the file system flushes a file emptied and
// rewritten when it is closed.
class OutputFile {
public:
    explicit OutputFile(const char* path) : path_(path) {
        if (path_ != nullptr && (fd_ = ::open(path_, O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) < 0) failed_ = true;
    }
    ~OutputFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Starts again at the file's beginning.
    void rewind() {
        written_ = 0;
        if (fd_ >= 0 && !failed_ && ::lseek(fd_, 0, SEEK_SET) != 0) failed_ = true;
    }
    void write(std::string_view bytes) {
        written_ += bytes.size();
        while (fd_ >= 0 && !failed_ && !bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed_ = true;
                break;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    // Cuts the file to what was written since the last rewind and closes
    // it; false (with a message) when anything failed.
    bool finish() {
        if (fd_ >= 0 && !failed_ && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0) failed_ = true;
        if (fd_ >= 0 && ::close(fd_) != 0) failed_ = true;
        fd_ = -1;
        if (failed_) std::fprintf(stderr, "kvt_convert: cannot write %s\n", path_);
        return !failed_;
    }
    std::size_t written() const { return written_; }
    bool failed() const { return failed_; }

private:
    const char* path_;
    int fd_ = -1;
    bool failed_ = false;
    std::size_t written_ = 0;
};

// The program's path: the master read whole into memory (as the store
// hands it over), converted into one text, written whole.
int convertAsTheProgram(const char* input, const char* output, int french, int repeat) {
    std::string master;
    if (!readMaster(input, master)) return 1;
    OutputFile out(output);
    if (out.failed()) {
        out.finish();  // says so
        return 1;
    }
    std::string text;
    for (int i = 0; i < repeat; ++i) convertMasterText(master, french, 0, 0, text);
    out.write(text);
    if (!out.finish()) return 1;
    std::fprintf(stderr, "%zu bytes in, %zu bytes out\n", master.size(), text.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* input = nullptr;
    const char* output = nullptr;
    int french = 0;
    int repeat = 1;
    bool program = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--french") == 0) {
            french = 1;
        } else if (std::strcmp(argv[i], "--program") == 0) {
            program = true;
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
        std::fprintf(stderr, "usage: kvt_convert <master.sgm> [<output>] [--french] [--repeat N] [--program]\n");
        return 1;
    }
    if (program) return convertAsTheProgram(input, output, french, repeat);
    std::string bytes;
    if (!readMaster(input, bytes)) return 1;
    const std::string_view master(bytes);
    // The text goes to the file piece by piece as it is made: a large
    // output never sits in memory whole.
    OutputFile out(output);
    if (out.failed()) {
        out.finish();  // says so
        return 1;
    }
    for (int i = 0; i < repeat; ++i) {
        out.rewind();
        convertMasterTextInPieces(master, french, 0, 0, [&out](std::string_view bytes) { out.write(bytes); });
    }
    const std::size_t written = out.written();
    if (!out.finish()) return 1;
    std::fprintf(stderr, "%zu bytes in, %zu bytes out\n", master.size(), written);
    return 0;
}
