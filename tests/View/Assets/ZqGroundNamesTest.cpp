/*
 * Tests the name labels of ground items as plain arithmetic on lists, with no engine. Width and
 * visibility rules come first, then the two steps that build the picture: keeping the nearest
 * candidates, and moving overlapping labels apart.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "View/Assets/Ground/ZqGroundNames.h"

namespace zq {
namespace {

TEST(ZqGroundNames, ShowsNarrowEnoughLabelsWhileAltIsHeld) {
    EXPECT_EQ(ZqGroundNames::Width(0), 4);
    // Each letter adds 6.5 to a base of 4, so 20 letters give 134. At 46 letters the sum is 303,
    // which is cut to the limit of 300.
    EXPECT_EQ(ZqGroundNames::Width(20), 134);
    EXPECT_EQ(ZqGroundNames::Width(46), 300);
    EXPECT_EQ(ZqGroundNames::Width(100), 300);
    EXPECT_TRUE(ZqGroundNames::Active(true, false));
    EXPECT_FALSE(ZqGroundNames::Active(true, true)) << "labels hide while typing";
    EXPECT_FALSE(ZqGroundNames::Listed(true, false));
    EXPECT_FALSE(ZqGroundNames::Listed(false, true));
}

TEST(ZqGroundNames, KeepsTheNearestAndStacksThoseThatOverlap) {
    std::vector<GroundNameCand> many;
    for (int i = 0; i < 75; ++i)
        many.push_back({.Box = uint16_t(100 - i), .DistSq = float(i % 25)});
    // A distance that is no number compares false with everything, so the sort needs a fixed place
    // for it to keep a valid order.
    many.push_back({.Box = 999, .DistSq = NAN});
    EXPECT_EQ(ZqGroundNames::Select(many, 60), 60);
    EXPECT_EQ(many[0].Box, 999) << "no number sorts first";
    EXPECT_EQ(many[1].DistSq, 0);
    EXPECT_LT(many[1].Box, many[2].Box) << "equal distances go by box";
    std::vector<GroundNameCand> few(10);
    EXPECT_EQ(ZqGroundNames::Select(few, 60), 10);

    std::vector<GroundNameCand> pile(3, GroundNameCand{.X = 50, .Y = 200, .W = 100});
    pile.push_back({.X = 60, .Y = 214, .W = 100});
    // Labels move up by one line height of 14 until they are free: the second from 200 to 186, the
    // third past both to 172. Exactly 14 apart counts as free, so the label at 214 stays.
    ZqGroundNames::Stack(pile, ZqGroundNames::LineHeight);
    EXPECT_EQ(pile[0].Y, 200);
    EXPECT_EQ(pile[1].Y, 186);
    EXPECT_EQ(pile[2].Y, 172);
    EXPECT_EQ(pile[3].Y, 214) << "14 below its neighbour is clear of it";
}

}  // namespace
}  // namespace zq
