#pragma once
// Bench support: a project file of n one-line sections (64 to a division),
// written once in a private folder under /tmp and removed at exit.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/store/ProjectFixture.h"

namespace bench {

// The bytes of a project of n one-line sections, 64 to a division.
inline std::string oneLineProjectImage(int sections) {
    fixture::ProjectImage image;
    for (int i = 0; i < sections; ++i) {
        if (i % 64 == 0) image.addDivision();
        fixture::Section section;
        char number[8];
        std::snprintf(number, sizeof number, "%02d%02d%02d", i / 64 % 50, i % 64 + 10, i % 7 * 10);
        section.number = number;
        section.title = "Section " + section.number + " of a large project";
        section.text = "\x01One line of text.\r\n";
        image.addSection(section);
    }
    return image.build();
}

class LargeProjectFile {
public:
    explicit LargeProjectFile(int sections) {
        char pattern[] = "/tmp/kvt-bench-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) folder_ = made;
        path_ = folder_ + "/large" + std::to_string(sections) + ".spp";
        fixture::writeFile(path_, oneLineProjectImage(sections));
    }
    ~LargeProjectFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

}  // namespace bench
