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

    PeriodClock off(0);
    EXPECT_FALSE(off.Runs());
    EXPECT_FALSE(off.Turn(1'000'000));
}

}  // namespace
}  // namespace zq
