#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/AutofarmFeature.h"
#include "Base/Format.h"
#include "Base/Signal.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldEntity.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "UI/Hud/HudPill.h"
#include "UI/Hud/HudPills.h"
#include "UI/Hud/ZqHud.h"
#include "View/World/ZqWorldView.h"
#include "server/Core/ServerFeatures.h"
#include "server/World/ServerContent.h"

namespace zq {
namespace {

constexpr uint8_t Potions = 13;

/// How long the farm plays unattended; ZQ_FARM_SECONDS makes a longer run.
double FarmSeconds() {
    const char* text = std::getenv("ZQ_FARM_SECONDS");
    return text ? std::atof(text) : 60.0;
}

/// The amount held in the bag of everything but potions.
uint32_t OthersIn(const Step3Model& step3) {
    uint32_t count = 0;
    for (const HeldItem& item : step3.Inventory.InStorage(StorageCode::Bag)) {
        if (item->Table != ServerItemTable(Potions)) count += item->Amount();
    }
    return count;
}

uint32_t PotionsIn(const Step3Model& step3) {
    uint32_t count = 0;
    for (const HeldItem& item : step3.Inventory.InStorage(StorageCode::Bag)) {
        if (item->Table == ServerItemTable(Potions)) count += item->Amount();
    }
    return count;
}

/// The potions that the server holds in the bags of the players in the world.
uint32_t ServerPotions(LocalServer& server) {
    return server.With([](ServerContext& context, ServerFeatures&) {
        uint32_t count = 0;
        context.Clients->ForEach([&](ZoneClient& client) {
            if (!client.Character) return;
            for (const StoredItem& item : client.Character->Items)
                if (item.Storage == uint8_t(StorageCode::Bag) && item.Table == Potions) count += item.Dur;
        });
        return count;
    });
}

/// Counts on the server the potions that players pick up from the ground, so that drinking can be told from looting.
std::function<uint32_t()> PotionsPickedUp(LocalServer& server) {
    auto taken = std::make_shared<uint32_t>(0);
    server.With([taken](ServerContext&, ServerFeatures& features) {
        features.Items.Taken.push_back([taken](ZoneClient&, const StoredItem& item, uint32_t amount) {
            if (item.Table == Potions) *taken += amount;
        });
    });
    return [&server, taken] { return server.With([taken](ServerContext&, ServerFeatures&) { return *taken; }); };
}

/// The healing draughts in the bag, the potions that the farm drinks against its HP threshold; the monsters' loot
/// brings other potions too.
uint32_t HealingDraughtsIn(const Step3Model& step3) {
    uint32_t count = 0;
    for (const HeldItem& item : step3.Inventory.InStorage(StorageCode::Bag)) {
        if (item->Table == ServerItemTable(Potions) && item->Index == 0) count += item->Amount();
    }
    return count;
}

/// The farm zone of a map, or none.
FarmFeature::Zone FarmZoneOf(LocalServer& server, int map) {
    return server.With([map](ServerContext&, ServerFeatures& features) {
        for (const FarmFeature::Zone& z : features.Farm.Zones())
            if (z.Map == map) return z;
        return FarmFeature::Zone{};
    });
}

/// The farm's HP threshold of the long run, which drinks when blows come faster than the potions last.
constexpr int LongHpPct = 60;
/// The highest HP threshold that the farm takes: each new level fills the points up, and at this one the blows of a
/// single fight against the home herd bring the avatar under it, however fast or slow the client fights.
constexpr int ShortHpPct = 90;
constexpr int ShortPotions = 40;

/// Puts the avatar inside its map's farm zone with potions, and the farm's thresholds at `hpPct` % HP and no SP.
FarmFeature::Zone StandInZone(LocalServer& server, ZqGameApp& app, int potions, int hpPct) {
    const int index = app.Session()->Base.ZoneIndex;
    const FarmFeature::Zone zone = FarmZoneOf(server, app.Session()->Base.MapIndex);
    EXPECT_NE(zone.Id, 0) << "the home map has a farm zone";
    server.Command(Format("/player give {0} 13.0 {1}", index, potions));
    server.Command(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", index, zone.Centre[0] + 30, zone.Centre[1],
                          zone.Centre[2] + 30));
    AutofarmFeature& farm = FeatureOf<AutofarmFeature>(*app.OfLogin());
    farm.AutofarmSettings().HpPct = hpPct;
    farm.AutofarmSettings().SpPct = 0;
    farm.SaveAutofarmSettings();
    return zone;
}

/// Shift and the server menu's key, which start the farm.
void PressFarmKeys(Hand& hand) {
    hand.Steps.push_back([](InputSystem& in) { return in.PressKey(Key::LeftShift), true; });
    hand.Tap(Key::Home);
    hand.Steps.push_back([](InputSystem& in) { return in.ReleaseKey(Key::LeftShift), true; });
}

/// The herd of the zone, the living and those about to come back, keeps away for half a minute.
void ClearHerd(LocalServer& server, const FarmFeature::Zone& zone) {
    server.With([&zone](ServerContext& context, ServerFeatures& features) {
        for (const auto& monster : features.Monsters.All()) {
            if (monster->Dummy || monster->Map != zone.Map ||
                GroundDistance(monster->Home, zone.Centre) > zone.Radius + 50)
                continue;
            features.Monsters.Kill(*monster);
            monster->RespawnAtMs = context.NowMs() + 30'000;
        }
    });
}

/// What a press at the point would meet first, as the client's pointer takes it: a window, a dropped item, a
/// character, or the ground; empty for open ground.
std::string UnderPointer(ZqGameApp& app, Vec2 at) {
    ZqWorldView* world = app.World();
    Vec3 ground;
    if (CanvasSystem::Current().Events().IsOverUi(at)) return "a window";
    if (world->Picker.PickGroundItem(at.x, at.y) >= 0) return "a dropped item";
    if (const EntityRef entity = world->Picker.PickObject(at.x, at.y)) return entity->Name;
    if (!world->Picker.PickGround(at.x, at.y, ground)) return "no ground";
    return {};
}

/// A point on the screen over open ground near the middle, with nothing of the world and no window under it or a
/// little way around it: the farm moves the avatar, and the camera with it, between the press and the frame that
/// takes it.
std::optional<Vec2> OpenGround(ZqGameApp& app) {
    ZqWorldView* world = app.World();
    if (!world || !world->MainCamera()) return std::nullopt;
    const auto size = world->MainCamera()->PixelSize();
    const float margin = 0.04f * float(size.y);
    for (const float dy : {0.62f, 0.66f, 0.58f, 0.7f, 0.54f, 0.74f}) {
        for (const float dx : {0.38f, 0.62f, 0.32f, 0.68f, 0.26f, 0.74f}) {
            const Vec2 at{dx * float(size.x), dy * float(size.y)};
            const bool open = std::ranges::all_of(
                std::initializer_list<Vec2>{{0, 0}, {-margin, 0}, {margin, 0}, {0, -margin}, {0, margin}},
                [&](Vec2 off) { return UnderPointer(app, at + off).empty(); });
            if (open) return at;
        }
    }
    return std::nullopt;
}

/// In the field at both screen sizes: the player stands in the farm zone with a few potions and starts the autofarm
/// by Shift and the server menu's key; it then plays unattended, choosing monsters, hitting them, drinking below
/// its HP threshold and picking up what they drop, without leaving the zone's circle, and a click on the ground stops
/// it, on the server too. The settings of the run come back at the character's next login.
TEST(AutofarmRoad, TheFarmPlaysInItsZoneUnattendedAndAGroundClickStopsIt) {
    for (const std::string size : {"1280x720", "1024x640"}) {
        SCOPED_TRACE(size);
        LocalServer server;
        PlayRoad road(server, "farmer", size);
        road.Patience = 3 * FarmSeconds() + 3.0 * TestPatience.count();
        Hand hand;
        FarmFeature::Zone zone;
        int index = 0;
        // The potions held less those picked up, in the client's bag and on the server: what drinking took away.
        const std::function<uint32_t()> pickedUp = PotionsPickedUp(server);
        int64_t potionsAtStart = 0, serverPotionsAtStart = 0;
        uint32_t othersAtStart = 0;
        int killsAtStart = 0;
        double startedAt = 0;
        float farthest = 0;
        const auto blows = [&server] {
            return server.With([](ServerContext&, ServerFeatures& features) {
                return features.Combat.Hits + features.Combat.Criticals;
            });
        };
        auto killed = std::make_shared<int>(0);
        server.With([killed](ServerContext&, ServerFeatures& features) {
            features.Combat.Killed.push_back([killed](const Monster&, ZoneClient&) { ++*killed; });
        });
        const auto kills = [&server, killed] {
            return server.With([killed](ServerContext&, ServerFeatures&) { return *killed; });
        };
        int blowsAtStart = 0;
        Subscription groundPressed;
        int groundPresses = 0;
        bool pressed = false;
        double pressedAt = -1;
        std::string underPress;
        std::vector<std::string> missed;
        const auto serverFarming = [&server] {
            return server.With([](ServerContext& context, ServerFeatures& features) {
                bool active = false;
                context.Clients->ForEach([&](ZoneClient& client) {
                    if (client.Character) active = active || features.Farm.Of(client).Farm.Active;
                });
                return active;
            });
        };
        road.Then("stand in the farm zone with potions",
                  [&](ZqGameApp& app) {
                      if (!app.Hud || !app.Hud->Visible()) return false;
                      index = app.Session()->Base.ZoneIndex;
                      zone = StandInZone(server, app, ShortPotions, ShortHpPct);
                      return true;
                  })
            .Then("Shift and the menu key start it",
                  [&, pressed = false](ZqGameApp& app) mutable {
                      const AutofarmFeature& farm = FeatureOf<AutofarmFeature>(*app.OfLogin());
                      const glm::vec3 at = app.Local()->Pos;
                      const bool inside = std::hypot(at.x - zone.Centre[0], at.z - zone.Centre[2]) < zone.Radius;
                      if (!pressed) {
                          if (!inside || PotionsIn(app.Login()->Step3) < ShortPotions || !farm.Autofarm().ZonesKnown)
                              return false;
                          pressed = true;
                          PressFarmKeys(hand);
                      }
                      if (!hand.Frame(*CanvasSystem::Current().Input()) || !farm.AutofarmPlaying()) return false;
                      potionsAtStart = int64_t(PotionsIn(app.Login()->Step3)) - pickedUp();
                      serverPotionsAtStart = int64_t(ServerPotions(server)) - pickedUp();
                      othersAtStart = OthersIn(app.Login()->Step3);
                      killsAtStart = kills();
                      blowsAtStart = blows();
                      startedAt = app.App.Clock.Real;
                      return true;
                  })
            .Then("it plays unattended inside its circle",
                  [&, shots = 0](ZqGameApp& app) mutable {
                      const AutofarmFeature& farm = FeatureOf<AutofarmFeature>(*app.OfLogin());
                      EXPECT_TRUE(farm.AutofarmPlaying()) << "the farm stopped by itself";
                      if (!farm.AutofarmPlaying()) return true;
                      const glm::vec3 at = app.Local()->Pos;
                      farthest = std::max(farthest, std::hypot(at.x - zone.Centre[0], at.z - zone.Centre[2]));
                      const double played = app.App.Clock.Real - startedAt;
                      if (shots == 0 && played > 8 && app.Login()->Combat.Target) {
                          PlayRoad::Shot(Format("autofarm-fight-{0}.png", size));
                          ++shots;
                      }
                      // A loaded machine draws few frames a second and the farm fights slower: it plays on past
                      // its minute until it has done what the checks below ask, or for three minutes at most.
                      const bool enough = blows() - blowsAtStart >= 4 && kills() - killsAtStart >= 2 &&
                                          farm.TargetsTaken >= 2 && farm.PotionsUsed > 0;
                      return played >= FarmSeconds() && (enough || played >= 3 * FarmSeconds());
                  })
            .Then("with the herd gone it picks up its drops",
                  [&, cleared = false, until = 0.0](ZqGameApp& app) mutable {
                      const AutofarmFeature& farm = FeatureOf<AutofarmFeature>(*app.OfLogin());
                      if (!cleared) {
                          // The farm loots in a lull without a target, so the console clears the zone.
                          cleared = true;
                          until = app.App.Clock.Real + 25;
                          ClearHerd(server, zone);
                      }
                      const glm::vec3 at = app.Local()->Pos;
                      farthest = std::max(farthest, std::hypot(at.x - zone.Centre[0], at.z - zone.Centre[2]));
                      const bool looted = farm.BoxesTried > 0 && OthersIn(app.Login()->Step3) > othersAtStart;
                      if (looted) PlayRoad::Shot(Format("autofarm-looted-{0}.png", size));
                      return looted || app.App.Clock.Real > until;
                  })
            .Then("a click on open ground stops it",
                  [&, shot = false](ZqGameApp& app) mutable {
                      if (!shot) {
                          shot = true;
                          PlayRoad::Shot(Format("autofarm-playing-{0}.png", size));
                          groundPressed = app.App.GroundPressed.Connect([&groundPresses] { ++groundPresses; });
                      }
                      if (!hand.Frame(*CanvasSystem::Current().Input())) return false;
                      if (groundPresses > 0) {
                          const bool playing = FeatureOf<AutofarmFeature>(*app.OfLogin()).AutofarmPlaying();
                          if (!playing && !serverFarming()) return true;
                          // The client took the press as a step on the ground: the farm must stop, here and on the
                          // server, within the few frames that its request and the answer take.
                          if (pressedAt < 0) pressedAt = app.App.Clock.Real;
                          if (app.App.Clock.Real - pressedAt > 20) {
                              ADD_FAILURE() << "a press on open ground left the farm playing"
                                            << (playing ? " in the client" : " on the server");
                              app.App.Quit(1);
                          }
                          return false;
                      }
                      // A press that something else took, which the farm's walk brought under the pointer after the
                      // point was chosen, is given again, as a player would click the open ground once more.
                      EXPECT_LT(missed.size(), 3u) << "presses that met something else: " << Join(missed, "; ");
                      if (missed.size() >= 3) return true;
                      ZqGameApp* client = &app;
                      if (pressed) missed.push_back(underPress);
                      pressed = true;
                      // Chosen, moved to and pressed in one frame, so that the ground is where it was seen.
                      hand.Steps.push_back([client](InputSystem& in) {
                          const std::optional<Vec2> at = OpenGround(*client);
                          if (!at) return false;
                          in.MoveMouse(*at);
                          in.PressMouse(0);
                          in.ReleaseMouse(0);
                          return true;
                      });
                      // What the client found under the pointer as it took the press, for the report of a miss.
                      hand.Steps.push_back([client, &underPress](InputSystem& in) {
                          const Vec2 at = in.Mouse().Position;
                          underPress = Format("{0} at {1:0} {2:0}", UnderPointer(*client, at), at.x, at.y);
                          return true;
                      });
                      hand.Wait(2);
                      return false;
                  })
            .Then("the stop is said", [&, settleUntil = 0.0](ZqGameApp& app) mutable {
                const auto& said = app.Login()->Combat.System;
                if (std::ranges::find(said, "Autofarm stopped: you moved the character yourself") == said.end())
                    return false;
                // The client says the stop itself: the answers to its last potion and pick-up may still be on
                // their way, so its bag gets a few seconds to agree with the server's.
                if (settleUntil == 0) settleUntil = app.App.Clock.Real + 5;
                if (PotionsIn(app.Login()->Step3) != ServerPotions(server) && app.App.Clock.Real < settleUntil)
                    return false;
                PlayRoad::Shot(Format("autofarm-stopped-{0}.png", size));
                const AutofarmFeature& farm = FeatureOf<AutofarmFeature>(*app.OfLogin());
                const Step3Model& step3 = app.Login()->Step3;
                EXPECT_GE(blows() - blowsAtStart, 4) << "blows landed on the server";
                EXPECT_GE(kills() - killsAtStart, 2) << "monsters died";
                EXPECT_GE(farm.TargetsTaken, 2);
                EXPECT_GT(farm.PotionsUsed, 0);
                const int64_t drunk = serverPotionsAtStart - (int64_t(ServerPotions(server)) - pickedUp());
                EXPECT_GT(drunk, 0) << "the server took drunk potions from the bag";
                EXPECT_LE(drunk, farm.PotionsUsed) << "no more potions went than the farm drank";
                EXPECT_EQ(potionsAtStart - (int64_t(PotionsIn(step3)) - pickedUp()), drunk)
                    << "the bag agrees that potions were drunk";
                EXPECT_GT(farm.BoxesTried, 0) << "drops were picked up";
                EXPECT_GT(OthersIn(step3), othersAtStart) << "what dropped is held";
                EXPECT_LE(farthest, zone.Radius) << "the avatar kept to the circle";
                std::cout << size << ": " << farm.Decisions << " decisions, " << farm.TargetsTaken << " targets, "
                          << blows() - blowsAtStart << " blows landed, " << kills() - killsAtStart << " kills, "
                          << farm.PotionsUsed << " potions, " << farm.BoxesTried << " box tries, farthest " << farthest
                          << " of " << zone.Radius << ", clicks that met something else " << missed.size() << "\n";
                return true;
            });
        ASSERT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();

        road.Again();
        road.Then("the character's settings came back", [&](ZqGameApp& app) {
            if (app.Session()->AvatarSerial == 0) return false;
            EXPECT_EQ(FeatureOf<AutofarmFeature>(*app.OfLogin()).AutofarmSettings().HpPct, ShortHpPct);
            return true;
        });
        EXPECT_EQ(road.Play(), "") << road.Log.Text();
        EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    }
}

/// Five minutes unattended at the larger screen: the farm kills and drinks below its threshold, inside its circle,
/// and picks up its drops in the lull when the herd is gone. Then blows come faster than the potions last: the farm
/// drinks the last one and stops by itself, saying why. The settings come back at the character's next login.
TEST(AutofarmRoad, FiveMinutesUnattendedAndTheLastPotionStopsIt) {
    constexpr double Unattended = 300;
    LocalServer server;
    PlayRoad road(server, "longfarmer", "1280x720");
    road.Patience = Unattended + 3.0 * TestPatience.count();
    Hand hand;
    FarmFeature::Zone zone;
    int index = 0;
    uint32_t othersAtStart = 0;
    double startedAt = 0;
    float farthest = 0;
    auto killed = std::make_shared<int>(0);
    server.With([killed](ServerContext&, ServerFeatures& features) {
        features.Combat.Killed.push_back([killed](const Monster&, ZoneClient&) { ++*killed; });
    });
    const auto kills = [&server, killed] {
        return server.With([killed](ServerContext&, ServerFeatures&) { return *killed; });
    };
    const auto farm = [](ZqGameApp& app) -> AutofarmFeature& { return FeatureOf<AutofarmFeature>(*app.OfLogin()); };
    const auto keepInside = [&](ZqGameApp& app) {
        const glm::vec3 at = app.Local()->Pos;
        farthest = std::max(farthest, std::hypot(at.x - zone.Centre[0], at.z - zone.Centre[2]));
    };
    road.Then("stand in the farm zone with potions",
              [&](ZqGameApp& app) {
                  if (!app.Hud || !app.Hud->Visible()) return false;
                  index = app.Session()->Base.ZoneIndex;
                  zone = StandInZone(server, app, 40, LongHpPct);
                  return true;
              })
        .Then("Shift and the menu key start it",
              [&, pressed = false](ZqGameApp& app) mutable {
                  const glm::vec3 at = app.Local()->Pos;
                  const bool inside = std::hypot(at.x - zone.Centre[0], at.z - zone.Centre[2]) < zone.Radius;
                  if (!pressed) {
                      if (!inside || PotionsIn(app.Login()->Step3) < 40 || !farm(app).Autofarm().ZonesKnown)
                          return false;
                      pressed = true;
                      PressFarmKeys(hand);
                  }
                  if (!hand.Frame(*CanvasSystem::Current().Input()) || !farm(app).AutofarmPlaying()) return false;
                  othersAtStart = OthersIn(app.Login()->Step3);
                  startedAt = app.App.Clock.Real;
                  return true;
              })
        .Then("five minutes unattended inside its circle",
              [&, shot = false](ZqGameApp& app) mutable {
                  EXPECT_TRUE(farm(app).AutofarmPlaying()) << "the farm stopped by itself";
                  if (!farm(app).AutofarmPlaying()) return true;
                  keepInside(app);
                  const double played = app.App.Clock.Real - startedAt;
                  if (!shot && played > Unattended / 2 && app.Login()->Combat.Target) {
                      PlayRoad::Shot("autofarm-long-fight-1280x720.png");
                      shot = true;
                  }
                  return played >= Unattended;
              })
        .Then("with the herd gone it picks up its drops",
              [&, until = -1.0](ZqGameApp& app) mutable {
                  // The farm loots in a lull without a target, so the console clears the zone.
                  if (until < 0) {
                      until = app.App.Clock.Real + 25;
                      ClearHerd(server, zone);
                  }
                  keepInside(app);
                  return (farm(app).BoxesTried > 0 && OthersIn(app.Login()->Step3) > othersAtStart) ||
                         app.App.Clock.Real > until;
              })
        .Then("hit harder than the potions last, it drinks the last and stops",
              [&, nextBlow = 0.0](ZqGameApp& app) mutable {
                  keepInside(app);
                  const CombatModel& combat = app.Login()->Combat;
                  if (farm(app).AutofarmPlaying()) {
                      // A blow each second that leaves the avatar just under the threshold, never near death.
                      const int under = combat.MaxHp * 55 / 100;
                      if (app.App.Clock.Real >= nextBlow && combat.Hp > under) {
                          nextBlow = app.App.Clock.Real + 1;
                          server.Command(Format("/player damage {0} {1}", index, combat.Hp - under));
                      }
                      return false;
                  }
                  const auto& said = combat.System;
                  return std::ranges::any_of(said, [](const std::string& line) {
                      return line.starts_with("Autofarm stopped: no ") && line.ends_with(" potions left");
                  });
              })
        .Then("what five minutes of farming left", [&](ZqGameApp& app) {
            PlayRoad::Shot("autofarm-long-stopped-1280x720.png");
            const AutofarmFeature& played = farm(app);
            const Step3Model& step3 = app.Login()->Step3;
            EXPECT_FALSE(app.Login()->Combat.Dead);
            EXPECT_EQ(HealingDraughtsIn(step3), 0u) << "the last healing draught was drunk";
            EXPECT_GE(played.PotionsUsed, 40);
            EXPECT_GE(kills(), 10) << "monsters died over the five minutes";
            EXPECT_GE(played.TargetsTaken, 10);
            EXPECT_GT(played.BoxesTried, 0) << "drops were picked up";
            EXPECT_GT(OthersIn(step3), othersAtStart) << "what dropped is held";
            EXPECT_LE(farthest, zone.Radius) << "the avatar kept to the circle";
            std::cout << "five minutes: " << played.Decisions << " decisions, " << played.TargetsTaken << " targets, "
                      << kills() << " kills, " << played.PotionsUsed << " potions, " << played.BoxesTried
                      << " box tries, farthest " << farthest << " of " << zone.Radius << "\n";
            return true;
        });
    ASSERT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();

    road.Again();
    road.Then("the character's settings came back", [&](ZqGameApp& app) {
        if (app.Session()->AvatarSerial == 0) return false;
        const ZqAutofarmSettings& settings = FeatureOf<AutofarmFeature>(*app.OfLogin()).AutofarmSettings();
        EXPECT_EQ(settings.HpPct, LongHpPct);
        return true;
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
