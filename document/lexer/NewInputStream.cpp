#include "document/lexer/NewInputStream.h"

#include <filesystem>
#include <fstream>
#include <system_error>

std::unique_ptr<std::istream> NewInputStream(const std::string& path) {
    std::error_code ec;
    // A folder opens on Linux and then fails on the first read.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return nullptr;
    auto stream = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
    if (!stream->is_open()) return nullptr;
    return stream;
}
