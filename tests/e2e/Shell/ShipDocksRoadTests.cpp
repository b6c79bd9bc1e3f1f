// What the airship's notices say to a player who enters the world in a home town that is not the first race's.
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/ShipNotices.h"
#include "PlayRoad.h"

namespace zq {
namespace {

/// A character of the second race comes into the world at home: the ship, anchored at her race's dock, is said to
/// wait there for the far port, both named as the sample game calls them.
TEST(ShipDocksRoad, TheNoticeAtEntryNamesTheOwnHomeDockAndTheFarPort) {
    LocalServer server;
    PlayRoad road(server, "shipdocks", "1280x720", {"-zqRace", "2"});
    road.Then("the ship's state heard at entry", [&](ZqGameApp& app) {
        const ShipNotices& ship = FeatureOf<ShipNotices>(*app.OfLogin());
        if (ship.ShipLines == 0) return false;
        EXPECT_EQ(app.Session()->Selected->RaceSex, 2);
        EXPECT_EQ(ship.LastShipLine, "The airship for Ether dock waits at Moonpetal Grove dock.");
        return true;
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

}  // namespace
}  // namespace zq
