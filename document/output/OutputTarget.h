#pragma once
// Where all output writers write: the writers' output file when one is
// open, else the output buffer when one is set, else nowhere.  The buffer
// grows as needed.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "document/output/WriterFile.h"

class OutputTarget {
public:
    // An empty output buffer takes the output from now on.
    void startBuffer();
    // Room for this many bytes of output from the start (no more than a
    // spill's worth when the buffer spills).
    void reserveBuffer(std::size_t bytes);
    void dropBuffer();
    bool hasBuffer() const { return hasBuffer_; }
    const std::string& buffer() const { return buffer_; }
    // Hands the text over; the buffer stays set, empty.
    std::string takeBuffer();

    // 0, or rc::OPEN_FAILED.  A file already open is closed first.
    int openFile(const std::string& path, bool append = false);
    void closeFile() { file_.close(); }
    bool fileOpen() const { return file_.isOpen(); }

    void write(std::string_view bytes) {
        if (file_.isOpen()) {
            file_.write(bytes);
        } else if (hasBuffer_) {
            buffer_.append(bytes);
            if (spill_ && buffer_.size() >= spillAt_) spillBuffer();
        }
    }

    // While set, the buffer hands its text to `spill` whenever it holds
    // `atBytes` or more, and starts empty again: a large output never sits
    // in memory whole.  Empty `spill` gathers everything again.
    void setSpill(std::function<void(std::string_view)> spill, std::size_t atBytes);

private:
    static constexpr std::size_t kSpillSlack = 4096;

    void spillBuffer();

    std::function<void(std::string_view)> spill_;
    std::size_t spillAt_ = 0;
    WriterFile file_;
    std::string buffer_;
    bool hasBuffer_ = false;
};
