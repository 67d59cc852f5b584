#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The output lines of one element on an exporter's element stack, and the
// heading (label and text) gathered from them.
class DocStrs {
public:
    static constexpr std::size_t kMaxLabel = 15;

    DocStrs(int type, std::uint8_t language, int blockSize = 100);
    virtual ~DocStrs() = default;

    // Called once per output line of the element.
    void collectHeading(std::string_view line);

    std::vector<std::string> lines;
    std::int32_t kindIndex;
    std::uint8_t language;
    std::int32_t type;
    std::int32_t reserved0 = 0;
    std::uint8_t reserved1[2] = {0, 0};
    std::int32_t value = 4;  // set by whoever pushes the element
    std::int32_t reserved2 = 0;
    std::string headingLabel;  // number word, PART number or "SPEC NOTE"
    std::string headingText;
    std::int32_t headingStarted = 0;
};
