#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Play/GroundItems.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/MoneyLoot/ZqMoneyLoot.h"
#include "Game/Player/LocalPlayer.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "View/World/ZqWorldView.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

/// A point of the screen where a press picks the ground box, or none while it is not seen.
std::optional<Vec2> BoxOnScreen(ZqGameApp& app, uint16_t box, Vec2 size) {
    ZqWorldView* world = app.Login() ? app.World() : nullptr;
    if (!world) return std::nullopt;
    for (float y = 4; y < size.y; y += 6) {
        for (float x = 4; x < size.x; x += 6) {
            if (world->Picker.PickGroundItem(x, y) == box) return Vec2(x, y);
        }
    }
    return std::nullopt;
}

/// A money pouch that the server drops at the player's feet is known on the ground as a pouch, and a click on it from
/// a few steps away walks up and puts its money in the purse, which then agrees with the server's, with the pick-up
/// line in the system log.
TEST(PouchInWorld, APouchOnTheGroundIsPickedUpIntoThePurse) {
    LocalServer server;
    PlayRoad road(server, "pouches", "1280x720");
    Hand hand;
    int zone = -1;
    uint16_t box = 0;
    uint32_t before = 0;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto ground = [](ZqGameApp& app) -> GroundItems& { return FeatureOf<GroundItems>(*app.OfLogin()); };
    road.Then("the server drops a pouch of 1,500 at the feet",
              [&](ZqGameApp& app) {
                  zone = app.Login()->Session.Base.ZoneIndex;
                  before = app.Login()->Step3.Rizazi;
                  const std::string reply = server.Command(Format("/player pouch {0} 2 1500", zone));
                  box = static_cast<uint16_t>(std::stoi(reply.substr(reply.find(' ') + 1)));
                  return true;
              })
        .Then("the client knows the box as a pouch",
              [&](ZqGameApp& app) {
                  const auto& held = app.Login()->Step3.Loot.Ground;
                  const auto found = held.find(box);
                  if (found == held.end() || !found->second->Money || !ground(app).BoxView(box)) return false;
                  EXPECT_EQ(ground(app).MoneyBoxes, 1);
                  EXPECT_EQ(found->second->Money->Amount, 1500u);
                  app.Local()->MoveTo(app.Local()->Pos + glm::vec3(30, 0, 0));
                  return true;
              })
        .Then("a few steps away it is clicked",
              [&, frames = 0](ZqGameApp& app) mutable {
                  if (app.Local()->Moving() || ++frames < 30) return false;
                  PlayRoad::Shot("pouch-1280x720-en.png");
                  hand.ClickPoint([&app, &box] { return BoxOnScreen(app, box, Vec2(1280, 720)); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the money is in the purse as the server has it, and the log says so", [&](ZqGameApp& app) {
            const Step3Model& s = app.Login()->Step3;
            if (s.Rizazi != before + 1500 || s.Loot.Ground.contains(box)) return false;
            EXPECT_EQ(ground(app).MoneyTakes, 1);
            EXPECT_EQ(s.MoneyPouches, 1);
            const auto& system = app.Login()->Combat.System;
            EXPECT_TRUE(!system.empty() && system.back().find("1,500") != std::string::npos)
                << (system.empty() ? std::string() : system.back());
            EXPECT_EQ(Format("rizazi {0} gold {1}", s.Rizazi, s.Gold),
                      server.Command("/gm as Marta show me the money 0"));
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
