/*
 * Drives a game client through a full visit to the field machine, against a local server in the
 * same process, once for every screen in NpcScreens. The visit is a chain of steps that Play runs
 * in order: a step returns false until the state it waits for has arrived, then checks it and
 * queues mouse and key actions on the hand. The "played" step that follows feeds those actions to
 * the canvas input until none are left. Steps share the locals captured by reference, so a step
 * that fills zone, gold, npc or code has to stay ahead of those that read them.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/FieldMachine.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Field/ZqMachine.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "UI/Windows/Field/ZqMachineWindow.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

class MachineInWorld : public testing::TestWithParam<NpcScreen> {};

/// The foreman's machine entry opens the machine window on its control tab. 2500 gold typed in show half a day
/// pending, the charge button buys it and the gauge fills half way; the second ore is chosen, the machine started,
/// and once it has mined it is stopped. The inventory tab shows the ore, a click takes it into the bag, and the
/// close button shuts the window. The bag and the purse agree with the server's throughout.
TEST_P(MachineInWorld, TheMachineIsChargedRunsAndIsEmptied) {
    const NpcScreen& screen = GetParam();
    LocalServer server;
    // The first four characters of the size go into the account name, so 1280x720 would log in as
    // mach1280.
    PlayRoad road(server, "mach" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    // The steps below are built while npc is still empty and code is -1. The step that clicks the
    // foreman fills both, so whatever uses them has to read them when it plays, not when the chain
    // is put together.
    EntityRef npc;
    int zone = -1, code = -1;
    int64_t gold = 0;
    constexpr int Ore = 1;
    constexpr uint32_t HalfDay = ZqMachine::FullDay / 2;
    // The result of Frame is the result of the step, which is how a step made of this function
    // holds the road until the queued actions are through.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto feature = [](ZqGameApp& app) -> FieldMachine& { return FeatureOf<FieldMachine>(*app.OfLogin()); };
    const auto machine = [feature](ZqGameApp& app) -> ZqMachine& { return feature(app).Machine; };
    const auto window = [feature](ZqGameApp& app) { return feature(app).Window(); };
    // Compares the client's bag and purse with the server's. The amount 0 makes the command report
    // the balance without raising it, and its answer must match word for word, for example "rizazi
    // 0 gold 7500". It needs zone, which the first step sets.
    const auto agrees = [&](ZqGameApp& app) {
        const Step3Model& s = app.Login()->Step3;
        return BagOfClient(s) == BagOnServer(server, zone) &&
               Format("rizazi {0} gold {1}", s.Rizazi, s.Gold) == server.Command("/gm as Marta show me the money 0");
    };
    road.Then("gold for a charge",
              [&](ZqGameApp& app) {
                  zone = app.Login()->Session.Base.ZoneIndex;
                  server.Command("/gm as Marta show me the gold 10000");
                  return true;
              })
        .Then("it arrives; the foreman is clicked",
              [&](ZqGameApp& app) {
                  // The gold comes some frames after the command. What the purse holds now is the
                  // base for the later check of the price.
                  if (app.Login()->Step3.Gold < 10000) return false;
                  gold = app.Login()->Step3.Gold;
                  npc = NearestNpcWith(app, NpcAction::MachineManage);
                  if (!npc) return false;
                  code = MenuCode(*ZqTables::Store(npc->StoreIndex), NpcAction::MachineManage);
                  // The point is computed when the hand acts, because the foreman's place on the
                  // screen can change before then. The reference to him is copied into the
                  // function, while app is held by reference.
                  hand.ClickPoint([&app, n = npc] { return OnScreen(app, n); });
                  return true;
              })
        .Then("clicked", played)
        .Then("his dialog opens and the machine entry is pressed", PressDialogButtonAfterClick(hand, npc, code))
        .Then("pressed", played)
        .Then("the window opens on the control tab, uncharged; 2500 gold are typed in",
              [&](ZqGameApp& app) {
                  ZqMachineWindow* w = window(app);
                  // Info is part of the wait because the window's figures mean nothing before the
                  // machine's data is in. The last step expects it to be empty again.
                  if (!machine(app).Info || !w || !w->Visible()) return false;
                  EXPECT_EQ(w->TabShown(), 0);
                  EXPECT_EQ(w->TimeText(), ZqStep3Data::Text(ZqMachineWindow::TextNoCharge));
                  EXPECT_EQ(w->GaugeWidth, 0);
                  EXPECT_TRUE(w->StartButton()->ActiveSelf());
                  EXPECT_FALSE(w->StopButton()->ActiveSelf());
                  // The click gives the input box the focus; without it the typed digits would
                  // have nowhere to go.
                  hand.Click([w] { return w->GoldInput(); });
                  // The comma operator drops what Type returns and ends the action with true, so
                  // it runs once.
                  hand.Steps.push_back([](InputSystem& in) { return in.Type("2500"), true; });
                  hand.Wait(2);
                  return true;
              })
        .Then("typed", played)
        .Then("half a day shows as pending; the charge button buys it",
              [&](ZqGameApp& app) {
                  ZqMachineWindow* w = window(app);
                  // A pending width of 127 stands for half a day, the same width the charged gauge
                  // shows two steps later. It is waited for, not expected at once, since the typed
                  // text has to reach the window first.
                  if (w->PendingWidth != 127) return false;
                  EXPECT_EQ(w->PendingX, ZqMachineWindow::GaugeX);
                  EXPECT_EQ(w->PendingText(), ZqMachineWindow::FormatTime(HalfDay));
                  PlayRoad::Shot("machine-pending-" + screen.Tag() + ".png");
                  hand.Click([w] { return w->ChargeButton(); });
                  return true;
              })
        .Then("charged", played)
        .Then("the gauge is half full, the input empty and the gold paid; the second ore is chosen",
              [&](ZqGameApp& app) {
                  ZqMachineWindow* w = window(app);
                  // Gauge, purse and the server's own figures are waited for together, as they
                  // need not change in the same frame. With 10000 gold at the start, the purse
                  // must come to 7500.
                  if (machine(app).Gauge != HalfDay || app.Login()->Step3.Gold != gold - 2500 || !agrees(app))
                      return false;
                  EXPECT_EQ(w->GaugeWidth, 127);
                  EXPECT_EQ(w->PendingWidth, 0);
                  EXPECT_EQ(w->PendingText(), "");
                  EXPECT_EQ(w->TimeText(),
                            ZqMachineWindow::FormatTime(HalfDay) + ZqStep3Data::Text(ZqMachineWindow::TextLeft));
                  hand.Click([w] { return w->OreCell(Ore); });
                  return true;
              })
        .Then("chosen", played)
        .Then("the ore turns; start",
              [&](ZqGameApp& app) {
                  ZqMachineWindow* w = window(app);
                  // Both the model's choice and the ore the window shows must have changed before
                  // Start is pressed.
                  if (machine(app).Ore != Ore || w->OreShown() != Ore) return false;
                  hand.Click([w] { return w->StartButton(); });
                  return true;
              })
        .Then("started", played)
        .Then("the machine works and offers to stop; it mines the ore chosen",
              [&](ZqGameApp& app) {
                  ZqMachineWindow* w = window(app);
                  if (!machine(app).Working || !w->StopButton()->ActiveSelf()) return false;
                  // This stands ahead of the wait for the first ore, so it is checked again on
                  // every frame until something is mined.
                  EXPECT_FALSE(w->StartButton()->ActiveSelf());
                  const ZqFieldFeed::MachineSlot& first = machine(app).SlotsHeld[0];
                  if (first.Amount < 1) return false;
                  EXPECT_EQ(first.Index, Ore);
                  // Strictly less than half a day: the gauge was exactly HalfDay when the machine
                  // was started.
                  EXPECT_LT(machine(app).Gauge, HalfDay) << "mining spends the charge";
                  PlayRoad::Shot("machine-running-" + screen.Tag() + ".png");
                  hand.Click([w] { return w->StopButton(); });
                  return true;
              })
        .Then("stopped", played)
        .Then("the machine has stopped and says so; the inventory tab",
              [&](ZqGameApp& app) {
                  ZqMachineWindow* w = window(app);
                  if (machine(app).Working || !w->StartButton()->ActiveSelf()) return false;
                  const auto& said = app.Login()->Combat.System;
                  // The notice is looked for anywhere among the system messages, so other messages
                  // before or after it do no harm.
                  EXPECT_NE(std::ranges::find(said, ZqStep3Data::Text(ZqMachine::TextStopped)), said.end());
                  hand.Click([w] { return w->TabButton(1); });
                  return true;
              })
        .Then("tab pressed", played)
        .Then("the first cell shows the ore mined; it is clicked",
              [&](ZqGameApp& app) {
                  ZqMachineWindow* w = window(app);
                  // The tab must have changed and the cell must show a count before it is compared
                  // with the model's slot.
                  if (w->TabShown() != 1 || w->CountShown(0) < 1) return false;
                  EXPECT_EQ(w->CountShown(0), machine(app).SlotsHeld[0].Amount);
                  PlayRoad::Shot("machine-inventory-" + screen.Tag() + ".png");
                  hand.Click([w] { return w->Cell(0); });
                  return true;
              })
        .Then("taken", played)
        .Then("the ore is in the bag as the server has it and the cell is empty; the window closes",
              [&](ZqGameApp& app) {
                  ZqMachineWindow* w = window(app);
                  if (machine(app).SlotsHeld[0].Amount != 0 || w->CountShown(0) != 0 || !agrees(app)) return false;
                  // ForEach visits every item, so the flag is or-ed with its old value; otherwise
                  // a later item that is not the ore would reset it.
                  bool ore = false;
                  app.Login()->Step3.Items.ForEach([&](const HeldItem& item) {
                      ore = ore || (item->Table == ZqField::TblOre && item->Index == Ore);
                  });
                  EXPECT_TRUE(ore);
                  hand.Click([w] { return w->CloseButton(); });
                  return true;
              })
        .Then("closed", played)
        .Then("the window is gone and the next visit asks for fresh data",
              [&](ZqGameApp& app) { return !window(app)->Visible() && !machine(app).Info && !feature(app).Shown; });
    // Play answers with an empty string when all steps passed; otherwise the road's log is printed
    // with the failure.
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, MachineInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
