#pragma once
// Shared by the fuzz targets: the input as bytes, and a private scratch
// folder for the readers that only take files.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzzinput {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

// Splits the input at the first separator line "\n--8<--\n"; without one
// the second part is empty.
inline std::pair<std::string_view, std::string_view> split(std::string_view input) {
    constexpr std::string_view kSeparator = "\n--8<--\n";
    const std::size_t at = input.find(kSeparator);
    if (at == std::string_view::npos) return {input, {}};
    return {input.substr(0, at), input.substr(at + kSeparator.size())};
}

inline std::string& scratchPath() {
    static std::string path;
    return path;
}

inline void removeScratchFolder() {
    std::error_code ec;
    if (!scratchPath().empty()) std::filesystem::remove_all(scratchPath(), ec);
}

// A folder of this process's own (mode 0700), made once and removed at exit.
inline const std::string& scratchFolder() {
    if (scratchPath().empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kvt-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        if (made == nullptr) std::abort();
        scratchPath() = made;
        std::atexit(removeScratchFolder);
    }
    return scratchPath();
}

inline std::string writeScratchFile(const std::string& name, std::string_view content) {
    const std::string path = scratchFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

}  // namespace fuzzinput
