/*
 * Plays one long scripted visit to an NPC through the client's windows against a local server,
 * once per screen variant. The script is a chain of named steps: a step that returns false is
 * tried again later, and one that returns true hands over to the next. Steps queue clicks on a
 * shared hand, and the step after them plays that queue out, so queuing and playing alternate down
 * the chain. Server commands set up the standing and move the election from phase to phase, so the
 * order of the steps cannot be changed freely.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/RaceManagerFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqTables.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "UI/Windows/Race/ZqRaceManagerWindows.h"

namespace zq {
namespace {

class RaceManagerInWorld : public testing::TestWithParam<NpcScreen> {};

/// At the race manager, the PvP cash is drawn as gold by the slider and OK, and the purse agrees with the server's.
/// Then the leader election: the player registers from the candidate list, votes from the ballot's event line, sees
/// the running count, and reads the result.
TEST_P(RaceManagerInWorld, PvpCashIsDrawnAsGoldAndALeaderIsElected) {
    const NpcScreen& screen = GetParam();
    const std::string size = screen.Tag();
    LocalServer server;
    // The home name takes the first four characters of the size, so "1280x720" gives "race1280".
    // The road is declared after the server it uses and is therefore destroyed before it.
    PlayRoad road(server, "race" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    EntityRef npc;
    // Plays the queued clicks and holds the road until the hand reports that it is done.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto feature = [](ZqGameApp& app) -> RaceManagerFeature& {
        return FeatureOf<RaceManagerFeature>(*app.OfLogin());
    };
    // Can be null early on, which is why the reward step tests the pointer before its first use.
    const auto windows = [feature](ZqGameApp& app) { return feature(app).RaceWindows(); };
    const auto money = [](ZqGameApp& app) {
        // The text is compared whole with the server's reply, so wording, order and spacing must
        // match that reply exactly.
        return Format("rizazi {0} gold {1}", app.Login()->Step3.Rizazi, app.Login()->Step3.Gold);
    };
    const auto serverMoney = [&server] { return server.Command("/gm as Marta show me the money 0"); };
    // Returns a finder, not an element: the root and the child are looked up when the hand asks
    // for them. A root that does not exist yet gives null.
    const auto button = [windows](ZqGameApp& app, Element* (ZqRaceManagerWindows::*root)() const, std::string name) {
        return [w = windows(app), root, name]() -> Element* {
            Element* r = (w->*root)();
            return r ? r->Find(name) : nullptr;
        };
    };
    // Remembers the NPC for the later press step. With no such NPC found it returns false, so the
    // calling step is tried again. The screen point is computed when the click is played, not when
    // it is queued.
    const auto talk = [&](ZqGameApp& app, NpcAction action) {
        npc = NearestNpcWith(app, action);
        if (!npc) return false;
        hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
        return true;
    };
    const auto press = [&](NpcAction action) {
        // The inner function reads the NPC when the step runs. While the road is being laid out
        // the reference is still empty, so its store index cannot be read any earlier.
        return [&, action](ZqGameApp& app) {
            return PressDialogButton(app, hand, npc, MenuCode(*ZqTables::Store(npc->StoreIndex), action));
        };
    };
    // This chain just lays the steps out; they run inside Play at the end. The locals they capture
    // by reference must live until then.
    road.Then("a PvP standing, race currency and level 30",
              [&](ZqGameApp& app) {
                  server.Command(Format("/pvp {0} 5000 100000 3", app.Login()->Session.Base.ZoneIndex));
                  server.Command("/gm as Marta lv 30");
                  server.Command("/gm as Marta show me the money 10000001");
                  return true;
              })
        .Then("the standing arrives; click the race manager",
              [&](ZqGameApp& app) {
                  const ZqRaceManager* m = feature(app).RaceMgr();
                  // Waits for the results of the three commands together, so the NPC is not
                  // clicked on a half-updated state. Cash and class must match exactly, while
                  // money and level may be higher.
                  if (!m || m->PvpCash != 100000 || m->PvpClass != 3 || app.Login()->Step3.Rizazi < 10000001 ||
                      app.Login()->Combat.Level < 30)
                      return false;
                  return talk(app, NpcAction::KillPoint);
              })
        .Then("clicked", played)
        .Then("its PvP reward button is pressed", press(NpcAction::KillPoint))
        .Then("pressed", played)
        .Then("the reward window offers up to 500 gold; half is picked and OK",
              [&](ZqGameApp& app) {
                  ZqRaceManagerWindows* w = windows(app);
                  if (!w || !w->RewardOpen()) return false;
                  // At the 200 cash per gold used by the later check, 100000 cash buys 500 gold.
                  EXPECT_EQ(w->RewardSliderMax(), 500);
                  PlayRoad::Shot("race-reward-" + size + ".png");
                  hand.ClickPoint([w]() -> std::optional<Vec2> {
                      const Rect r = w->RewardSliderTrack()->ScreenRect();
                      // The middle of the track picks about half, near 250 gold. The exact amount
                      // is not asserted, because the later check works from the gold really drawn.
                      return Vec2{r.X + r.Width * 0.5f, r.Y + r.Height / 2};
                  });
                  hand.Click([w] { return w->RewardOk(); });
                  return true;
              })
        .Then("slid and pressed", played)
        .Then("the gold is drawn, the cash is spent, and the purse agrees with the server",
              [&](ZqGameApp& app) {
                  const ZqRaceManager* m = feature(app).RaceMgr();
                  // Gold, the waiting flag and the cash must all have changed before anything is
                  // compared; otherwise the checks could run between two updates.
                  if (app.Login()->Step3.Gold == 0 || m->RewardWaiting || m->PvpCash == 100000) return false;
                  EXPECT_EQ(money(app), serverMoney());
                  // Drawing 250 gold, for example, must leave 100000 - 200 * 250 = 50000 cash.
                  EXPECT_EQ(m->PvpCash, 100000 - 200.0 * app.Login()->Step3.Gold);
                  EXPECT_EQ(windows(app)->RewardSlider(), 0) << "the new cash resets the slider";
                  PlayRoad::Shot("race-reward-done-" + size + ".png");
                  hand.Click(button(app, &ZqRaceManagerWindows::RewardRoot, "close_button"));
                  return true;
              })
        .Then("closed", played)
        .Then("the race manager is clicked for the ranking",
              [&](ZqGameApp& app) { return !windows(app)->RewardOpen() && talk(app, NpcAction::Rank); })
        .Then("clicked for the ranking", played)
        .Then("its ranking button is pressed", press(NpcAction::Rank))
        .Then("pressed for the ranking", played)
        .Then("the ranking of the own race lists the player first, and the own row agrees",
              [&](ZqGameApp& app) {
                  ZqRaceManagerWindows* w = windows(app);
                  // An open window whose first row is not filled in yet is waited for as well.
                  if (!w->RankOpen() || w->RankCell(0, 2) != "Marta") return false;
                  EXPECT_EQ(w->RankCell(0, 0), "1");
                  EXPECT_EQ(w->RankCell(ZqRaceManagerWindows::OwnRow, 0), "1");
                  // No second row exists, since the player is the sole one ranked.
                  EXPECT_EQ(w->RankCell(1, 0), std::nullopt);
                  PlayRoad::Shot("race-ranking-" + size + ".png");
                  hand.Click(button(app, &ZqRaceManagerWindows::RankRoot, "close_button"));
                  // Sent at once, while the close click queued above is played in the next step.
                  server.Command("/election open");
                  return true;
              })
        .Then("closed the ranking", played)
        .Then("the race manager is clicked again",
              [&](ZqGameApp& app) { return !windows(app)->RankOpen() && talk(app, NpcAction::RaceLeader); })
        .Then("clicked again", played)
        .Then("its leader election button is pressed", press(NpcAction::RaceLeader))
        .Then("pressed again", played)
        .Then("the registration window opens with nobody standing; register",
              [&](ZqGameApp& app) {
                  ZqRaceManagerWindows* w = windows(app);
                  if (!w->RegOpen()) return false;
                  EXPECT_EQ(w->RegRowsShown, 0);
                  EXPECT_TRUE(w->RegisterEnabled);
                  hand.Click(button(app, &ZqRaceManagerWindows::RegRoot, "register_button"));
                  return true;
              })
        .Then("registered", played)
        .Then("the list comes back with the player standing, and the register button is off",
              [&](ZqGameApp& app) {
                  ZqRaceManagerWindows* w = windows(app);
                  // The row count tells the refreshed list from the first one, which showed 0
                  // rows.
                  if (!w->RegOpen() || w->RegRowsShown != 1) return false;
                  EXPECT_FALSE(w->RegisterEnabled);
                  PlayRoad::Shot("race-candidates-" + size + ".png");
                  hand.Click(button(app, &ZqRaceManagerWindows::RegRoot, "close_text_button"));
                  server.Command("/election vote");
                  return true;
              })
        .Then("closed the list", played)
        .Then("the ballot's event line opens the vote; the candidate is picked and voted for",
              [&](ZqGameApp& app) {
                  const GameEventPtr event = app.App.Events.Find(EventKind::Race);
                  // The registration window has to be gone before the event is accepted.
                  if (!event || windows(app)->RegOpen()) return false;
                  app.App.Events.Accept(event);
                  ZqRaceManagerWindows* w = windows(app);
                  // Checked in the same step, so accepting the event must open the ballot
                  // immediately.
                  EXPECT_TRUE(w->VoteOpen());
                  EXPECT_EQ(w->VoteRowsShown, 1);
                  hand.Click(button(app, &ZqRaceManagerWindows::VoteRoot, "row0"));
                  // Queued between the two clicks, so the picture shows the row picked and the
                  // vote not yet cast. The comma makes the action return true whatever the
                  // screenshot call gives.
                  hand.Do([&size] { return PlayRoad::Shot("race-ballot-" + size + ".png"), true; });
                  hand.Click(button(app, &ZqRaceManagerWindows::VoteRoot, "vote_button"));
                  return true;
              })
        .Then("voted", played)
        .Then("the running count shows the one vote",
              [&](ZqGameApp& app) {
                  ZqRaceManagerWindows* w = windows(app);
                  const ZqRaceManager* m = feature(app).RaceMgr();
                  // One vote out of one gives the sole candidate a rate of 100. The empty test
                  // must come before the first score is read.
                  if (!w->CastOpen() || m->Scores.empty() || m->Scores[0].Rate != 100) return false;
                  EXPECT_FALSE(w->VoteOpen());
                  PlayRoad::Shot("race-count-" + size + ".png");
                  server.Command("/election close");
                  return true;
              })
        .Then("the final's event line opens the result, which names the player",
              [&](ZqGameApp& app) {
                  ZqRaceManagerWindows* w = windows(app);
                  const GameEventPtr event = app.App.Events.Find(EventKind::Race);
                  // No step clicks the count window away; the road waits for it to close after the
                  // election is ended.
                  if (!event || w->CastOpen()) return false;
                  app.App.Events.Accept(event);
                  EXPECT_TRUE(w->ResultOpen());
                  EXPECT_EQ(w->ResultName(0), "Marta");
                  hand.Do([&size] { return PlayRoad::Shot("race-result-" + size + ".png"), true; });
                  hand.Click(button(app, &ZqRaceManagerWindows::ResultRoot, "ok_button"));
                  return true;
              })
        .Then("OK", played)
        .Then("the result closes", [&](ZqGameApp& app) { return !windows(app)->ResultOpen(); });
    // An empty string means that the road reached its end; otherwise the text and the log go into
    // the failure message.
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, RaceManagerInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
