#include <gtest/gtest.h>

#include "server/Core/PeriodClock.h"

namespace zq {
namespace {

/// The first look starts the first period; periods follow each other at their length, even when a tick comes
/// late, and a server that stood still for two periods or more starts afresh from now; a length of 0 never turns.
TEST(ServerPeriodClock, PeriodsFollowEachOtherAndAStallStartsAfresh) {
    PeriodClock clock(10);
    EXPECT_EQ(clock.StartMs(), -1);
    EXPECT_EQ(clock.Into(5'000), 0);
    EXPECT_EQ(clock.StartMs(), 5'000);
    EXPECT_EQ(clock.At(2'500), 7'500);
    struct Case {
        int64_t NowMs;
        bool Turns;
        int64_t StartAfter;
    };
    const Case cases[] = {
        {14'999, false, 5'000},  // within the first period
        {15'000, true, 15'000},  // exactly at its end
        {24'000, false, 15'000},
        {27'000, true, 25'000},  // late by two seconds: the next period still begins on the beat
        {44'999, true, 35'000},  // late by nearly a whole period
        {65'000, true, 65'000},  // two periods missed: it begins again from now
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clock.Turn(c.NowMs), c.Turns) << c.NowMs;
        EXPECT_EQ(clock.StartMs(), c.StartAfter) << c.NowMs;
        EXPECT_EQ(clock.Into(c.NowMs), c.NowMs - c.StartAfter) << c.NowMs;
    }

    // A clock started ahead stands that far into its first period at the first look; the periods after it are
    // whole, and it never starts beyond a whole period.
    PeriodClock ahead(10, 4);
    EXPECT_EQ(ahead.Into(5'000), 4'000);
    EXPECT_FALSE(ahead.Turn(10'999));
    EXPECT_TRUE(ahead.Turn(11'000));
    EXPECT_EQ(ahead.Into(11'000), 0);
    EXPECT_EQ(PeriodClock(10, 99).Into(5'000), 10'000);
    // On a server clock that starts near 0 the first period then began before it.
    PeriodClock early(10, 4);
    EXPECT_EQ(early.Into(1'000), 4'000);
    EXPECT_EQ(early.Into(2'000), 5'000);
    EXPECT_EQ(early.StartMs(), -3'000);

    PeriodClock off(0);
    EXPECT_FALSE(off.Runs());
    EXPECT_FALSE(off.Turn(1'000'000));
}

}  // namespace
}  // namespace zq
