/*
 * Queues mouse and keyboard actions for a simulated hand and plays them against a running client.
 * Steps that check the state and fill the queue alternate with steps that play it frame by frame,
 * so a check sees the outcome of the actions queued before it. The chosen skill and the HP
 * threshold from before the click stay in locals through both runs and give the expected values
 * after the restart. The menu's key binding is static state shared by the tests of a process, so
 * it is reset at the start and at the end.
 */
#include <gtest/gtest.h>

#include "App/Features/AutofarmFeature.h"
#include "App/Features/SfListsFeature.h"
#include "App/Features/TrainingFeature.h"
#include "App/Features/WindowsFeature.h"
#include "App/Registry/Names.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Autofarm/ZqAutofarm.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/SfDef.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "ServerMenuRoad.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqServerMenuKeys.h"
#include "UI/Windows/Skills/ZqSfList.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

using Tab = ZqServerMenuWindow::Tab;

class ServerMenuFarmInWorld : public testing::TestWithParam<MenuScreen> {};

/// The Autofarm and Training tabs of the running client against the server, by the mouse: the farm zones come from
/// the server into the list, an attack skill dragged from the skill list onto the buff bar is refused and onto the
/// attack bar is kept, the threshold's plus button saves at once, and after a restart the bar and the threshold are
/// still there; the Training tab lists the dummies.
TEST_P(ServerMenuFarmInWorld, ASkillOnTheAttackBarAndAThresholdSurviveARestart) {
    const MenuScreen& screen = GetParam();
    // The hand opens the menu with Home, which works only while no other key, left by an earlier
    // test, is bound to it.
    ZqServerMenuKeys::Reset();
    LocalServer server;
    PlayRoad road(server, "farmer" + screen.Lang, screen.Size, {"-zqLang", screen.Lang});
    const std::string tag = screen.Size + "-" + screen.Lang;
    Hand hand;
    // Set once in the first run and still read after the restart, so the skill it points to has to
    // outlive the first client.
    const SfDef* strike = nullptr;
    int hpBefore = 0;
    // Serves as the step after each filled queue: it plays one frame of the hand at a time and is
    // done when no action is left.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    road.Then("the menu on its Autofarm tab with the server's zones, and the skill list",
              [&](ZqGameApp& app) {
                  ZqHud* hud = app.Hud.get();
                  const AutofarmFeature& farm = FeatureOf<AutofarmFeature>(*app.OfLogin());
                  if (!hud || !hud->Visible() || !farm.Autofarm().ZonesKnown) return false;
                  // Every zone that the server opens has a name, not its map's code.
                  EXPECT_FALSE(farm.Autofarm().Zones.empty());
                  for (const ZqAutofarm::Zone& zone : farm.Autofarm().Zones) {
                      const std::string title = ZqAutofarm::ZoneTitle(&zone);
                      EXPECT_NE(title, zone.MapCode) << zone.Key;
                      EXPECT_NE(title, zone.Key) << zone.Key;
                  }
                  // The queued actions run in later frames, when this step has returned, so they
                  // hold a copied pointer and no reference to the step's locals.
                  ZqGameApp* client = &app;
                  hand.Tap(Key::Home);
                  // An action given to Do is repeated until it returns true, so each one holds
                  // back those behind it: first the open menu, then its zone rows, then the skill
                  // list.
                  hand.Do([client] { return MenuOf(*client) && MenuOf(*client)->Open(); });
                  hand.Do([client] { return MenuOf(*client)->ZoneRows() > 0; });
                  hand.Do([client] {
                      return client->App.Commands.Run(Command::OpenWindow, static_cast<int>(ZqWindows::Kind::Skill));
                  });
                  return true;
              })
        .Then("opened", played)
        .Then("an attack skill dragged onto the buff bar, then onto the attack bar; HP one step up",
              [&](ZqGameApp& app) {
                  ZqSfList* list = FeatureOf<SfListsFeature>(*app.OfLogin()).Skills();
                  if (!list || list->RowsShown.empty()) return false;
                  // The first fitting row wins. The test on strike keeps that choice if the step
                  // runs again.
                  for (const SfDef* sf : list->RowsShown)
                      if (!strike && sf->Attack && sf->Active && sf->OnEnemy()) strike = sf;
                  if (!strike) return false;
                  // Read before the click is queued, since the saved value is later compared with
                  // one step up from this one.
                  hpBefore = FeatureOf<AutofarmFeature>(*app.OfLogin()).AutofarmSettings().HpPct;
                  ZqGameApp* client = &app;
                  // The row and the bar slots are given as functions, so their places are looked
                  // up when the hand gets to them and not while the queue is filled.
                  const auto row = [list, sf = strike] { return list->SfRow(sf); };
                  hand.Drag(row, [client] { return MenuOf(*client)->BarSlotRect(ZqFarmBars::Buff, 0); });
                  // The refusal is awaited before the second drag starts, so it can only come from
                  // the drop on the buff bar.
                  hand.Do([client] { return MenuOf(*client)->LastRefusal() == ZqFarmBars::TextBuffOnly; });
                  hand.Drag(row, [client] { return MenuOf(*client)->BarSlotRect(ZqFarmBars::Attack, 0); });
                  hand.Do([client] {
                      if (ZqWindows* windows = FeatureOf<WindowsFeature>(*client->OfLogin()).Windows())
                          windows->SetOpen(ZqWindows::Kind::Skill, false);
                      // Returns true even when there are no windows, so closing the list cannot
                      // hold up the hand.
                      return true;
                  });
                  hand.Click([client]() -> const Element* {
                      Element* pct = MenuOf(*client)->FarmPage(false).Pct[0]->Owner();
                      // The plus button stands right of the value.
                      Element* parent = pct->Parent();
                      // The button is found by its position, as the sibling right after the value.
                      // With four children, i runs from 0 to 2; if the value is child 1, child 2
                      // is returned. A value that is the last child, or has no parent, gives null.
                      for (size_t i = 0; parent && i + 1 < parent->ChildCount(); ++i)
                          if (&parent->Child(i) == pct) return &parent->Child(i + 1);
                      return nullptr;
                  });
                  hand.Wait(3);
                  return true;
              })
        .Then("dragged and stepped", played)
        .Then("refused on the buff bar, kept on the attack bar, the threshold saved",
              [&](ZqGameApp& app) {
                  ZqAutofarmSettings& settings = FeatureOf<AutofarmFeature>(*app.OfLogin()).AutofarmSettings();
                  // A refused drop must leave the slot as it was, not only show a message.
                  EXPECT_EQ(settings.Bars.Get(ZqFarmBars::Buff, 0), ZqFarmBars::Empty);
                  EXPECT_EQ(settings.Bars.Get(ZqFarmBars::Attack, 0), strike->Code());
                  // The expected threshold comes from the settings' own Step function, so the test
                  // holds no fixed step size.
                  EXPECT_EQ(settings.HpPct, ZqAutofarmSettings::Step(hpBefore, 1));
                  // The refusal is also told to the player as a system message, compared here by
                  // its displayed text.
                  const auto& said = app.Login()->Combat.System;
                  EXPECT_NE(std::ranges::find(said, ZqFarmBarRows::TextOf(ZqFarmBars::TextBuffOnly)), said.end());
                  PlayRoad::Shot(Format("servermenu-autofarm-{0}.png", tag));
                  ZqGameApp* client = &app;
                  hand.Click(
                      [client]() -> const Element* { return MenuOf(*client)->TabButton(Tab::Training)->Rect.Get(); });
                  hand.Do([client] { return MenuOf(*client)->Current() == Tab::Training; });
                  hand.Wait(3);
                  return true;
              })
        .Then("on the Training tab", played)
        .Then("the dummies are listed", [&](ZqGameApp& app) {
            const TrainingFeature& training = FeatureOf<TrainingFeature>(*app.OfLogin());
            // ZoneRows counts the rows of the tab on show: farm zones in the first step, dummies
            // here.
            EXPECT_EQ(MenuOf(app)->ZoneRows(), int32_t(training.Training().Dummies.size()));
            EXPECT_FALSE(MenuOf(app)->StatusText().empty());
            PlayRoad::Shot(Format("servermenu-training-{0}.png", tag));
            return true;
        });
    // Has to stop on a failure: the second run reads through strike, which stays null if the first
    // run never got to the drag.
    ASSERT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();

    road.Again();
    road.Then("the bar and the threshold are kept for this character", [&](ZqGameApp& app) {
        // The bars and the threshold are kept for each character, so they are compared only once
        // the avatar is known.
        if (app.Session()->AvatarSerial == 0) return false;
        ZqAutofarmSettings& settings = FeatureOf<AutofarmFeature>(*app.OfLogin()).AutofarmSettings();
        EXPECT_EQ(settings.Bars.Get(ZqFarmBars::Attack, 0), strike->Code());
        EXPECT_EQ(settings.HpPct, ZqAutofarmSettings::Step(hpBefore, 1));
        return true;
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    // Gives the next test in this process the default key; if the assert above ends the test
    // early, the reset at that test's own start does this.
    ZqServerMenuKeys::Reset();
}

INSTANTIATE_TEST_SUITE_P(Screens, ServerMenuFarmInWorld, MenuScreens(), MenuScreenName);

}  // namespace
}  // namespace zq
