// Version stamps as file times.

#include <gtest/gtest.h>

#include <cstring>

#include "store/DateTimeStamp.h"

TEST(DateTimeStamp, OnlyCalendarDaysBecomeFileTimes) {
    DateTimeStamp stamp;
    std::time_t when = 7;
    EXPECT_FALSE(stamp.toLocalTime(when));  // not set
    stamp.set(2001, 2, 3, 10, 20, 30);
    ASSERT_TRUE(stamp.toLocalTime(when));
    std::tm local{};
    localtime_r(&when, &local);
    // tm_year counts from 1900, so 2001 reads as 101.
    EXPECT_EQ(local.tm_year, 101);
    EXPECT_EQ(local.tm_mday, 3);
    EXPECT_EQ(local.tm_sec, 30);

    // Each pair spoils one thing: 2001 has no February 29, month 13, hour 24 and minute 61 do not
    // exist, 1969 and 2100 are out of range, and the last two have the wrong form.
    const struct {
        const char* date;
        const char* time;
    } refused[] = {{"2001/02/29", "00:00:00"}, {"2001/13/01", "00:00:00"}, {"1969/12/31", "00:00:00"},
                   {"2100/01/01", "00:00:00"}, {"2001/02/03", "24:00:00"}, {"2001/02/03", "10:61:00"},
                   {"2001-02-03", "00:00:00"}, {"2001/02/03", "noon"}};
    for (const auto& c : refused) {
        DateTimeStamp s;
        std::strncpy(s.date.data(), c.date, s.date.size() - 1);
        std::strncpy(s.time.data(), c.time, s.time.size() - 1);
        // Set again each round to show that a refusal leaves the caller's value alone.
        when = 7;
        EXPECT_FALSE(s.toLocalTime(when)) << c.date << " " << c.time;
        EXPECT_EQ(when, 7);
    }
}
