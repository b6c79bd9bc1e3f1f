// What the airship's notices say to a player who enters the world in a home town that is not the first race's, and
// the ship at the quay of the home town, which lies there exactly while the dock's portal lets the player aboard.
#include <cmath>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/ShipNotices.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Ship/ZqShip.h"
#include "PlayRoad.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Environment/MapShips.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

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

/// The clock on the wall has the ship at the home quay, but the server has sent it off: it sails away, the dock's
/// portal would refuse the player, and no ship stands at the quay. Once the server has the ship back at the home port,
/// it lies there although the wall's clock has it elsewhere.
TEST(ShipDocksRoad, TheShipLiesAtTheQuayExactlyWhileTheServerHasItThere) {
    LocalServer server;
    PlayRoad road(server, "shipquay", "1280x720");
    const std::function<double()> clock = MapShips::ShipClock;
    // Twenty-five past: by the timetable the ship lies at the home ports until half past.
    MapShips::ShipClock = [] { return 25.0 * 60; };
    const auto ships = [](ZqGameApp& app) -> MapShips& { return app.World()->Map.Environment().Ships(); };
    const auto notices = [](ZqGameApp& app) -> ShipNotices& { return FeatureOf<ShipNotices>(*app.OfLogin()); };
    // The camera turned to the quay and drawn back, as a player looks at it, for the pictures.
    const auto lookAtTheQuay = [](ZqGameApp& app) {
        ThirdPersonCamera& rig = *app.World()->CamRig();
        const Vec3 quay = ZqCoords::ToVantor(glm::vec3(-4203, 440, 4723));
        const Vec3 from = app.World()->Avatar()->GetNode().Position();
        rig.SetYaw(glm::degrees(std::atan2(quay.x - from.x, quay.z - from.z)));
        rig.SetDistance(rig.MaxDistance);
        rig.SetPitch(12);
    };
    road.Then("the ship sails off by the server's word",
              [&](ZqGameApp& app) {
                  if (!notices(app).Ship.Known) return false;
                  server.Command("/ship step");
                  return true;
              })
        .Then("the ship sails off from the quay",
              [&](ZqGameApp& app) {
                  if (!notices(app).Ship.Sailing || ships(app).ShipPhase != ZqShipScene::Phase::Leaving) return false;
                  // Two minutes on, past the 108 s that a departure takes.
                  MapShips::ShipClock = [] { return 27.0 * 60; };
                  return true;
              })
        .Then("the dock refuses, and no ship at the quay",
              [&, frames = 0](ZqGameApp& app) mutable {
                  if (frames == 0) lookAtTheQuay(app);
                  if (++frames < 60) return false;
                  const int home = app.Session()->Base.MapIndex;
                  const std::optional<uint8_t> refusal = server.With([home](ServerContext&, ServerFeatures& features) {
                      return features.Ship.Refusal(home, ShipFeature::ShipMap);
                  });
                  EXPECT_EQ(refusal.value_or(0), ShipFeature::NotAnchoredCode) << "the dock's portal says not here";
                  EXPECT_EQ(ZqShip::PortalText(refusal.value_or(0)), 1802);
                  EXPECT_NE(ships(app).ShipPhase, ZqShipScene::Phase::Docked);
                  EXPECT_EQ(ships(app).ShipsShown(), 0);
                  PlayRoad::Shot("dock-ship-away-1280x720.png");
                  MapShips::ShipClock = [] { return 10.0 * 60; };
                  for (int step = 0; step < 3; ++step)
                      server.Command("/ship step");
                  return true;
              })
        .Then("back at the home port by the server's word, shown at the quay", [&, frames = 0](ZqGameApp& app) mutable {
            const ZqShip& ship = notices(app).Ship;
            if (ship.Sailing || ship.Direct != 0 || ships(app).ShipsShown() == 0) return false;
            if (frames == 0) lookAtTheQuay(app);
            if (++frames < 60) return false;
            EXPECT_EQ(ships(app).ShipPhase, ZqShipScene::Phase::Docked);
            PlayRoad::Shot("dock-ship-in-1280x720.png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    MapShips::ShipClock = clock;
}

}  // namespace
}  // namespace zq
