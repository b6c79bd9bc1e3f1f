/*
 * Checks how the item tour reads its race option, when its wait for a purchase ends and how its
 * screenshots are named. The number from RaceOf goes straight into TourRoads::PotionOf, so the two
 * have to agree on the range 0 to 4. Arguments and counts are plain values, and no store is
 * opened.
 */
#include <gtest/gtest.h>

#include "Support/TempDir.h"
#include "Tours/Harness/TourHarness.h"
#include "Tours/Harness/TourRoads.h"
#include "Tours/Items/ZqItemQa.h"

namespace zq {
namespace {

TEST(ItemTour, TheRaceOptionPicksThePotionAndAnOutOfRangeOneFallsBackToTheFirstRace) {
    // Races 0 and 1 share a potion, as do 2 and 3, so the number is checked along with the potion.
    const struct {
        const char* Race;
        int Number;
        std::string_view Potion;
    } cases[] = {{"0", 0, "ipbhp01"}, {"1", 1, "ipbhp01"}, {"2", 2, "ipchp01"}, {"3", 3, "ipchp01"},
                 {"4", 4, "ipahp01"}, {"5", 0, "ipbhp01"}, {"7", 0, "ipbhp01"}, {"x", 0, "ipbhp01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Race);
        const std::vector<std::string> arguments{"zqclient", "-zqItemQaRace", c.Race};
        const int race = ZqItemQa::RaceOf(arguments);
        EXPECT_EQ(race, c.Number);
        EXPECT_EQ(TourRoads::PotionOf(race), c.Potion);
    }
}

TEST(ItemTour, APurchaseWaitEndsOnANewBuyOrAnyStoreError) {
    // Errors has no starting count beside it, so one above 0 is enough to end the wait, while buys
    // are measured against Buys0: 3 to 4 ends it, 3 to 3 without errors does not.
    const struct {
        int Buys0, Buys, Errors;
        bool Answered;
    } cases[] = {
        {0, 0, 0, false},
        {3, 4, 0, true},
        {3, 3, 1, true},
        // A store error from before the purchase ends the wait too.
        {3, 3, 2, true},
        {3, 3, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Buys0 << " " << c.Buys << " " << c.Errors);
        EXPECT_EQ(ZqItemQa::BuyAnswered(c.Buys0, c.Buys, c.Errors), c.Answered);
    }
}

TEST(ItemTour, ShotsWithoutAPrefixAreNamedByTheShotAlone) {
    TempDir folder;
    const std::vector<std::string> arguments{"zqclient", "-zqItemQa", folder.Root().string()};
    const TourHarness items({.MainOption = "-zqItemQa"}, arguments, [] { return 0.0; });
    // Without a prefix the joining underscore goes too.
    EXPECT_EQ(items.ShotFile("stack_click_merge"), folder.Root() / "stack_click_merge.png");
    const TourHarness beta({.MainOption = "-zqItemQa", .ShotPrefix = "beta"}, arguments, [] { return 0.0; });
    EXPECT_EQ(beta.ShotFile("shop"), folder.Root() / "beta_shop.png");
}

}  // namespace
}  // namespace zq
