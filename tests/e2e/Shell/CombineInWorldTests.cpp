/*
 * Plays two ore combinations through the client's windows and checks each against a local server.
 * The test first queues named steps on a PlayRoad, and Play at the end runs them in order; a step
 * that returns false is not done yet and is tried again. Steps put their gestures into one shared
 * Hand, and the `played` step after them feeds these to the canvas input frame by frame. Values
 * found in one step, such as the zone, the purse and the trader, reach later steps through locals
 * captured by reference.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/CombineFeature.h"
#include "App/Features/PlayWindows.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combine/CombineModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "UI/Windows/Combine/ZqCombineWindows.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

// The fixture holds no state: its parameter gives the window size, the language and the tag in the
// picture names, so the same road runs once for each screen.
class CombineInWorld : public testing::TestWithParam<NpcScreen> {};

/// A new character buys five of each of two ores from a merchant. The gem trader's dialog opens the combine window, and
/// Esc closes it. Two ores dragged from the bag fill two slots; the combine button asks for the fee, the animation
/// plays, and the server's choice of three opens the result window while the bag and the purse follow the server. One
/// is ticked and "continue" takes it and opens an empty combine window. With the answers held back the next combination
/// waits ten seconds and no more; its late answer still opens its result, which "ok" takes and ends.
TEST_P(CombineInWorld, TwoOresCombineIntoTheChosenResultAsTheServerSays) {
    const NpcScreen& screen = GetParam();
    const std::string tag = screen.Tag();
    LocalServer server(AsPlayed);
    PlayRoad road(server, "combine" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    EntityRef npc;
    // The steps capture these locals by reference, and they stay alive because Play is called in
    // this same function. Zone and code hold -1 until the "money" and "find a gem trader" steps
    // fill them.
    int code = -1, zone = -1;
    uint32_t purse = 0;
    double sentAt = 0;
    std::shared_ptr<ZqUiKit::MessageBox> feeBox;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto feature = [](ZqGameApp& app) -> CombineFeature& { return FeatureOf<CombineFeature>(*app.OfLogin()); };
    // Looked up again in each step instead of being kept, and possibly null before the first
    // opening, which is why that step tests the pointer.
    const auto windows = [feature](ZqGameApp& app) { return feature(app).Windows(); };
    const auto model = [feature](ZqGameApp& app) -> CombineModel& { return feature(app).Combine(); };
    // Compares bag and purse with the server. Giving 0 money changes nothing, so the command can
    // be repeated on every try, and its reply carries the balance: 99500 rizazi and 0 gold must
    // read "rizazi 99500 gold 0". It needs `zone`, so it can't be used before the "money" step.
    const auto agrees = [&](ZqGameApp& app) {
        const Step3Model& s = app.Login()->Step3;
        return BagOfClient(s) == BagOnServer(server, zone) &&
               Format("rizazi {0} gold {1}", s.Rizazi, s.Gold) == server.Command("/gm as Marta show me the money 0");
    };
    const auto accepted = [&server] {
        return server.With([](ServerContext&, ServerFeatures& f) { return f.Combining.Accepts; });
    };
    // Finds an ore in the client's bag by its table row; index 0 is the first ore and 1 the
    // second. ForEach runs to the end, so with several stacks the last one wins. An unknown row or
    // an absent ore gives an empty HeldItem, which tests as false.
    const auto stackOf = [](ZqGameApp& app, int index) -> HeldItem {
        const ItemDef* wanted = ZqStep3Data::Item(ClientItemTable{16}, index);
        HeldItem found;
        app.Login()->Step3.Items.ForEach([&](const auto& item) {
            if (wanted && item->Def() == wanted && item->Storage == StorageCode::Bag) found = item;
        });
        return found;
    };
    const auto ores = [&](int n) {
        server.Command(Format("/player give {0} ioore01 {1}", zone, n));
        server.Command(Format("/player give {0} ioore02 {1}", zone, n));
    };
    // Drags ore k from the bag onto slot k, and takes the whole stack that the quantity box offers.
    const auto fill = [&](ZqGameApp& app, int k) {
        InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
        const HeldItem ore = stackOf(app, k);
        // Nothing is queued until the bag window, the ore and its cell are all there, so a step
        // that is tried again can't leave two drags in the hand.
        if (!inventory || !ore || !inventory->BagSlotRect(ore->Slot)) return false;
        // The slot number is fixed now, but both rectangles are asked for when the drag is played,
        // so they follow the windows' layout at that time.
        hand.Drag([inventory, slot = ore->Slot] { return inventory->BagSlotRect(slot); },
                  [w = windows(app), k] { return w->SlotRect(k); });
        // The quantity box appears only as a result of the drop, so the hand checks for it before
        // Return is pressed.
        hand.Do([] { return ZqUiKit::LastQuantity && ZqUiKit::LastQuantity->Open(); });
        hand.Tap(Key::Return);
        return true;
    };
    // Returns false while no question is open, so a step can call it on every try; the click on OK
    // is queued only once the box is there.
    const auto confirm = [&](int64_t fee) {
        const auto& box = ZqUiKit::LastMessage;
        if (!box || !box->Open() || box->Type != 3) return false;
        // EXPECT, because gtest's ASSERT macros return void and would not compile in a lambda that
        // returns bool.
        EXPECT_NE(box->Text.find(ZqUi::Money(fee)), std::string::npos) << box->Text;
        hand.Click([] { return BoxOk(); });
        return true;
    };

    Purchase iron{.Item = ItemCoded(server, "ioore01"), .Count = 5},
        glow{.Item = ItemCoded(server, "ioore02"), .Count = 5};
    // Both purchases go on the road before its first step below, which relies on the ore being
    // bought.
    BuyFromTheMerchant(road, iron, hand);
    BuyFromTheMerchant(road, glow, hand);
    road.Then("money",
              [&](ZqGameApp& app) {
                  zone = app.Login()->Session.Base.ZoneIndex;
                  // Two combinations' fees cost more than a new character's purse holds after the ore.
                  server.Command("/gm as Marta show me the money 100000");
                  return true;
              })
        .Then("find a gem trader and click him",
              [&](ZqGameApp& app) {
                  // The client hears of goods and money from the server some time later, so the
                  // step waits for both ores and the full sum. Only then is the purse noted, as
                  // the base for the fee check: 100200 here must read 99700 after the first
                  // combination.
                  if (!stackOf(app, 0) || !stackOf(app, 1) || app.Login()->Step3.Rizazi < 100000) return false;
                  purse = app.Login()->Step3.Rizazi;
                  // The gem trader: a Hero combines too, but greets a newcomer with its quest briefing first.
                  npc = NearestNpcWith(app, NpcAction::ItemCombine,
                                       [](const StoreEntry& store) { return !ZqNpcMenu::IsHero(&store); });
                  if (!npc) return false;
                  code = MenuCode(*ZqTables::Store(npc->StoreIndex), NpcAction::ItemCombine);
                  // The trader's place on the screen is worked out at the click, not now, so a
                  // move of the camera or the trader in between does no harm.
                  hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the dialog opens and its combine button is pressed", PressDialogButtonAfterClick(hand, npc, code))
        .Then("pressed", played)
        .Then("the combine window opens with the bag beside it; Esc closes it",
              [&](ZqGameApp& app) {
                  ZqCombineWindows* w = windows(app);
                  if (!w || !w->CombineVisible()) return false;
                  EXPECT_TRUE(FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->InventoryVisible());
                  // One press of the dialog button must open the window exactly once.
                  EXPECT_EQ(feature(app).CombineOpens, 1);
                  hand.Tap(Key::Escape);
                  return true;
              })
        .Then("Esc", played)
        .Then("closed; the trader is clicked again",
              [&](ZqGameApp& app) {
                  // Waiting for the window to go first keeps the later "open again" step from
                  // passing on the window of the first visit.
                  if (windows(app)->CombineVisible()) return false;
                  hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
                  return true;
              })
        .Then("clicked again", played)
        .Then("combine again", [&](ZqGameApp& app) { return PressDialogButton(app, hand, npc, code); })
        .Then("pressed again", played)
        .Then("the window is open again; the first ore is dragged in",
              [&](ZqGameApp& app) {
                  if (!windows(app)->CombineVisible()) return false;
                  return fill(app, 0);
              })
        .Then("first ore", played)
        .Then("the second ore",
              [&](ZqGameApp& app) {
                  // The second drag waits until the model holds the whole first stack of five,
                  // which shows that the quantity box has been answered.
                  if (!model(app).Slots[0] || model(app).Slots[0]->Amount != 5) return false;
                  return fill(app, 1);
              })
        .Then("second ore", played)
        .Then("both slots show their stacks; combine",
              [&](ZqGameApp& app) {
                  ZqCombineWindows* w = windows(app);
                  // The step waits on the model and only then checks the cells, so a cell that
                  // doesn't follow its model fails the test instead of prolonging the wait.
                  if (!model(app).Slots[1] || model(app).Slots[1]->Amount != 5) return false;
                  EXPECT_EQ(w->SlotCell(0).CountShown(), 5);
                  EXPECT_TRUE(w->SlotCell(1).IconShown());
                  PlayRoad::Shot("combine-" + tag + ".png");
                  hand.Click([w] { return w->CombineButton(); });
                  return true;
              })
        .Then("combine pressed", played)
        .Then("the fee is asked and confirmed", [&](ZqGameApp&) { return confirm(500); })
        .Then("confirmed", played)
        .Then("the animation plays",
              [&](ZqGameApp& app) {
                  // The animation is a passing state, so this step has to come straight after the
                  // confirmation. The combine button is hidden meanwhile and can't be pressed
                  // twice.
                  if (!windows(app)->Animating()) return false;
                  EXPECT_FALSE(windows(app)->CombineButton()->ActiveSelf());
                  PlayRoad::Shot("combine-anim-" + tag + ".png");
                  return true;
              })
        .Then("the server's choice of three opens, and the bag and purse agree",
              [&](ZqGameApp& app) {
                  ZqCombineWindows* w = windows(app);
                  // The result window, the bag and the purse may be updated in different frames.
                  // The step waits until all have arrived, and the exact values are checked after
                  // that.
                  if (!w->ResultVisible() || !agrees(app)) return false;
                  EXPECT_FALSE(w->CombineVisible());
                  EXPECT_FALSE(stackOf(app, 0));
                  EXPECT_EQ(app.Login()->Step3.Rizazi, purse - 500);
                  // None ticked of the one that may be taken; the tick on the second item turns
                  // this into "1/1".
                  EXPECT_EQ(w->CounterText(), "0/1");
                  EXPECT_EQ(w->FooterText(), ZqStep3Data::Text(ZqCombineWindows::TextFooterChoose));
                  // Cells count from 0, so an item at 2 and none at 3 means a choice of exactly
                  // three.
                  EXPECT_TRUE(w->ItemAt(2));
                  EXPECT_FALSE(w->ItemAt(3));
                  EXPECT_EQ(w->ItemCell(0).CountShown(), 3);
                  EXPECT_EQ(w->ItemCell(2).CountShown(), 0) << "an animus stone shows no count";
                  hand.Click([w] { return w->ItemRect(1); });
                  return true;
              })
        .Then("the second is ticked", played)
        .Then("the counter says so",
              [&](ZqGameApp& app) {
                  ZqCombineWindows* w = windows(app);
                  if (w->CounterText() != "1/1") return false;
                  EXPECT_TRUE(w->MarkShown(1));
                  // Moves the pointer off the item cells before the next step takes its picture.
                  hand.Hover([w] { return w->ResultRoot().Find("number"); });
                  hand.Wait(2);
                  return true;
              })
        .Then("the pointer leaves the cells", played)
        .Then("continue",
              [&](ZqGameApp& app) {
                  ZqCombineWindows* w = windows(app);
                  PlayRoad::Shot("combine-result-" + tag + ".png");
                  hand.Click([w] { return w->ContinueButton(); });
                  return true;
              })
        .Then("continued", played)
        .Then("the chosen item is in the bag as the server has it, and an empty combine window is open",
              [&](ZqGameApp& app) {
                  // Agreement alone proves nothing here, because both sides also agree before the
                  // item is taken. The server's count and the client's count of answers show that
                  // the request went through.
                  if (accepted() < 1 || feature(app).AcceptAnswers < 1 || !agrees(app)) return false;
                  EXPECT_EQ(feature(app).LastAccept, 0);
                  EXPECT_FALSE(windows(app)->ResultVisible());
                  EXPECT_TRUE(windows(app)->CombineVisible());
                  EXPECT_EQ(model(app).Filled(), 0);
                  // The second pair comes while the window stays open: a walk to the merchant would close it.
                  ores(5);
                  return true;
              })
        .Then("more ore; the first goes in", [&](ZqGameApp& app) { return stackOf(app, 1) && fill(app, 0); })
        .Then("first ore again", played)
        .Then("the second goes in",
              [&](ZqGameApp& app) { return model(app).Slots[0] && model(app).Filled() == 1 && fill(app, 1); })
        .Then("second ore again", played)
        .Then("with the answers held back, combine",
              [&](ZqGameApp& app) {
                  if (model(app).Filled() != 2) return false;
                  // 11.5 seconds is longer than the ten-second wait, which leaves about 1.5
                  // seconds to see the window free again before the late answer comes. The delay
                  // is set before the press so that it covers the combine request.
                  server.Command(Format("/delay {0} 11500", zone));
                  hand.Click([w = windows(app)] { return w->CombineButton(); });
                  return true;
              })
        .Then("pressed with the answers held back", played)
        .Then("the fee is confirmed again", [&](ZqGameApp&) { return confirm(500); })
        .Then("confirmed again", played)
        .Then("the request goes out after the animation; a press while it waits asks nothing",
              [&](ZqGameApp& app) {
                  CombineModel& m = model(app);
                  // Pending is set only when the request goes out, after the animation. It is the
                  // second request of the road, hence the count of 2.
                  if (!m.Pending) return false;
                  sentAt = m.PendingSince;
                  EXPECT_EQ(m.Requests, 2);
                  EXPECT_FALSE(ZqUiKit::Enabled(windows(app)->CombineButton()));
                  // Holding the pointer keeps this box alive, so a later comparison can tell
                  // whether the press opened a new one.
                  feeBox = ZqUiKit::LastMessage;
                  hand.Click([w = windows(app)] { return w->CombineButton(); });
                  return true;
              })
        .Then("pressed while waiting", played)
        .Then("after ten seconds the window takes presses again",
              [&](ZqGameApp& app) {
                  CombineModel& m = model(app);
                  if (m.Busy(app.App.Clock.Real)) return false;
                  // Measured from the time noted when the request went out, on the same real-time
                  // clock that Busy is given.
                  EXPECT_GE(app.App.Clock.Real - sentAt, CombineModel::PendingTimeout);
                  EXPECT_EQ(m.TimedOut, 1);
                  EXPECT_EQ(ZqUiKit::LastMessage, feeBox) << "no second question while the request waited";
                  EXPECT_EQ(m.Requests, 2);
                  EXPECT_TRUE(windows(app)->CombineVisible());
                  return true;
              })
        .Then("the late answer still opens its result; one is ticked",
              [&](ZqGameApp& app) {
                  ZqCombineWindows* w = windows(app);
                  if (!w->ResultVisible() || !agrees(app)) return false;
                  // The delay is lifted once the late result is in, so that the answer to "ok" is
                  // not held back too.
                  server.Command(Format("/delay {0} 0", zone));
                  hand.Click([w] { return w->ItemRect(0); });
                  return true;
              })
        .Then("ticked", played)
        .Then("ok",
              [&](ZqGameApp& app) {
                  if (windows(app)->CounterText() != "1/1") return false;
                  hand.Click([w = windows(app)] { return w->OkButton(); });
                  return true;
              })
        .Then("ok pressed", played)
        .Then("the result is taken, both windows are closed and the bag agrees", [&](ZqGameApp& app) {
            // The server has accepted twice by now, once through "continue" and once through "ok".
            // Unlike "continue", "ok" must leave the combine window closed.
            if (accepted() < 2 || !agrees(app)) return false;
            EXPECT_FALSE(windows(app)->ResultVisible());
            EXPECT_FALSE(windows(app)->CombineVisible());
            PlayRoad::Shot("combine-done-" + tag + ".png");
            return true;
        });
    // Only here do the queued steps run. An empty string means that the road was played to its
    // end; otherwise the log is printed with the failure.
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, CombineInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
