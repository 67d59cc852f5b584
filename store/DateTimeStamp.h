#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

// A local date and time kept as text: "YYYY/MM/DD" and NUL, then "hh:mm:ss"
// and NUL. All zero means no stamp.
struct DateTimeStamp {
    static constexpr std::size_t kSize = 20;

    std::array<char, 11> date{};
    std::array<char, 9> time{};

    bool isSet() const { return date[0] != '\0'; }
    void clear();
    void set(int year, int month, int day, int hours, int minutes, int seconds);
    void setNow();  // the current local time

    // The stamp as a local time for file times: false when it is not set or
    // names no day of the calendar (years 1970 to 2099).
    bool toLocalTime(std::time_t& when) const;

    std::string dateText() const;  // bounded by the field
    std::string timeText() const;

    void readFrom(const std::uint8_t* bytes);  // 20 bytes
    void writeTo(std::uint8_t* bytes) const;   // 20 bytes

    bool operator==(const DateTimeStamp&) const = default;
};
