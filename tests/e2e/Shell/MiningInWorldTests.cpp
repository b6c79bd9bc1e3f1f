/*
 * Plays field mining through the real windows against a local server, from buying the tools to
 * switching the mode off. The test queues steps on a PlayRoad and nothing runs until road.Play();
 * a step returns false to be asked again and true to let the next one begin. Mouse and key
 * gestures are handed to one Hand, and the "played" step that follows feeds them to the canvas
 * input. Steps pass what they learned to later ones through locals captured by reference.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/FieldMining.h"
#include "App/Features/PlayWindows.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/InvItem.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "UI/Windows/Field/ZqMiningWindow.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

// Carries no state of its own; the parameter supplies the window size and the language, so labels
// and log lines are compared in the language the client was started with.
class MiningInWorld : public testing::TestWithParam<NpcScreen> {};

/// The chosen ore's stack in the bag, null while there is none.
HeldItem OreStack(const Step3Model& s, int ore) {
    // Stays empty when nothing matches. The walk does not stop at a match, so with two matching
    // stacks the later one would be returned.
    HeldItem found;
    s.Items.ForEach([&](const HeldItem& item) {
        if (static_cast<uint8_t>(item->Table) == 17 && item->Index == ore && item->Storage == StorageCode::Bag)
            found = item;
    });
    return found;
}

// Compares whole lines, not parts of them, over all the system log holds. A result of 1 therefore
// shows both that the line came and that it was not repeated.
int Said(const CombatModel& combat, const std::string& wanted) {
    return static_cast<int>(std::count(combat.System.begin(), combat.System.end(), wanted));
}

/// A new character buys a pick and a battery with her starting money. With the pick worn and combat mode on, the
/// mining window stands; the third ore is chosen and the mode button starts the cycles, each of which grows one stack
/// in the bag as the server keeps it and takes one charge of the battery. A step during a cycle cancels it with one
/// request and one answer that says so; the button then switches the mode off.
TEST_P(MiningInWorld, CyclesGrowTheStackAndAStepCancelsOnce) {
    const NpcScreen& screen = GetParam();
    LocalServer server(AsPlayed);
    // The first four characters of the size keep the name apart between screens: a size of
    // 1280x720 would give "mine1280".
    PlayRoad road(server, "mine" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    // Filled in by the steps and read by later ones. They must be declared outside the lambdas,
    // which run during road.Play() long after they were queued.
    int zone = -1;
    uint16_t pick = 0, battery = 0;
    uint32_t grown = 0;
    // Counted from zero, so 2 is the third ore. Being constexpr, it can be used in the small click
    // lambdas that capture nothing but the window.
    constexpr int Ore = 2;
    Purchase pickGood{.Item = ItemCoded(server, "iwmin01")}, batteryGood{.Item = ItemCoded(server, "ibbat01")};
    const ItemDef* cell = ZqStep3Data::ItemOf(ServerItemTable(batteryGood.Item.Table), batteryGood.Item.Index);
    // Two cycles must complete and another must be running when the character steps away, so at
    // least three charges are needed.
    ASSERT_TRUE(cell && cell->Durability > 2) << "a battery holds the cycles of the road";
    const auto charge = static_cast<uint32_t>(cell->Durability);
    ASSERT_LE(PriceOf(pickGood.Item) + PriceOf(batteryGood.Item), ServerOptions{}.StartMoney);
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    // The return type is spelled out because a lambda would otherwise return the feature by value,
    // not the live one.
    const auto feature = [](ZqGameApp& app) -> FieldMining& { return FeatureOf<FieldMining>(*app.OfLogin()); };
    // Asked for afresh in each step, since the window may be null early on.
    const auto window = [feature](ZqGameApp& app) { return feature(app).Window(); };
    BuyFromTheMerchant(road, pickGood, hand);
    BuyFromTheMerchant(road, batteryGood, hand);
    road.Then("both in the bag, the battery with its whole charge, as the server has them; open it",
              [&](ZqGameApp& app) {
                  const HeldItem tool = InBag(app, pickGood.Item), power = InBag(app, batteryGood.Item);
                  if (!tool || !power) return false;
                  zone = app.Login()->Session.Base.ZoneIndex;
                  // The client's view can lag behind the server's, so the step waits until both
                  // bags agree before it takes serials from them.
                  if (BagOfClient(app.Login()->Step3) != BagOnServer(server, zone)) return false;
                  // Serials identify the two items from here on, because dragging the pick changes
                  // where it is stored.
                  pick = tool->Serial;
                  battery = power->Serial;
                  EXPECT_EQ(power->Dur, charge) << "a bought battery is full";
                  EXPECT_EQ(ClientPurse(app), ServerPurse(server, app));
                  EXPECT_FALSE(window(app) && window(app)->MiningVisible()) << "no window without the pick";
                  return OpenTheBag(app, hand);
              })
        .Then("bag opened", played)
        .Then("the pick is dragged onto the weapon slot",
              [&](ZqGameApp& app) {
                  InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                  // The first slot's rectangle serves as the sign that the bag is laid out and can
                  // be dragged from.
                  if (!inventory || !inventory->BagSlotRect(0)) return false;
                  const int slot = app.Login()->Step3.Items.Find(pick)->Slot;
                  // The gesture plays in the next step, after this lambda has returned, so the
                  // window pointer and the slot number are captured by value.
                  hand.Drag([inventory, slot] { return inventory->BagSlotRect(slot); },
                            [inventory] { return inventory->EquipSlotRect("slot_weapon"); });
                  return true;
              })
        .Then("dragged", played)
        .Then("the pick is worn; the bag closes and combat mode goes on",
              [&](ZqGameApp& app) {
                  // Waits for the pick to be stored as worn; combat mode without it would not
                  // bring up the mining window.
                  if (app.Login()->Step3.Items.Find(pick)->Storage != StorageCode::Worn) return false;
                  hand.Tap(Key::I);
                  hand.Tap(Key::A);
                  return true;
              })
        .Then("keys", played)
        .Then("the mining window stands; the third ore is chosen",
              [&](ZqGameApp& app) {
                  ZqMiningWindow* w = window(app);
                  if (!app.Login()->Combat.CombatMode || !w || !w->MiningVisible()) return false;
                  EXPECT_EQ(w->ModeText(), ZqStep3Data::Text(ZqMiningWindow::TextStart));
                  hand.Click([w] { return w->OreCell(Ore); });
                  return true;
              })
        .Then("chosen", played)
        .Then("the chosen ore turns; the mode button starts mining",
              [&](ZqGameApp& app) {
                  ZqMiningWindow* w = window(app);
                  // A negative frame means that the ore's animation has not shown yet; waiting for
                  // it puts the turning ore into the picture.
                  if (w->OreSelected() != Ore || w->LastFrame() < 0) return false;
                  PlayRoad::Shot("mining-" + screen.Tag() + ".png");
                  hand.Click([w] { return w->ModeButton(); });
                  return true;
              })
        .Then("pressed", played)
        .Then("a cycle runs and the button offers to stop",
              [&](ZqGameApp& app) {
                  const ZqMining& m = feature(app).Mining;
                  // Mode is the player's switch, Mining a cycle in progress. They are separate:
                  // cancelling ends the cycle, while the mode may stay on.
                  if (!m.Mode || !m.Mining) return false;
                  EXPECT_EQ(window(app)->ModeText(), ZqStep3Data::Text(ZqMiningWindow::TextStop));
                  EXPECT_EQ(Said(app.Login()->Combat, ZqStep3Data::Text(ZqMining::TextStarted)), 1);
                  return true;
              })
        .Then("two cycles complete into one stack of the chosen ore, as the server has the bag",
              [&](ZqGameApp& app) {
                  const ZqMining& m = feature(app).Mining;
                  const HeldItem stack = OreStack(app.Login()->Step3, Ore);
                  // A further cycle has to be running here, or the move below would have nothing
                  // to cancel.
                  if (m.Completed < 2 || !stack || !m.Mining) return false;
                  if (BagOfClient(app.Login()->Step3) != BagOnServer(server, zone)) return false;
                  // An ore stack keeps its amount in Dur, as the battery keeps its charge. After
                  // two cycles the stack holds 2 and the battery charge - 2; the checks also hold
                  // if a third has completed by then.
                  EXPECT_EQ(stack->Dur, static_cast<uint32_t>(m.Completed));
                  const HeldItem power = app.Login()->Step3.Items.Find(battery);
                  EXPECT_TRUE(power && power->Dur == charge - static_cast<uint32_t>(m.Completed))
                      << "each cycle takes one charge";
                  const ItemDef* def = ZqStep3Data::ItemOf(ZqField::TblOre, Ore);
                  EXPECT_EQ(Said(app.Login()->Combat, Fill(FillStyle::Bare, ZqStep3Data::Text(ZqMining::TextGained), 1,
                                                           def ? def->Name() : std::string())),
                            m.Completed)
                      << "each cycle says one ore of its kind";
                  EXPECT_GT(feature(app).Swings, 0) << "the avatar swings the pick";
                  EXPECT_NE(feature(app).Clip().find(FieldMining::SwingKey), std::string::npos)
                      << "the race's swing from the clip library: " << feature(app).Clip();
                  // Remembered before the move, so that a later step can show the cancelled cycle
                  // added no ore.
                  grown = stack->Dur;
                  PlayRoad::Shot("mining-run-" + screen.Tag() + ".png");
                  app.Local()->MoveTo(app.Local()->Pos + glm::vec3(6, 0, 6));
                  return true;
              })
        .Then("the step cancels the cycle with one request, answered once",
              [&](ZqGameApp& app) {
                  const ZqMining& m = feature(app).Mining;
                  // The cycle must have ended, the request must no longer be pending and the
                  // answer must be in the log; earlier the counts below would prove nothing.
                  if (m.Mining || m.Pending.Raised ||
                      Said(app.Login()->Combat, ZqStep3Data::Text(ZqMining::TextCancelled)) < 1)
                      return false;
                  EXPECT_EQ(m.Cancels, 1);
                  EXPECT_EQ(Said(app.Login()->Combat, ZqStep3Data::Text(ZqMining::TextCancelled)), 1);
                  // While the avatar still walks the step repeats, and the two checks above with
                  // it, so a second cancel sent later in the walk would fail them.
                  return !app.Local()->Moving();
              })
        .Then("nothing more is mined while standing; the button switches the mode off",
              [&](ZqGameApp& app) {
                  const ZqMining& m = feature(app).Mining;
                  EXPECT_EQ(OreStack(app.Login()->Step3, Ore)->Dur, grown);
                  EXPECT_EQ(m.Cancels, 1);
                  // The button is a toggle: pressed with the mode already off, it would start
                  // mining again.
                  if (m.Mode) hand.Click([w = window(app)] { return w->ModeButton(); });
                  return true;
              })
        .Then("pressed again", played)
        .Then("the mode is off, the label offers to start, and the bag agrees with the server's",
              [&](ZqGameApp& app) {
                  if (feature(app).Mining.Mode) return false;
                  EXPECT_EQ(window(app)->ModeText(), ZqStep3Data::Text(ZqMiningWindow::TextStart));
                  EXPECT_EQ(feature(app).Mining.Cancels, 1) << "no cycle ran, nothing to cancel";
                  return BagOfClient(app.Login()->Step3) == BagOnServer(server, zone);
              })
        .Then("combat mode off hides the window",
              [&](ZqGameApp&) {
                  // The same key that switched combat mode on switches it off.
                  hand.Tap(Key::A);
                  return true;
              })
        .Then("key", played)
        .Then("hidden", [&](ZqGameApp& app) { return !window(app)->MiningVisible(); });
    // Runs the queued steps. An empty result means that the road reached its end; otherwise the
    // log is printed with the failure.
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, MiningInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
