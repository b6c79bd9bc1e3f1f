/*
 * Checks, on hand-fed times and positions, when an unanswered request expires and when walking
 * away closes a window. A mark or watch reacts only between its raising or arming and the one tick
 * that reports true, so the order of calls is part of each check.
 */
#include <gtest/gtest.h>

#include "Game/Services/ZqNpcServiceWatch.h"

namespace zq {
namespace {

TEST(PendingMark, StaysRaisedUntilTheAnswerOrTenSeconds) {
    ZqPendingMark mark;
    EXPECT_FALSE(mark.Tick(50000));
    mark.Raise(1000);
    EXPECT_FALSE(mark.Tick(11000)) << "exactly ten seconds is not yet stale";
    EXPECT_TRUE(mark.Raised);
    EXPECT_TRUE(mark.Tick(11001));
    EXPECT_FALSE(mark.Raised);
    EXPECT_FALSE(mark.Tick(20000)) << "lowered once";
    mark.Raise(30000);
    mark.Lower();
    EXPECT_FALSE(mark.Tick(90000)) << "an answered request has nothing to time out";
}

TEST(RangeWatch, EachWindowsRuleClosesItOnce) {
    const glm::vec3 npc(0, 0, 0);
    struct Case {
        const char* Name;
        ZqRangeRule Rule;
        float Near, Far;  // the last distance that keeps it open and the first that closes it
        bool ClosesWhenGone;
    };
    // The shop limit depends on the merchant: Shop(10) still closes at 30, Shop(30) not before 36.
    const Case cases[] = {
        {"auction", ZqRangeRule::Auction(), 29.9f, 30, false},
        {"exchange and ore", ZqRangeRule::Service(), 29.9f, 30, true},
        {"shop of a narrow merchant", ZqRangeRule::Shop(10), 29.9f, 30, false},
        {"shop of a wide merchant", ZqRangeRule::Shop(30), 35.9f, 36, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ZqRangeWatch watch;
        EXPECT_FALSE(watch.Tick(glm::vec3(500, 0, 0), npc)) << "a window opened from afar is not watched";
        watch.Arm(7, c.Rule);
        EXPECT_FALSE(watch.Tick(std::nullopt, npc)) << "no avatar, nothing to measure";
        // Counting the height of 5 would close the window: 29.9 across and 5 up is about 30.3,
        // past the limit of 30.
        EXPECT_FALSE(watch.Tick(glm::vec3(c.Near, 5, 0), npc)) << "height does not count";
        EXPECT_TRUE(watch.Tick(glm::vec3(0, 0, c.Far), npc));
        EXPECT_FALSE(watch.Tick(glm::vec3(0, 0, c.Far), npc)) << "closes once";
        watch.Arm(7, c.Rule);
        // With the merchant gone only the Service rule closes; under the other rules the watch
        // stays armed.
        EXPECT_EQ(watch.Tick(glm::vec3(0), std::nullopt), c.ClosesWhenGone);
        EXPECT_EQ(watch.Armed, !c.ClosesWhenGone);
    }
}

}  // namespace
}  // namespace zq
