/*
 * Plays a holy stone war in a client while a second player, Bob, takes part in the same world.
 * Server commands bring about each change of the war, and the steps wait until the client's HUD,
 * models and world views show it. Bob is advanced along with the steps, and the crystal is checked
 * on both avatars, so that its move from one to the other can be seen. Steps are tried again while
 * they return false, and they keep their own flags and frame counters between tries. The device's
 * handler for opening addresses is replaced during the run and put back afterwards.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/WarFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "Platform/Device.h"
#include "PlayRoad.h"
#include "SecondPlayer.h"
#include "UI/Hud/HudWar.h"
#include "UI/Hud/ZqHud.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqBuffAura.h"
#include "View/World/ZqHolyObjects.h"
#include "View/World/ZqWorldView.h"
#include "server/World/HolyWarFeature.h"

namespace zq {
namespace {

class WarRoad : public testing::TestWithParam<RoadScreen> {};

/// A holy stone war as the player lives it beside a second player: the stones' HP panel, the battle's clock and the
/// master's notice come in; the avatar takes the chip and wears its race's crystal; the battle's banner shows over
/// all of it and the stones and their keeper stand in the world. The wiki button of the bar opens the region's wiki.
/// When the other player takes the chip the crystal moves over to him; when the chip goes it goes, and at the
/// battle's end the panel closes, the stones go dark and the keeper leaves.
TEST_P(WarRoad, TheStonesTheClockTheBannerAndTheCarriersCrystalShow) {
    const RoadScreen& screen = GetParam();
    const std::string tag = screen.Tag();
    LocalServer server;
    // Declared after the server and before the road, so the destructors run in the order road,
    // Bob, server, and the server outlives both of its clients.
    PlayedClient bob(server);
    bob.EnterWorld("bobwar" + screen.Size.substr(0, 4), "pw", "Bob");
    PlayRoad road(server, "warrior" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Device& device = Device::Current();
    // The device is shared beyond this test, so its handler is kept for putting back. The
    // replacement writes into a local list and must not stay installed after this function
    // returns.
    const auto open = device.OpenUrl;
    std::vector<std::string> opened;
    // Records the address and, through the comma operator, reports success, so no browser is
    // started.
    device.OpenUrl = [&](std::string_view url) { return opened.emplace_back(url), true; };
    Hand hand;
    int zone = -1;
    const auto war = [](ZqGameApp& app) -> WarFeature& { return FeatureOf<WarFeature>(*app.OfLogin()); };
    // Bob plays along in every frame of the road.
    const auto withBob = [&bob](PlayRoad::Step step) { return SecondPlayer::Along(bob, std::move(step)); };
    const auto bobView = [&bob](ZqGameApp& app) { return SecondPlayer::ViewOf(app, bob); };
    // Counts the stones at serials 0 to 2 after the first and the keeper at 3. The full set gives
    // 4; with the keeper gone and the stones still there it gives 3.
    const auto holyStanding = [](ZqGameApp& app) {
        const WorldModel& model = app.Login()->Model;
        int standing = 0;
        for (uint32_t i = 0; i < 3; ++i)
            standing += model.TryGetHoly(WorldEntity::HolyStoneWire, HolyWarFeature::FirstSerial + i) != nullptr;
        return standing + (model.TryGetHoly(WorldEntity::HolyKeeperWire, HolyWarFeature::FirstSerial + 3) != nullptr);
    };
    // A stone that is not in the model counts as unlit. A result of 0 therefore does not show that
    // the stones still stand, and the last step asks for the standing count as well.
    const auto stonesLit = [](ZqGameApp& app) {
        int lit = 0;
        for (uint32_t i = 0; i < 3; ++i) {
            const EntityRef stone =
                app.Login()->Model.TryGetHoly(WorldEntity::HolyStoneWire, HolyWarFeature::FirstSerial + i);
            lit += stone && stone->HolyLook != ZqHolyObjects::LookOff;
        }
        return lit;
    };
    // Looks for a part of a line, so text that the game puts before or after it does not matter.
    const auto said = [](ZqGameApp& app, const std::string& text) {
        const std::deque<std::string>& lines = app.Login()->Combat.System;
        return std::ranges::any_of(lines,
                                   [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    road.Then("Bob in view; the stones' panel, the clock and the master",
              withBob([&, sent = false, walked = false](ZqGameApp& app) mutable {
                  if (!bobView(app) || !bob.Avatar) return false;
                  // The target is relative to where Bob stands, so it is set once; set again on
                  // each try, it would keep moving away from him.
                  if (!walked) {
                      // Bob steps aside, so that each stands in a crystal of his own.
                      bob.Avatar->MoveTo(bob.Avatar->Pos + glm::vec3(22, 0, 8));
                      walked = true;
                  }
                  if (!sent) {
                      // The player's own zone index is known only now that the session is in the
                      // world; the next step names the carrier by it.
                      zone = app.Session()->Base.ZoneIndex;
                      for (const char* command : {"/war stones 6500 10000 2500", "/war clock 600 up", "/war master 0"})
                          EXPECT_FALSE(server.Command(command).starts_with("error:")) << command;
                      sent = true;
                  }
                  HudWar& shown = *app.Hud->War;
                  return shown.CrystalHpOpen() && shown.BattleTimeOpen() && war(app).HolyMasterRace == 0;
              }))
        .Then("the avatar takes the chip", withBob([&, sent = false](ZqGameApp& app) mutable {
                  // The flag is set only by a reply that starts with "chip", so a refused command
                  // is sent again on the next try. Bob is checked too, as a crystal on both would
                  // be wrong.
                  if (!sent) sent = server.Command(Format("/war carrier {0}", zone)).starts_with("chip");
                  const Handle<CharacterView> avatar = app.World()->Avatar();
                  return war(app).IAmChipCarrier && ZqCarrierAura::Has(avatar) && !ZqCarrierAura::Has(bobView(app));
              }))
        .Then("the battle starts", withBob([&, sent = false, frames = 0](ZqGameApp& app) mutable {
                  // Here the flag is set whatever the reply, so the battle is started just once.
                  if (!sent) sent = (server.Command("/war start"), true);
                  // The banner lives under three seconds, a few frames of the software renderer, and on a busy
                  // machine perhaps one: the picture is taken on its third frame if it has one.
                  const bool shown = app.Hud->War->BannerShown();
                  if (shown) ++frames;
                  // Nothing seen yet means wait. While the banner shows, frames 1 and 2 also wait
                  // and frame 3 goes on. If the banner is gone after frame 1, the count is 1 and
                  // the step goes on without a picture.
                  if (frames == 0 || (shown && frames < 3)) return false;
                  EXPECT_TRUE(app.Hud->War->CrystalHpOpen());
                  EXPECT_TRUE(app.Hud->War->BattleTimeOpen());
                  // The expected lines are built from the game's text table, so they hold in
                  // either language.
                  EXPECT_TRUE(said(app, ZqStep3Data::Text(2918))) << "the own race holds the stone";
                  EXPECT_TRUE(said(app, ZqStep3Data::Text(0) + ": Marta")) << "the chip's carrier named";
                  if (shown) PlayRoad::Shot("war-battle-" + tag + ".png");
                  return true;
              }))
        .Then("the banner goes; the stones and the keeper stand, the crystal stays on the carrier",
              withBob([&, frames = 0](ZqGameApp& app) mutable {
                  if (app.Hud->War->BannerShown() || holyStanding(app) < 4 || stonesLit(app) < 3) return false;
                  EXPECT_TRUE(ZqCarrierAura::Has(app.World()->Avatar()));
                  // Reached only on tries where the scene is complete, so the picture waits for 20
                  // such frames, and the crystal is checked on each of them.
                  if (++frames < 20) return false;
                  EXPECT_GE(war(app).HolyObjects, 4);
                  PlayRoad::Shot("war-carrier-" + tag + ".png");
                  return true;
              }))
        .Then("the bar's wiki button", withBob([&, prepared = false](ZqGameApp& app) mutable {
                  ZqHud* hud = app.Hud.get();
                  // The gestures are queued once, while the hand is advanced on each try by the
                  // same step. The second entry waits for the handler to have recorded an address.
                  if (!prepared) {
                      prepared = true;
                      hand.Click([hud] { return hud->Root()->FindDeep("btn_wiki"); });
                      hand.Do([&opened] { return !opened.empty(); });
                  }
                  return hand.Frame(*CanvasSystem::Current().Input());
              }))
        .Then("Bob takes the chip, and the crystal moves over to him",
              withBob([&, sent = false, frames = 0](ZqGameApp& app) mutable {
                  // Bob was sent walking in the first step; the chip is given to him only once he
                  // stands still.
                  if (bob.Avatar->Moving()) return false;
                  if (!sent)
                      sent = server.Command(Format("/war carrier {0}", bob.Session.Base.ZoneIndex)).starts_with("chip");
                  // The counter comes last in the condition, so it grows only when the crystal has
                  // left the player and sits on Bob. The picture follows on the 40th such frame.
                  if (war(app).IAmChipCarrier || ZqCarrierAura::Has(app.World()->Avatar()) ||
                      !ZqCarrierAura::Has(bobView(app)) || ++frames < 40)
                      return false;
                  PlayRoad::Shot("war-other-carrier-" + tag + ".png");
                  return true;
              }))
        .Then("the chip goes; the battle ends, the panel closes, the stones go dark and the keeper leaves",
              withBob([&, sent = false, frames = 0](ZqGameApp& app) mutable {
                  if (!sent) {
                      for (const std::string& command : {Format("/war carrier off {0}", bob.Session.Base.ZoneIndex),
                                                         std::string("/war stones off"), std::string("/war end 0 1")})
                          EXPECT_FALSE(server.Command(command).starts_with("error:")) << command;
                      sent = true;
                  }
                  // The stones must go dark but remain, so the standing count has to be exactly 3
                  // while the lit count is 0.
                  if (ZqCarrierAura::Has(bobView(app)) || ZqCarrierAura::Has(app.World()->Avatar()) ||
                      app.Hud->War->CrystalHpOpen() || stonesLit(app) != 0 || holyStanding(app) != 3 || ++frames < 10)
                      return false;
                  PlayRoad::Shot("war-over-" + tag + ".png");
                  return true;
              }));
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    // Restored before the assertion below, which leaves the function when it fails.
    device.OpenUrl = open;
    // Exactly one address: none or two would both be wrong, and the next line needs the first
    // element to exist.
    ASSERT_EQ(opened.size(), 1u);
    // Only the end is compared, so the host is left open: the English run expects "/wiki?lang=en",
    // the other "/wiki?lang=uk".
    EXPECT_TRUE(opened[0].ends_with("/wiki?lang=" + screen.Lang)) << opened[0];
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// Each size is paired with one language, so two runs cover both sizes and both languages but not
// every combination.
INSTANTIATE_TEST_SUITE_P(Screens, WarRoad, testing::Values(RoadScreen{"1280x720", "en"}, RoadScreen{"1024x640", "uk"}),
                         RoadScreen::Name);

}  // namespace
}  // namespace zq
