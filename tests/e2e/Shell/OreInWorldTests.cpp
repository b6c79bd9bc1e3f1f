/*
 * Plays one visit to a smelter as a chain of named steps in the running client, against a local
 * server in the same process. A step is tried again until it returns true; it checks what the last
 * gestures led to, then queues new ones in the shared hand, and the "played" step after it lets
 * the hand carry them out. Values that a later step needs, such as the ore's serial, the zone
 * index and the purse before the fee, live in locals captured by reference. The order of the steps
 * is therefore part of the test: swapping two would leave gestures unplayed or locals unset.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/NpcStubsFeature.h"
#include "App/Features/OreFeature.h"
#include "App/Features/PlayWindows.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Ore/ZqOreProc.h"
#include "Game/Player/LocalPlayer.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Ore/ZqOreProcWindow.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

class OreInWorld : public testing::TestWithParam<NpcScreen> {};

/// A smelter's dialog opens ore processing. Ore dragged from the bag is put in by the amount asked, and processing
/// it pays the fee and leaves the resources at the smelter; one kind is taken into the bag, and with the answers
/// held back a second take waits for the ten seconds; the rest is disposed of for gold. The bag and the purse agree
/// with the server's after each step, and walking away closes the window.
TEST_P(OreInWorld, OreIsCutTakenIntoTheBagAndDisposedOfAsTheServerSays) {
    const NpcScreen& screen = GetParam();
    LocalServer server(AsPlayed);
    // The account name takes the first four characters of the size, so 1024x640 plays as
    // "ore1024".
    PlayRoad road(server, "ore" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    EntityRef npc;
    // Both are placeholders until a step fills them in: zone when the currency is granted, code
    // when the smelter is found. Nothing that uses zone, such as agrees or the delay command, may
    // run before that.
    int code = -1, zone = -1;
    uint16_t ore = 0;
    double heldSince = 0;
    std::string feeShown;
    uint32_t purseBefore = 0;
    // Plays the queued gestures one frame at a time and returns true once none is left, which is
    // what ends a "played" step.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto feature = [](ZqGameApp& app) -> OreFeature& { return FeatureOf<OreFeature>(*app.OfLogin()); };
    const auto model = [](ZqGameApp& app) -> ZqOreProc& { return FeatureOf<NpcStubsFeature>(*app.OfLogin()).OreProc; };
    const auto window = [feature](ZqGameApp& app) { return feature(app).Window(); };
    // Compares the client's bag and both currencies with the server's. Granting 0 changes nothing,
    // so the command's reply serves as a reading of the purse. The two sides may differ for some
    // frames while an answer is on its way, so steps wait on this instead of expecting it at once.
    const auto agrees = [&](ZqGameApp& app) {
        const Step3Model& s = app.Login()->Step3;
        return BagOfClient(s) == BagOnServer(server, zone) &&
               Format("rizazi {0} gold {1}", s.Rizazi, s.Gold) == server.Command("/gm as Marta show me the money 0");
    };
    // Two stacks of ore from a merchant, ten to cut first and three for later, each purchase on a slot of its own.
    Purchase ten{.Item = ItemCoded(server, "ioore01"), .Count = 10}, three{.Item = ten.Item, .Count = 3};
    BuyFromTheMerchant(road, ten, hand);
    road.Then("the ten in the bag", [&](ZqGameApp& app) {
        const HeldItem bought = InBag(app, ten.Item);
        if (!bought) return false;
        EXPECT_EQ(bought->Amount(), 10u);
        // The serial is kept while the ten are the only stack of this ore bought, before the three
        // arrive with the same code. Later steps find the ten by it.
        ore = bought->Serial;
        return true;
    });
    BuyFromTheMerchant(road, three, hand);
    road.Then("race currency",
              [&](ZqGameApp& app) {
                  // The index is known only once the client is logged in, so it is read here and
                  // not when the test starts.
                  zone = app.Login()->Session.Base.ZoneIndex;
                  // Cutting ten ore costs more than a new character's purse holds after buying them.
                  server.Command("/gm as Marta show me the money 100000");
                  return true;
              })
        .Then("find a smelter and click it",
              [&](ZqGameApp& app) {
                  // Waits until the granted 100000 shows in the client's own purse, so that the
                  // fee is not asked of a purse that still looks too small.
                  if (!app.Login()->Step3.Items.Find(ore) || app.Login()->Step3.Rizazi < 100000) return false;
                  npc = NearestNpcWith(app, NpcAction::OreProcess);
                  if (!npc) return false;
                  code = MenuCode(*ZqTables::Store(npc->StoreIndex), NpcAction::OreProcess);
                  // The point is worked out when the hand clicks, not now, so a camera or smelter
                  // that moves in between does not spoil the click. The npc is captured by
                  // reference and has to outlive the step, which is why it is a local of the test.
                  hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the dialog opens on arrival and its ore button is pressed", PressDialogButtonAfterClick(hand, npc, code))
        .Then("pressed", played)
        .Then("ore processing opens; the bag too",
              [&](ZqGameApp& app) {
                  if (!window(app) || !window(app)->Open()) return false;
                  return OpenTheBag(app, hand);
              })
        .Then("bag opened", played)
        .Then("the ore is dragged from the bag onto the slot",
              [&](ZqGameApp& app) {
                  InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                  // The bag may be open before its slots have a place on the screen; without a
                  // rectangle for slot 0 there is nothing to drag from yet.
                  if (!inventory || !inventory->BagSlotRect(0)) return false;
                  const int slot = app.Login()->Step3.Items.Find(ore)->Slot;
                  hand.Drag([inventory, slot] { return inventory->BagSlotRect(slot); },
                            [w = window(app)] { return w->OreSlot(); });
                  return true;
              })
        .Then("dragged", played)
        .Then("the amount asked is all ten; Enter puts them in",
              [&](ZqGameApp&) {
                  const auto& box = ZqUiKit::LastQuantity;
                  if (!box || !box->Open()) return false;
                  // The box offers the whole stack and starts at its maximum, so Enter alone, with
                  // no digits typed, puts in 10 of 10.
                  EXPECT_EQ(box->Max, 10);
                  EXPECT_EQ(box->Value, 10);
                  hand.Tap(Key::Return);
                  return true;
              })
        .Then("entered", played)
        .Then("the slot shows the ore and its fee; process",
              [&](ZqGameApp& app) {
                  ZqOreProcWindow* w = window(app);
                  // Serial and count together show that the drag picked the right stack and that
                  // the box's amount arrived.
                  if (model(app).OreSerial != ore || model(app).OreCount != 10) return false;
                  EXPECT_NE(w->FeeText(), "0");
                  // Fee and purse are noted before the press, because processing empties the slot
                  // and takes the money. The next check needs both: purse before less purse after
                  // must read the same as this text.
                  feeShown = w->FeeText();
                  purseBefore = app.Login()->Step3.Rizazi;
                  PlayRoad::Shot("ore-" + screen.Tag() + ".png");
                  hand.Click([w] { return w->ProcessButton(); });
                  return true;
              })
        .Then("processed", played)
        .Then("the ore is cut into two kinds held at the smelter, and the bag and purse agree",
              [&](ZqGameApp& app) {
                  if (model(app).Results.size() != 2 || !agrees(app)) return false;
                  // The fee on the window is what the smelter took: the ore's own rate, not its price.
                  EXPECT_EQ(ZqUi::Money(int64_t{purseBefore} - app.Login()->Step3.Rizazi), feeShown);
                  EXPECT_FALSE(app.Login()->Step3.Items.Find(ore)) << "all ten were cut";
                  EXPECT_FALSE(model(app).HasOre());
                  EXPECT_EQ(window(app)->VisibleCells(), 2);
                  PlayRoad::Shot("ore-cut-" + screen.Tag() + ".png");
                  // Taking a kind removes it from the results, so cell 0 is used again for the
                  // second kind: two results become one, and the remaining one moves up.
                  hand.Click([w = window(app)] { return w->ResultCell(0); });
                  return true;
              })
        .Then("the first kind taken", played)
        .Then("it lies in the bag as the server has it",
              [&](ZqGameApp& app) {
                  if (model(app).Results.size() != 1 || model(app).Waiting != 0 || !agrees(app)) return false;
                  // The delay of 11500 is longer than the client's ten-second wait, so the wait
                  // runs out first and the answer comes in after it. A shorter delay would never
                  // let the timeout happen.
                  server.Command(Format("/delay {0} 11500", zone));
                  // Taken before the clicks, so the time measured from here can't come out shorter
                  // than the wait itself.
                  heldSince = app.App.Clock.Real;
                  // Two presses on the same cell while no answer can arrive: the first sends a
                  // request, the second has to be swallowed because one is waiting.
                  hand.Click([w = window(app)] { return w->ResultCell(0); });
                  hand.Click([w = window(app)] { return w->ResultCell(0); });
                  return true;
              })
        .Then("the other kind taken twice with the answers held back", played)
        .Then("one request waits",
              [&](ZqGameApp& app) {
                  // Processing, the first take and the second take make 3. A fourth would mean
                  // that the repeated press was sent as well.
                  EXPECT_EQ(feature(app).Requests, 3);
                  return model(app).Waiting == 11;
              })
        .Then("the wait ends after ten seconds",
              [&](ZqGameApp& app) {
                  if (model(app).Waiting != 0) return false;
                  EXPECT_GE(app.App.Clock.Real - heldSince, NpcStubsFeature::AnswerTimeout);
                  // Still 3: when the wait runs out, the client does not send the take again by
                  // itself.
                  EXPECT_EQ(feature(app).Requests, 3);
                  return true;
              })
        .Then("the late answer still puts it in the bag as the server has it",
              [&](ZqGameApp& app) {
                  // Giving up the wait does not drop the request. The server has carried it out,
                  // so its late answer must still empty the results and fill the bag, or the two
                  // sides would stay apart.
                  if (!model(app).Results.empty() || !agrees(app)) return false;
                  // The delay is lifted before the next cut; otherwise the later steps would run
                  // into the timeout too.
                  server.Command(Format("/delay {0} 0", zone));
                  return true;
              })
        .Then("more ore to cut and dispose of",
              [&](ZqGameApp& app) {
                  // The ten are gone by now, so the search by table finds the stack of three. With
                  // several matches the last one visited would win.
                  HeldItem more;
                  app.Login()->Step3.Items.ForEach([&](const auto& item) {
                      if (static_cast<uint8_t>(item->Table) == ZqOreProc::TableOre) more = item;
                  });
                  if (!more) return false;
                  // Put in straight through the model, since the drag and the amount box were
                  // played with the first stack. The 3 is the whole second stack.
                  model(app).PutOre(*more, 3);
                  hand.Click([w = window(app)] { return w->ProcessButton(); });
                  return true;
              })
        .Then("cut again", played)
        .Then("dispose of what it gave",
              [&](ZqGameApp& app) {
                  // Disposal is pressed only when the cut has given something and no request is
                  // pending, as a press during a wait would be ignored.
                  if (model(app).Results.empty() || model(app).Waiting != 0) return false;
                  hand.Click([w = window(app)] { return w->DisposeButton(); });
                  return true;
              })
        .Then("disposed", played)
        .Then("the resources are sold and the purse agrees; walking away closes the window",
              [&](ZqGameApp& app) {
                  if (!model(app).Results.empty() || !agrees(app)) return false;
                  EXPECT_GT(app.Login()->Step3.Gold, 0u);
                  // The move is 45 along both ground axes, about 64 units in a straight line. The
                  // last step then waits for the window to close without any press on it.
                  app.Local()->MoveTo(app.Local()->Pos + glm::vec3(45, 0, 45));
                  return true;
              })
        .Then("away from the smelter the window is closed", [&](ZqGameApp& app) { return !window(app)->Open(); });
    // An empty text means that the road was played to its end; otherwise the client's log is
    // printed with the failure.
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// Runs the whole visit once for each entry of NpcScreens, as size and language change both the
// layout and the texts.
INSTANTIATE_TEST_SUITE_P(Screens, OreInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
