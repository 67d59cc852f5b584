#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One output line of the legacy form with its attribute line, as it travels
// through the editor re-emission.  Its packed form is a fixed 332-byte
// record (zeros included), which is how it passes through the line hooks.
class KVTDataLinePair {
public:
    static constexpr std::size_t kRecordSize = 332;
    static constexpr std::size_t kMaxText = 160;
    static constexpr std::uint8_t kNoIndentCode = '@';

    KVTDataLinePair() = default;
    // Built from a packed record; a short or damaged record reads as far as
    // it goes, lengths held to what the fields can carry.
    explicit KVTDataLinePair(std::string_view packed);
    virtual ~KVTDataLinePair() = default;
    KVTDataLinePair(const KVTDataLinePair&) = default;
    KVTDataLinePair& operator=(const KVTDataLinePair&) = default;

    // Appends the other's text and marks (each cut to 160); the larger
    // format byte wins; the attribute code as the re-emission needs it.
    virtual KVTDataLinePair& merge(const KVTDataLinePair& other);
    // The 332-byte record.
    virtual std::string pack() const;

    // Both lengths 0, text and marks gone; format and code stay.
    void clear();
    void setText(std::string_view text);
    void setMarks(std::string_view marks);

    std::uint32_t reserved = 0;  // not interpreted
    std::uint8_t format = 0;     // 0 plain, 1..10 level
    std::uint8_t attributeCode = 0;
    std::string text;   // at most 160 bytes, may hold NULs
    std::string marks;  // at most 160 bytes
};
