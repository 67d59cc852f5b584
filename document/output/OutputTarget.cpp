#include "document/output/OutputTarget.h"

#include <utility>

void OutputTarget::startBuffer() {
    buffer_.clear();
    hasBuffer_ = true;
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
