/*
 * Checks how a window rectangle is read from and written to text, which rectangles are accepted
 * for a set of displays, and when the splash time is over. Times and displays are passed in, so no
 * window or waiting is needed.
 */
#include <gtest/gtest.h>

#include "app/shell/SplashTimer.h"
#include "app/shell/WindowPlacement.h"

TEST(WindowPlacement, ParseAndFormat) {
    // Four different values, so a result shows which sides were kept from here.
    const PlacementRect current{10, 20, 810, 620};
    struct Case {
        const char* text;
        PlacementRect expected;
    };
    // Fields are taken from the right: bottom, right, top, then left. "1,2,3,4,5" gives 5, 4 and
    // 3, and the remaining "1,2" converts to 1.
    const Case cases[] = {
        {"", current},  // missing or empty: as it is
        {"100,50,900,650", {100, 50, 900, 650}},
        {" -8, -8,1288,808", {-8, -8, 1288, 808}},  // plain decimal conversion
        {"7", current},                               // no comma: nothing read
        {"1,2", {10, 20, 810, 2}},                    // only the bottom
        {"1,2,3", {10, 20, 2, 3}},                    // bottom and right
        {"a,b,c,d", {0, 0, 0, 0}},
        {"1,2,3,4,5", {1, 3, 4, 5}},  // the text before the last three commas is the left
    };
    for (const Case& c : cases) EXPECT_EQ(WindowPlacement::parse(c.text, current), c.expected) << c.text;
    EXPECT_EQ(WindowPlacement::format({130, 90, 850, 610}), "130,90,850,610");
    EXPECT_EQ(WindowPlacement::parse(WindowPlacement::format({-4, 3, 700, 500}), current),
              (PlacementRect{-4, 3, 700, 500}));
}

TEST(WindowPlacement, OnlyAPositiveSizeOnADisplayIsRestored) {
    // Two displays side by side, meeting at x = 1280.
    const std::vector<PlacementRect> displays = {{0, 0, 1280, 800}, {1280, 0, 2560, 1024}};
    EXPECT_TRUE(WindowPlacement::usable({100, 100, 900, 700}, displays));
    EXPECT_TRUE(WindowPlacement::usable({2000, 900, 2400, 1000}, displays));  // the second display
    EXPECT_TRUE(WindowPlacement::usable({-50, -50, 100, 100}, displays));     // partly on it
    EXPECT_FALSE(WindowPlacement::usable({-5000, -5000, -4000, -4000}, displays));
    EXPECT_FALSE(WindowPlacement::usable({100, 100, 100, 700}, displays));  // no width
    EXPECT_FALSE(WindowPlacement::usable({100, 700, 900, 100}, displays));  // negative height
    // With no display known, even a sound rectangle is refused.
    EXPECT_FALSE(WindowPlacement::usable({100, 100, 900, 700}, {}));
}

TEST(SplashTimer, StaysTwoAndAHalfSecondsOnASteadyClock) {
    SplashTimer t;
    const auto start = SplashTimer::Clock::time_point{} + std::chrono::hours(1000);
    t.start(start);
    EXPECT_FALSE(t.expired(start));
    // The limit itself still counts as showing; one millisecond more ends it.
    EXPECT_FALSE(t.expired(start + std::chrono::milliseconds(2500)));
    EXPECT_TRUE(t.expired(start + std::chrono::milliseconds(2501)));
}
