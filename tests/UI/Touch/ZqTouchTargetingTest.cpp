// Touch targeting: the cycle's order and tie-breaks, the nearest pick, and the hostility of race-sex codes.
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Touch/ZqTouchTargeting.h"

namespace zq {
namespace {

using Cand = ZqTouchTargeting::Candidate;

// Sorted by distance and then key the order is 5, 3, 7. The last one wraps to the first, and a
// current key that is not in the list, such as -1 or 9, starts again at the nearest.
TEST(ZqTouchTargeting, NextCyclesFromTheNearestWithKeysBreakingTies) {
    const std::vector<Cand> cands{{7, 10.0f}, {3, 10.0f}, {5, 4.0f}};
    const std::pair<int64_t, int64_t> steps[] = {{-1, 5}, {5, 3}, {3, 7}, {7, 5}, {9, 5}};
    for (const auto& [current, next] : steps)
        EXPECT_EQ(ZqTouchTargeting::Next(cands, current), next) << current;
    EXPECT_EQ(ZqTouchTargeting::Next({}, 5), -1);
}

TEST(ZqTouchTargeting, NearestPrefersTheSmallerKeyAndSkipsBadDistances) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The same pair in both orders shows that the key decides the tie, not the position in the
    // list.
    EXPECT_EQ(ZqTouchTargeting::Nearest(std::vector<Cand>{{8, 2.5f}, {4, 2.5f}}), 4);
    EXPECT_EQ(ZqTouchTargeting::Nearest(std::vector<Cand>{{4, 2.5f}, {8, 2.5f}}), 4);
    // NaN comes first on purpose: each comparison with it is false, so a search that took it as
    // its first best would never replace it.
    EXPECT_EQ(ZqTouchTargeting::Nearest(std::vector<Cand>{{1, nan}, {2, 9}, {3, inf}}), 2);
    EXPECT_EQ(ZqTouchTargeting::Nearest({}), -1);
    // A distance without an order can neither be chosen nor break the cycle's sort.
    EXPECT_EQ(ZqTouchTargeting::Next(std::vector<Cand>{{1, nan}, {2, 9}, {3, 1}}, 3), 2);
    // With its only candidate dropped the list counts as empty, which gives -1.
    EXPECT_EQ(ZqTouchTargeting::Next(std::vector<Cand>{{1, nan}}, -1), -1);
}

TEST(ZqTouchTargeting, HostileUnlessTheSameRace) {
    struct Case {
        uint8_t Own, Other;
        bool Hostile;
    };
    // Codes pair up by race, 0 with 1 and 2 with 3, so 1 and 2 are hostile although they are
    // neighbours.
    const Case cases[] = {{0, 1, false}, {1, 0, false}, {1, 2, true}, {2, 2, false}, {3, 4, true}, {2, 3, false}};
    for (const Case& test : cases) {
        // The casts print the codes as numbers, since a stream writes uint8_t as a character.
        EXPECT_EQ(ZqTouchTargeting::Hostile(test.Own, test.Other), test.Hostile) << int(test.Own) << int(test.Other);
    }
}

}  // namespace
}  // namespace zq
