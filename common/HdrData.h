#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The six texts of one section's running page header, with the bits that
// say which of them a caller set on purpose (the project store's header
// merge replaces only those). Each text is a terminated text of at most its
// capacity; longer values are cut. A text may hold the line-break character
// 0x0E between the parts that stand on different header rows.
class HdrData {
public:
    // Item numbers as in the layout: 1 P, 2 S, 3 S#, 4 Pg, 5 Dt, 6 P2.
    static constexpr int kItems = 6;

    static constexpr std::uint8_t kHasProjectLine = 0x02;
    static constexpr std::uint8_t kHasSectionTitle = 0x04;
    static constexpr std::uint8_t kHasSectionNumber = 0x08;
    static constexpr std::uint8_t kHasPageText = 0x10;
    static constexpr std::uint8_t kHasDateText = 0x20;
    static constexpr std::uint8_t kHasProjectLine2 = 0x40;

    static constexpr char kLineBreak = 0x0E;

    std::uint8_t presence = 0;

    void setProjectLine(std::string_view text);   // P
    void setSectionTitle(std::string_view text);  // S
    void setSectionNumber(std::string_view text); // S#
    void setPageText(std::string_view text);      // Pg
    void setDateText(std::string_view text);      // Dt
    void setProjectLine2(std::string_view text);  // P2

    // Characters an item's text holds at most; 0 for an unknown item.
    static int capacity(int item);
    // Presence bit of an item; 0 for an unknown item.
    static std::uint8_t presenceBit(int item);

    // The item's text (empty for an unknown item).
    const std::string& text(int item) const;

    // Direct fills of the header reader: no presence bits. Both stop at a
    // NUL byte and never go beyond the capacity.
    void assign(int item, std::string_view value);
    void append(int item, std::string_view value);

    // All texts empty, no presence bits.
    void clear();

private:
    std::array<std::string, kItems> texts_{};
};
