/*
 * Plays a visit to an exchange NPC through the running client against a local server, as a chain
 * of named steps on one road. A step that returns false is looked at again, and one that returns
 * true hands over to the next. Steps that need the mouse only queue clicks on the shared hand, and
 * the step after them plays that queue out, so such pairs have to stay together. The checks hold
 * the window, the client's login state and the server's own account of the purse against one
 * another.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/ExchangeWindowFeature.h"
#include "App/Features/NpcStubsFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqTables.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Exchange/ZqExchangeWindow.h"

namespace zq {
namespace {

// Distance over the ground alone: height is left out, so (3, 50, 4) lies 5 from the origin.
float Flat(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class ExchangeInWorld : public testing::TestWithParam<NpcScreen> {};

/// An exchange NPC's dialog opens the exchange with the three races' rate history drawn in full. A click on the
/// slider plans a purchase of gold, Exchange asks to confirm, and OK carries it out: the purse agrees with the
/// server's. With the server's answers held back, pressing again sends nothing until the ten-second wait is over;
/// the late answer still leaves the purse as the server has it. Walking away closes the window.
TEST_P(ExchangeInWorld, GoldIsBoughtAtTheRateAndTheWindowClosesAwayFromTheNpc) {
    const NpcScreen& screen = GetParam();
    const std::string size = screen.Tag();
    LocalServer server;
    // The account takes the first four characters of the size, so 1280x720 would give exch1280.
    PlayRoad road(server, "exch" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    EntityRef npc;
    int code = -1;
    double heldSince = 0;
    // The steps capture these locals by reference and run only inside Play, so the locals have to
    // be declared in this scope and outlive that call.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto feature = [](ZqGameApp& app) -> ExchangeWindowFeature& {
        return FeatureOf<ExchangeWindowFeature>(*app.OfLogin());
    };
    const auto window = [feature](ZqGameApp& app) { return feature(app).Window(); };
    // Worded exactly as the server's reply to the money command, because the two are compared as
    // whole strings.
    const auto money = [](ZqGameApp& app) {
        return Format("rizazi {0} gold {1}", app.Login()->Step3.Rizazi, app.Login()->Step3.Gold);
    };
    const auto serverMoney = [&server] { return server.Command("/gm as Marta show me the money 0"); };
    // Queues two clicks: one at the fraction `at` of the slider's width, halfway down, then one on
    // the exchange button. With a slider at X 100 and 200 wide, 0.3 points at 160.
    const auto slide = [&](ZqGameApp& app, float at) {
        ZqExchangeWindow* w = window(app);
        hand.ClickPoint([w, at]() -> std::optional<Vec2> {
            const Rect r = w->Slider()->ScreenRect();
            return Vec2{r.X + r.Width * at, r.Y + r.Height / 2};
        });
        hand.Click([w] { return w->ExchangeButton(); });
    };
    road.Then("race currency to pay with",
              [&](ZqGameApp&) {
                  server.Command("/gm as Marta show me the money 200000");
                  return true;
              })
        .Then("find an exchange NPC and click it",
              [&](ZqGameApp& app) {
                  // The grant has to reach the client first; until then the step is looked at
                  // again.
                  if (app.Login()->Step3.Rizazi < 200000) return false;
                  npc = NearestNpcWith(app, NpcAction::Exchange);
                  if (!npc) return false;
                  code = MenuCode(*ZqTables::Store(npc->StoreIndex), NpcAction::Exchange);
                  hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the dialog opens on arrival and its exchange button is pressed",
              PressDialogButtonAfterClick(hand, npc, code))
        .Then("pressed", played)
        .Then("the exchange shows the rate history of all three races; a purchase is planned and asked for",
              [&](ZqGameApp& app) {
                  ZqExchangeWindow* w = window(app);
                  if (!w || !w->Open() || !app.Login()->Step3.Rizazi) return false;
                  EXPECT_EQ(w->GraphSegments(), 33) << "eleven segments for each race";
                  EXPECT_EQ(w->Planned().first, app.Login()->Step3.Gold) << "the slider starts at no change";
                  EXPECT_GT(w->SliderMax(), 0);
                  PlayRoad::Shot("exchange-" + size + ".png");
                  slide(app, 0.3f);
                  return true;
              })
        .Then("slid and pressed", played)
        .Then("the confirmation is up; OK",
              [&](ZqGameApp& app) {
                  ZqExchangeWindow* w = window(app);
                  // Checked at each look, even before the confirmation is up, so the planned gold
                  // must already exceed the purse when this step begins.
                  EXPECT_GT(w->Planned().first, app.Login()->Step3.Gold);
                  if (!w->ConfirmOpen()) return false;
                  PlayRoad::Shot("exchange-confirm-" + size + ".png");
                  hand.Click(BoxOk);
                  return true;
              })
        .Then("confirmed", played)
        .Then("the gold is bought and the purse agrees with the server",
              [&](ZqGameApp& app) {
                  // The purses are compared only once gold has arrived and no request is pending;
                  // an earlier look could catch the client behind the server.
                  if (app.Login()->Step3.Gold == 0 || FeatureOf<NpcStubsFeature>(*app.OfLogin()).Exchange.Waiting)
                      return false;
                  EXPECT_EQ(money(app), serverMoney());
                  EXPECT_EQ(feature(app).Requests, 1);
                  EXPECT_EQ(window(app)->Planned().first, app.Login()->Step3.Gold) << "restored to no change";
                  PlayRoad::Shot("exchange-done-" + size + ".png");
                  // Set before the second request goes out, and longer than the ten-second wait,
                  // so that the wait runs out before the answer comes.
                  server.Command(Format("/delay {0} 11500", app.Login()->Session.Base.ZoneIndex));
                  slide(app, 0.5f);
                  return true;
              })
        .Then("slid and pressed with the answers held back", played)
        .Then("confirmed once more",
              [&](ZqGameApp& app) {
                  if (!window(app)->ConfirmOpen()) return false;
                  // Taken before the OK click is even queued, so the time measured from here
                  // covers the whole wait and cannot fall short of it.
                  heldSince = app.App.Clock.Real;
                  hand.Click(BoxOk);
                  hand.Click([w = window(app)] { return w->ExchangeButton(); });
                  return true;
              })
        .Then("pressed again while waiting", played)
        .Then("one request waits, and the second press asked nothing",
              [&](ZqGameApp& app) {
                  EXPECT_EQ(feature(app).Requests, 2);
                  // A second press that got through would have brought the confirmation up again.
                  EXPECT_FALSE(window(app)->ConfirmOpen());
                  EXPECT_TRUE(FeatureOf<NpcStubsFeature>(*app.OfLogin()).Exchange.Waiting);
                  return true;
              })
        .Then("the wait ends after ten seconds with no answer",
              [&](ZqGameApp& app) {
                  if (FeatureOf<NpcStubsFeature>(*app.OfLogin()).Exchange.Waiting) return false;
                  EXPECT_GE(app.App.Clock.Real - heldSince, NpcStubsFeature::AnswerTimeout);
                  // Still two: running out of time sends no request of its own.
                  EXPECT_EQ(feature(app).Requests, 2);
                  return true;
              })
        .Then("the late answer leaves the purse as the server has it",
              [&](ZqGameApp& app) {
                  // A plain comparison instead of an expectation, since the purses may differ
                  // until the late answer lands; a mismatch only means another look.
                  if (money(app) != serverMoney()) return false;
                  server.Command(Format("/delay {0} 0", app.Login()->Session.Base.ZoneIndex));
                  // About 64 units over the ground, 45 along each axis, measured from where the
                  // character stands and not from the NPC.
                  app.Local()->MoveTo(app.Local()->Pos + glm::vec3(45, 0, 45));
                  return true;
              })
        .Then("walking away closes the exchange", [&](ZqGameApp& app) {
            if (window(app)->Open()) return false;
            // Looked at once the window has closed, so a window that shut too near the NPC fails
            // here.
            EXPECT_GE(Flat(app.Local()->Pos, npc->Pos), NpcStubsFeature::NpcWindowRange);
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, ExchangeInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
