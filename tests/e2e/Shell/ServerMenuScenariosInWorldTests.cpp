/*
 * Drives the Scenarios tab of the server menu in a running client against a local server, with a
 * simulated hand for mouse and keys. A step of the road queues gestures on the hand and returns
 * true once, and the `played` step after it feeds the hand frame by frame until the queue is done.
 * Checks then read both the client's scenario model and what the menu shows. The first run leaves
 * an attack skill in the first slot of the attack bar, and the second, after `Again`, looks for it
 * there with the same server still alive.
 */
#include <gtest/gtest.h>

#include "App/Features/ScenarioFeature.h"
#include "App/Features/ServerMenuFeature.h"
#include "App/Features/SfListsFeature.h"
#include "App/Features/WindowsFeature.h"
#include "App/Registry/Names.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Scenarios/ZqScenarios.h"
#include "Game/Tables/SfDef.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "ServerMenuRoad.h"
#include "UI/Hud/HudLinkBar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqServerMenuKeys.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"
#include "UI/Windows/Skills/ZqSfList.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

using Tab = ZqServerMenuWindow::Tab;

class ServerMenuScenariosInWorld : public testing::TestWithParam<MenuScreen> {};

/// The Scenarios tab of the running client, by the mouse: an attack skill dragged from the skill list onto the buff
/// bar is refused with its text and onto the attack bar it stays; dropped again further along it moves there; picked
/// from the bar and released over the world it leaves the bar; the handle carries the scenario onto a quick slot; and
/// after a restart the scenario is still there.
TEST_P(ServerMenuScenariosInWorld, ASkillDraggedOntoTheAttackBarStaysAndTheHandleLinksTheScenario) {
    const MenuScreen& screen = GetParam();
    // The reset is a static call, so it is made before the client starts as well as at the end; a
    // run that stops at the ASSERT below never reaches the last one.
    ZqServerMenuKeys::Reset();
    LocalServer server;
    PlayRoad road(server, "scener" + screen.Lang, screen.Size, {"-zqLang", screen.Lang});
    const std::string tag = screen.Size + "-" + screen.Lang;
    Hand hand;
    // Chosen in one step and read in later ones, up to the check after the restart, so it lives
    // outside the lambdas that capture it by reference.
    const SfDef* strike = nullptr;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    // Looks the scenario up anew from the client it is given, so the same lambda also works for
    // the client of the second run.
    const auto bars = [](ZqGameApp& app) { return FeatureOf<ScenarioFeature>(*app.OfLogin()).Scenarios().Item(0); };
    road.Then("the menu on its Scenarios tab, and the skill list",
              [&](ZqGameApp& app) {
                  ZqHud* hud = app.Hud.get();
                  // Nothing is queued before this test passes, so a repeated step cannot queue the
                  // same gestures twice.
                  if (!hud || !hud->Visible()) return false;
                  ZqGameApp* client = &app;
                  hand.Tap(Key::Home);
                  // The window pointer is tested here because it may still be null; the gestures
                  // queued after this one dereference it without a test.
                  hand.Do([client] { return MenuOf(*client) && MenuOf(*client)->Open(); });
                  hand.Click(
                      [client]() -> const Element* { return MenuOf(*client)->TabButton(Tab::Scenarios)->Rect.Get(); });
                  hand.Do([client] { return MenuOf(*client)->Current() == Tab::Scenarios; });
                  hand.Do([client] {
                      return client->App.Commands.Run(Command::OpenWindow, static_cast<int>(ZqWindows::Kind::Skill));
                  });
                  return true;
              })
        .Then("opened", played)
        .Then("an attack skill's row dragged onto the buff bar, then twice onto the attack bar",
              [&](ZqGameApp& app) {
                  ZqSfList* list = FeatureOf<SfListsFeature>(*app.OfLogin()).Skills();
                  if (!list || list->RowsShown.empty()) return false;
                  // The first fitting row wins and stays chosen, as `!strike` blocks any later
                  // one.
                  for (const SfDef* sf : list->RowsShown)
                      if (!strike && sf->Attack && sf->Active && sf->OnEnemy()) strike = sf;
                  if (!strike) return false;
                  ZqGameApp* client = &app;
                  const auto row = [list, sf = strike] { return list->SfRow(sf); };
                  // Returns a lambda, not a rectangle, so the slot's place is asked for when the
                  // drag is played and not when it is queued.
                  const auto slot = [client](int32_t bar, int32_t i) {
                      return [client, bar, i] { return MenuOf(*client)->BarSlotRect(bar, i); };
                  };
                  hand.Drag(row, slot(ZqFarmBars::Buff, 0));
                  // The refusal is awaited before the next drag, so that it can only come from the
                  // drop on the buff bar.
                  hand.Do([client] { return MenuOf(*client)->LastRefusal() == ZqFarmBars::TextBuffOnly; });
                  hand.Drag(row, slot(ZqFarmBars::Attack, 0));
                  // The second drop starts from the list again, yet the skill must move and not
                  // double: slot 0 ends empty, slot 4 holds it, and one slot in all is filled.
                  hand.Drag(row, slot(ZqFarmBars::Attack, 4));
                  return true;
              })
        .Then("dragged", played)
        .Then("refused on the buff bar with its text, moved along the attack bar",
              [&](ZqGameApp& app) {
                  const ZqFarmBars* shown = bars(app);
                  EXPECT_EQ(shown->Get(ZqFarmBars::Buff, 0), ZqFarmBars::Empty);
                  EXPECT_EQ(shown->Get(ZqFarmBars::Attack, 0), ZqFarmBars::Empty);
                  EXPECT_EQ(shown->Get(ZqFarmBars::Attack, 4), strike->Code());
                  const auto& said = app.Login()->Combat.System;
                  EXPECT_NE(std::ranges::find(said, ZqFarmBarRows::TextOf(ZqFarmBars::TextBuffOnly)), said.end());
                  EXPECT_EQ(MenuOf(app)->FilledSlots(), 1);
                  PlayRoad::Shot(Format("servermenu-scenarios-drag-{0}.png", tag));
                  // The list is closed for the release over the world and opened again further
                  // down, since the last skill drag needs a row to start from.
                  if (ZqWindows* windows = FeatureOf<WindowsFeature>(*app.OfLogin()).Windows())
                      windows->SetOpen(ZqWindows::Kind::Skill, false);
                  ZqGameApp* client = &app;
                  // Picked from the bar and released over the world, it leaves the bar.
                  hand.Click([client] { return MenuOf(*client)->BarSlotRect(ZqFarmBars::Attack, 4); });
                  // The point is a share of the HUD's root: for a root at 0,0 of 1280x720 it is
                  // 256,432.
                  hand.ClickPoint([client]() -> std::optional<Vec2> {
                      const Rect whole = client->Hud->Root()->ScreenRect();
                      return Vec2(whole.X + whole.Width * 0.2f, whole.Y + whole.Height * 0.6f);
                  });
                  hand.Do([client] {
                      return FeatureOf<ScenarioFeature>(*client->OfLogin()).Scenarios().Item(0)->Get(0, 4) ==
                             ZqFarmBars::Empty;
                  });
                  hand.Do([client] {
                      return client->App.Commands.Run(Command::OpenWindow, static_cast<int>(ZqWindows::Kind::Skill));
                  });
                  hand.Wait(2);
                  // The skill goes back to slot 0, not to slot 4 where it lay before, so the later
                  // checks on slot 0 can only be met by this drag.
                  hand.Drag([client,
                             sf = strike] { return FeatureOf<SfListsFeature>(*client->OfLogin()).Skills()->SfRow(sf); },
                            [client] { return MenuOf(*client)->BarSlotRect(ZqFarmBars::Attack, 0); });
                  // The handle carries the scenario onto the second quick slot.
                  hand.Drag([client] { return MenuOf(*client)->ScenarioPage().Handle; },
                            [client] { return client->Hud->LinkBar->LinkSlotRect(1); });
                  return true;
              })
        .Then("taken off, put back and linked", played)
        .Then("the quick slot links the scenario", [&](ZqGameApp& app) {
            // Both indexes count from zero: 0 is the scenario whose handle was dragged, and
            // `Links[1]` is the quick slot given by `LinkSlotRect(1)`.
            const uint16_t link = Step3HotBar::LinkValue(ZqScenarios::LinkCode, 0);
            if (app.Login()->Step3.HotBar.Links[1] != link) return false;
            EXPECT_EQ(bars(app)->Get(ZqFarmBars::Attack, 0), strike->Code());
            EXPECT_NE(MenuOf(app)->ScenarioPage().Icon->GetSprite(), nullptr);
            PlayRoad::Shot(Format("servermenu-scenarios-{0}.png", tag));
            return true;
        });
    // An ASSERT, because the second run dereferences `strike`, which is still null if the first
    // one failed early.
    ASSERT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();

    road.Again();
    road.Then("the scenario is kept for this character", [&](ZqGameApp& app) {
        // A serial of 0 means that the character is not in the world yet, so the step waits before
        // it reads the bars.
        if (app.Session()->AvatarSerial == 0) return false;
        EXPECT_EQ(bars(app)->Get(ZqFarmBars::Attack, 0), strike->Code());
        return true;
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    ZqServerMenuKeys::Reset();
}

// The names come from width and language, so the two cases end in 1280en and 1024uk.
INSTANTIATE_TEST_SUITE_P(Screens, ServerMenuScenariosInWorld, MenuScreens(), MenuScreenName);

}  // namespace
}  // namespace zq
