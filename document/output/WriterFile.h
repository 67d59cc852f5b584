#pragma once
// A file the output writers write to: opened for writing or appending,
// bytes written as given (line ends are the writers'), closed when the
// object goes.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class WriterFile {
public:
    // 0, or rc::OPEN_FAILED (nothing is open then).
    int open(const std::string& path, bool append);
    void close() { file_.reset(); }
    bool isOpen() const { return file_ != nullptr; }
    // 0, or rc::WRITE_FAILED; nothing when not open.
    int write(std::string_view bytes);

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};
