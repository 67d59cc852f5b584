#include "document/output/OutputTarget.h"

#include <utility>

#include "platform/LargeFill.h"

void OutputTarget::startBuffer() {
    buffer_.clear();
    hasBuffer_ = true;
}

void OutputTarget::reserveBuffer(std::size_t bytes) {
    // The output is written into it from the start: fresh memory of many
    // megabytes is cheaper to fill in huge pages.
    reserveLargeFill(buffer_, spill_ ? spillAt_ + kSpillSlack : bytes);
}

void OutputTarget::dropBuffer() {
    buffer_.clear();
    buffer_.shrink_to_fit();
    hasBuffer_ = false;
}

std::string OutputTarget::takeBuffer() { return std::exchange(buffer_, std::string()); }

int OutputTarget::openFile(const std::string& path, bool append) {
    file_.close();
    return file_.open(path, append);
}

void OutputTarget::spillBuffer() {
    spill_(buffer_);
    buffer_.clear();
}

void OutputTarget::setSpill(std::function<void(std::string_view)> spill, std::size_t atBytes) {
    spill_ = std::move(spill);
    spillAt_ = atBytes;
}
