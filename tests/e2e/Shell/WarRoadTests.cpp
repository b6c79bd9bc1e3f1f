#include <algorithm>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/WarFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Hand.h"
#include "Platform/Device.h"
#include "PlayRoad.h"
#include "UI/Hud/HudWar.h"
#include "UI/Hud/ZqHud.h"
#include "View/World/ZqBuffAura.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

struct Screen {
    std::string Size;
    std::string Lang;
};

class WarRoad : public testing::TestWithParam<Screen> {};

/// A holy stone war as the player lives it: the stones' HP panel, the battle's clock and the master's notice come
/// in; the avatar takes the chip and wears its race's crystal; the battle's banner shows over all of it. The wiki
/// button of the bar opens the region's wiki. When the chip goes the crystal goes, and so does the panel when it
/// closes.
TEST_P(WarRoad, TheStonesTheClockTheBannerAndTheCarriersCrystalShow) {
    const Screen& screen = GetParam();
    const std::string tag = screen.Size.substr(0, screen.Size.find('x')) + "-" + screen.Lang;
    LocalServer server;
    PlayRoad road(server, "warrior" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Device& device = Device::Current();
    const auto open = device.OpenUrl;
    std::vector<std::string> opened;
    device.OpenUrl = [&](std::string_view url) { return opened.emplace_back(url), true; };
    Hand hand;
    int zone = -1;
    const auto war = [](ZqGameApp& app) -> WarFeature& { return FeatureOf<WarFeature>(*app.OfLogin()); };
    const auto said = [](ZqGameApp& app, const std::string& text) {
        const std::deque<std::string>& lines = app.Login()->Combat.System;
        return std::ranges::any_of(lines,
                                   [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    road.Then("the stones, the clock and the master",
              [&, sent = false](ZqGameApp& app) mutable {
                  if (!sent) {
                      zone = app.Session()->Base.ZoneIndex;
                      for (const char* command : {"/war stones 6500 10000 2500", "/war clock 600 up", "/war master 0"})
                          EXPECT_FALSE(server.Command(command).starts_with("error:")) << command;
                      sent = true;
                  }
                  HudWar& shown = *app.Hud->War;
                  return shown.CrystalHpOpen() && shown.BattleTimeOpen() && war(app).HolyMasterRace == 0;
              })
        .Then("the avatar takes the chip",
              [&, sent = false](ZqGameApp& app) mutable {
                  if (!sent) sent = server.Command(Format("/war carrier {0}", zone)).starts_with("chip");
                  const Handle<CharacterView> avatar = app.World()->Avatar();
                  return war(app).IAmChipCarrier && ZqCarrierAura::Has(avatar);
              })
        .Then("the battle starts",
              [&, sent = false, frames = 0](ZqGameApp& app) mutable {
                  if (!sent) sent = (server.Command("/war start"), true);
                  // The banner lives under three seconds, a few frames of the software renderer.
                  if (!app.Hud->War->BannerShown() || ++frames < 3) return false;
                  EXPECT_TRUE(app.Hud->War->CrystalHpOpen());
                  EXPECT_TRUE(app.Hud->War->BattleTimeOpen());
                  EXPECT_TRUE(said(app, ZqStep3Data::Text(2918))) << "the own race holds the stone";
                  EXPECT_TRUE(said(app, ZqStep3Data::Text(0) + ": Marta")) << "the chip's carrier named";
                  PlayRoad::Shot("war-battle-" + tag + ".png");
                  return true;
              })
        .Then("the banner goes; the crystal stays on the carrier",
              [&, frames = 0](ZqGameApp& app) mutable {
                  if (app.Hud->War->BannerShown()) return false;
                  EXPECT_TRUE(ZqCarrierAura::Has(app.World()->Avatar()));
                  if (++frames < 20) return false;
                  PlayRoad::Shot("war-carrier-" + tag + ".png");
                  return true;
              })
        .Then("the bar's wiki button",
              [&, prepared = false](ZqGameApp& app) mutable {
                  ZqHud* hud = app.Hud.get();
                  if (!prepared) {
                      prepared = true;
                      hand.Click([hud] { return hud->Root()->FindDeep("btn_wiki"); });
                      hand.Do([&opened] { return !opened.empty(); });
                  }
                  return hand.Frame(*CanvasSystem::Current().Input());
              })
        .Then("the chip goes, and the stones' panel closes", [&, sent = false](ZqGameApp& app) mutable {
            if (!sent) {
                EXPECT_TRUE(server.Command(Format("/war carrier off {0}", zone)).starts_with("chip"));
                EXPECT_FALSE(server.Command("/war stones off").starts_with("error:"));
                sent = true;
            }
            return !war(app).IAmChipCarrier && !ZqCarrierAura::Has(app.World()->Avatar()) &&
                   !app.Hud->War->CrystalHpOpen();
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    device.OpenUrl = open;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].ends_with("/wiki?lang=" + screen.Lang)) << opened[0];
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, WarRoad, testing::Values(Screen{"1280x720", "en"}, Screen{"1024x640", "uk"}),
                         [](const testing::TestParamInfo<Screen>& info) {
                             return info.param.Size.substr(0, info.param.Size.find('x')) + info.param.Lang;
                         });

}  // namespace
}  // namespace zq
