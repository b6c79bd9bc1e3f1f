#include <algorithm>
#include <array>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Text/ZqLang.h"
#include "Hand.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "PlayRoad.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudNotices.h"
#include "UI/Hud/HudPill.h"
#include "UI/Hud/HudPills.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/HudWar.h"
#include "UI/Hud/ZqGameMenu.h"
#include "UI/Hud/ZqHud.h"

namespace zq {
namespace {

struct Screen {
    std::string Size;
    std::string Lang;
};

class HudRoad : public testing::TestWithParam<Screen> {};

/// What the in-world screen shows of another player and of the server, in the running client: a second client's
/// Cyrillic line with its markup as typed, its whisper marked as one; the operators' notice lines and the ticker, the
/// stones' HP, the battle clock and banner, the premium and HQ-defence pills, and a strike's mark on the big map.
/// A chat tab's filter that the player changed is there again after a restart.
TEST_P(HudRoad, AnotherPlayerAndTheServerShowOnTheScreenAndTheChatFiltersStay) {
    const Screen& screen = GetParam();
    const std::string tag = screen.Size.substr(0, screen.Size.find('x')) + "-" + screen.Lang;
    LocalServer server;
    HeadlessClient bob(server);
    bob.EnterWorld("bobhud", "pw", "Bob");
    PlayRoad road(server, "martahud", screen.Size, {"-zqLang", screen.Lang});
    // What the chat shows is asked in the running client, whose language is the road's.
    const auto bobSays = [&](ChatChannel channel, std::string text, std::string to,
                             std::function<std::string()> shown) {
        return [&bob, channel, text, to, shown, said = false](ZqGameApp& app) mutable {
            bob.Pump();
            if (!said) {
                const auto frame = ZqChat::Build(channel, text, to);
                said = frame && bob.Session.Send(*frame);
            }
            return app.Hud->Chat->ShownText().find(shown()) != std::string::npos;
        };
    };
    Hand hand;
    ZqChatRules::Masks changed{};
    int zone = -1;
    road.Then("see Bob",
              [&](ZqGameApp& app) {
                  bob.Pump();
                  zone = app.Session()->Base.ZoneIndex;
                  return std::ranges::any_of(app.Login()->Model.Entities(), [](const EntityRef& entity) {
                      return entity->Kind == ObjKind::Player && entity->Name == "Bob";
                  });
              })
        .Then("Bob's line, its markup as typed",
              bobSays(ChatChannel::Circle, "\u041F\u0440\u0438\u0432\u0456\u0442 <b>x</b>", "",
                      [] { return "Bob: \u041F\u0440\u0438\u0432\u0456\u0442 \u2039b\u203Ax\u2039/b\u203A"; }))
        .Then("Bob's whisper",
              bobSays(ChatChannel::Whisper, "psst", "Marta",
                      [] { return "<color=#10DD10>" + ZqLang::T(900024, "[From]") + "Bob: psst</color>"; }))
        .Then("the server's pushes",
              [&, sent = false, seen = std::array<bool, 5>{}](ZqGameApp& app) mutable {
                  if (!sent) {
                      for (const std::string& command :
                           {std::string("/notice gm The gates close at dusk"),
                            std::string("/notice world Notice Admin The market opens at noon"),
                            std::string("/war stones 6500 10000 2500"), Format("/premium {0} 30", zone),
                            std::string("/mutant 2 80 2 5 600")})
                          EXPECT_FALSE(server.Server->Command(command).starts_with("error:")) << command;
                      sent = true;
                  }
                  // Each is seen once; the notice lines fade by themselves.
                  ZqHud& hud = *app.Hud;
                  const bool now[] = {!hud.Notices->GmNotices.Shown().empty(), hud.Notices->NoticeWindowShown(),
                                      hud.War->CrystalHpOpen(), hud.Pills->Premium->Visible(),
                                      hud.Pills->Mutant->Visible()};
                  for (size_t i = 0; i < seen.size(); ++i)
                      seen[i] = seen[i] || now[i];
                  return std::ranges::all_of(seen, [](bool shown) { return shown; });
              })
        .Then("the battle starts",
              [&, sent = false, frames = 0](ZqGameApp& app) mutable {
                  if (!sent) sent = (server.Server->Command("/war start"), true);
                  // The banner lives under three seconds, a few frames of the software renderer, and on a busy
                  // machine perhaps one: the picture is taken on its second frame if it has one.
                  const bool shown = app.Hud->War->BannerShown();
                  if (shown) ++frames;
                  if (frames == 0 || (shown && frames < 2)) return false;
                  EXPECT_TRUE(app.Hud->War->BattleTimeOpen());
                  if (shown) PlayRoad::Shot("hud-pushes-" + tag + ".png");
                  return true;
              })
        .Then("the banner goes, the clock runs",
              [&](ZqGameApp& app) {
                  if (app.Hud->War->BannerShown()) return false;
                  EXPECT_TRUE(app.Hud->War->BattleTimeOpen());
                  EXPECT_FALSE(app.Hud->War->BattleTimeCountsDown());
                  return true;
              })
        .Then("a strike's mark on the big map",
              [&, marked = false](ZqGameApp& app) mutable {
                  if (!marked) {
                      // Where the avatar stands, which the big map's picture always holds.
                      const glm::vec3 at = app.Local()->Pos;
                      server.Server->Command(Format("/nuke mark {0} 1 {1} {2}", zone, at.x, at.z));
                      app.Hud->Radar->OpenMinimap();
                      marked = true;
                  }
                  return app.Hud->Notices->NukeLabelsShown > 0;
              })
        .Then("the big map's picture",
              [&, frames = 0](ZqGameApp&) mutable {
                  if (++frames < 3) return false;
                  PlayRoad::Shot("hud-bigmap-" + tag + ".png");
                  return true;
              })
        .Then("close the big map",
              [&](ZqGameApp& app) {
                  app.Hud->Radar->CloseMinimap();
                  return true;
              })
        .Then("the big map by its key, the game menu and the chat window by the bar's buttons",
              [&, prepared = false](ZqGameApp& app) mutable {
                  ZqHud* hud = app.Hud.get();
                  if (!prepared) {
                      prepared = true;
                      hand.Tap(Key::M);
                      hand.Do([hud] { return hud->Radar->MinimapOpen(); });
                      // Esc closes what the close registry has seen open, from the frame after the opening.
                      hand.Wait(2);
                      hand.Tap(Key::Escape);
                      hand.Do([hud] { return !hud->Radar->MinimapOpen(); });
                      hand.Click([hud] { return hud->Root()->FindDeep("btn_game_system"); });
                      hand.Do([hud] { return hud->GameMenu->Visible(); });
                      hand.Wait(3);
                      hand.Do([tag] { return PlayRoad::Shot("hud-gamemenu-" + tag + ".png"), true; });
                      // The menu closes when the pointer leaves it and its button.
                      hand.Hover([hud] { return hud->Root()->FindDeep("hp_gauge"); });
                      hand.Do([hud] { return !hud->GameMenu->Visible(); });
                      hand.Click([hud] { return hud->Root()->FindDeep("btn_chat"); });
                      hand.Do([hud] { return hud->ChatWindowOpen(); });
                      hand.Wait(3);
                      hand.Do([tag] { return PlayRoad::Shot("hud-chatwindow-" + tag + ".png"), true; });
                      hand.Click([hud] { return hud->Root()->FindDeep("btn_chat"); });
                      hand.Do([hud] { return !hud->ChatWindowOpen(); });
                  }
                  return hand.Frame(*CanvasSystem::Current().Input());
              })
        .Then("change a chat tab's filter", [&](ZqGameApp& app) {
            HudChat& chat = *app.Hud->Chat;
            chat.SetChatOpen(true);
            chat.SetChatTab(1);
            const ZqChatRules::Masks before = chat.ChatMasks;
            chat.ToggleChatBit(2);
            changed = chat.ChatMasks;
            EXPECT_NE(changed, before);
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();

    road.Again();
    road.Then("the filters came back", [&](ZqGameApp& app) {
        EXPECT_EQ(app.Hud->Chat->ChatMasks, changed);
        return true;
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, HudRoad, testing::Values(Screen{"1280x720", "en"}, Screen{"1024x640", "uk"}),
                         [](const testing::TestParamInfo<Screen>& info) {
                             return info.param.Size.substr(0, info.param.Size.find('x')) + info.param.Lang;
                         });

}  // namespace
}  // namespace zq
