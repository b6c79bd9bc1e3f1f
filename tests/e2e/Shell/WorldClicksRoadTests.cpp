// Clicks on the world as the player gives them in the running client: a click on the ground beyond a portal walks the
// character into it, where the portal's question stays open until she answers it.
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "App/Features/PortalPrompts.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Render/Camera.h"
#include "Game/Navigation/ZqCoords.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "RoadWalks.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/Environment/ZqDayNight.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// Where a point of the ground, in server units, lies on the screen; none behind the camera.
std::optional<Vec2> GroundOnScreen(ZqGameApp& app, glm::vec3 server) {
    const Vec3 screen = app.World()->MainCamera()->WorldToScreen(ZqCoords::ToVantor(server));
    if (screen.z <= 0) return std::nullopt;
    return Vec2(screen);
}

/// The town gate to the outpost, the way through it, and a spot of the town's side from which the way leads in.
constexpr glm::vec3 Gate{-3940, 0, 5128};
constexpr glm::vec3 ThroughTheGate{-3910, 0, 5175};
constexpr glm::vec3 TownSide{-3985, 0, 5060};

/// The player stands on the town's side of the gate, looks through it and clicks the ground beyond it: her walk takes
/// her into the gate, where "Where to?" opens, and she stops there, so that it stays open for as long as she takes to
/// choose; her choice takes her to the outpost.
TEST(WorldClicksRoad, AClickBeyondAPortalStopsTheWalkWhereItsQuestionOpens) {
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server;
        PlayRoad road(server, "clickgate", size);
        Hand hand;
        int homeMap = -1;
        double openedAt = -1;
        const auto portals = [](ZqGameApp& app) -> PortalPrompts& { return FeatureOf<PortalPrompts>(*app.OfMap()); };
        WalkAndRest(road, "to the town's side of the gate", TownSide)
            .Then("the camera turned to the gate, and the ground beyond it clicked",
                  [&](ZqGameApp& app) {
                      homeMap = app.Session()->Base.MapIndex;
                      ThirdPersonCamera& rig = *app.World()->CamRig();
                      const Vec3 to = ZqCoords::ToVantor(Gate);
                      const Vec3 from = app.World()->Avatar()->GetNode().Position();
                      rig.SetYaw(glm::degrees(std::atan2(to.x - from.x, to.z - from.z)));
                      const float y = app.Local()->Pos.y;
                      hand.ClickPoint(
                          [&app, y] { return GroundOnScreen(app, glm::vec3(ThroughTheGate.x, y, ThroughTheGate.z)); });
                      return true;
                  })
            .Then("clicked", [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); })
            .Then("\"Where to?\" opens in the gate",
                  [&](ZqGameApp& app) {
                      if (portals(app).Prompt.empty()) return false;
                      openedAt = app.App.Clock.Real;
                      return true;
                  })
            .Then("it stays open while she stands in the gate",
                  [&](ZqGameApp& app) {
                      if (app.App.Clock.Real - openedAt < 3) {
                          if (!portals(app).Prompt.empty()) return false;
                          ADD_FAILURE() << "the question closed as she walked on, at " << app.Local()->Pos.x << " "
                                        << app.Local()->Pos.z;
                          app.App.Quit(1);
                          return false;
                      }
                      EXPECT_FALSE(app.Local()->Moving());
                      EXPECT_GE(ZqPortals::At(portals(app).Portals, app.Local()->Pos, app.Local()->RaceSex), 0)
                          << "she stands in the gate";
                      EXPECT_TRUE(app.Hud->Menus->MapMoveOpen());
                      // The picture is saved at the end of the frame, so the choice comes in the next.
                      PlayRoad::Shot(Format("click-gate-{0}.png", size));
                      return true;
                  })
            .Then("her choice made", [&](ZqGameApp& app) {
                return app.App.Commands.Run(Command::ChoosePortal, portals(app).Prompt.front().Index);
            });
        road.Then("at the outpost", [&](ZqGameApp& app) {
            return app.Session()->Base.MapIndex != homeMap && app.MapReady() &&
                   app.Session()->State == SessionState::InWorld;
        });
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
    }
}

/// With the camera raised over the town (Alt+S), by day and by night: a click on the open ground sends her to the point
/// under the pointer, which lies where the click was on the raised camera's picture, and she walks towards it.
TEST(WorldClicksRoad, UnderTheRaisedCameraAGroundClickWalksToThePointUnderThePointer) {
    for (const char* size : {"1280x720", "1024x640"}) {
        for (const float time : {0.42f, 0.0f}) {
            LocalServer server;
            PlayRoad road(server, "skyclick", size);
            Hand hand;
            // Open ground on three sides of the square, as the raised camera shows it.
            const std::vector<Vec2> shares{{0.3f, 0.3f}, {0.5f, 0.45f}, {0.7f, 0.6f}};
            size_t k = 0;
            Vec2 clicked{0};
            road.Then("by day or by night, Alt+S",
                      [&](ZqGameApp&) {
                          ZqDayNight::TimeOverride = time;
                          hand.Steps.push_back(
                              [](InputSystem& in) { return in.PressKey(Key::LeftAlt), in.PressKey(Key::S), true; });
                          hand.Steps.push_back(
                              [](InputSystem& in) { return in.ReleaseKey(Key::S), in.ReleaseKey(Key::LeftAlt), true; });
                          return true;
                      })
                .Then("pressed", [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); })
                .Then("the camera raised", [](ZqGameApp& app) { return app.World()->CamRig()->Sky01 >= 1; })
                .Then("at rest", CameraAtRest());
            for (size_t i = 0; i < shares.size(); ++i) {
                road.Then(Format("the ground clicked at {0}", i),
                          [&, i](ZqGameApp& app) {
                              const Vec2i screen = app.World()->MainCamera()->PixelSize();
                              clicked = shares[i] * Vec2(screen);
                              hand.ClickPoint([&] { return std::optional<Vec2>(clicked); });
                              k = i;
                              return true;
                          })
                    .Then(Format("clicked at {0}", i),
                          [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); })
                    .Then(Format("she walks to the point under it, {0}", i), [&](ZqGameApp& app) {
                        const glm::vec3 goal = app.Local()->Goal;
                        const Vec3 seen = app.World()->MainCamera()->WorldToScreen(ZqCoords::ToVantor(goal));
                        EXPECT_GT(seen.z, 0) << "her goal is behind the raised camera";
                        EXPECT_LT(glm::distance(Vec2(seen), clicked), 4.0f)
                            << size << (time > 0 ? " by day" : " by night") << ": clicked at " << clicked.x << ","
                            << clicked.y << ", her goal is seen at " << seen.x << "," << seen.y;
                        const float left = std::hypot(goal.x - app.Local()->Pos.x, goal.z - app.Local()->Pos.z);
                        EXPECT_TRUE(app.Local()->Moving() || left < 10)
                            << "she stands " << left << " from the point clicked: " << app.Local()->LastPlan;
                        if (k == 0) PlayRoad::Shot(Format("sky-click-{0}-{1}.png", size, time > 0 ? "day" : "night"));
                        return true;
                    });
            }
            EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
            ZqDayNight::TimeOverride.reset();
        }
    }
}

}  // namespace
}  // namespace zq
