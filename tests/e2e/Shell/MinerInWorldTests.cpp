/*
 * Plays a field miner's whole life through the real client's windows against a local server, once
 * for each screen in the parameter list. A step returns false until the client shows what it waits
 * for, then makes its checks, queues clicks and keys on one shared hand and returns true; the
 * `played` step after it runs that queue frame by frame. Serials, gold, zone and the clicked NPC
 * live in locals that earlier steps fill and later ones read, so the steps can't be reordered. The
 * road is played twice, before and after the player leaves, and the second visit takes the item
 * serials afresh.
 */
#include <optional>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/FieldMiner.h"
#include "App/Features/PlayWindows.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Field/ZqMiners.h"
#include "Game/Items/InvItem.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "MinerSteps.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "UI/Windows/Field/ZqMinerWindows.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

class MinerInWorld : public testing::TestWithParam<NpcScreen> {};

// Reads the number behind the first space of a server answer: "x 412 y" is cut to "412 y", and
// stoi stops at the next space and gives 412. With no space find gives npos, npos + 1 wraps to 0
// and the whole answer is parsed. If no number starts there stoi throws, and a value above 65535
// loses its high bits.
uint16_t Given(const std::string& answer) {
    return static_cast<uint16_t>(std::stoi(answer.substr(answer.find(' ') + 1)));
}

/// A bag item of the table (and of the index, when one is named), null while there is none.
HeldItem InBag(const Step3Model& s, ServerItemTable table, std::optional<int> index = std::nullopt) {
    // ForEach runs through the whole list, so with several matches the last one visited is
    // returned. The callers look for items of which the player holds a single stack or piece.
    HeldItem found;
    s.Items.ForEach([&](const HeldItem& item) {
        // The storage test matters because Items also holds things that are not in the bag: a
        // battery put into a miner stays in the list under the same serial with Storage set to
        // InMiner.
        if (item->Table == table && (!index || item->Index == *index) && item->Storage == StorageCode::Bag)
            found = item;
    });
    return found;
}

/// A battery is bought from the foreman with the starting money, and his storage entry makes the ore storage for its
/// price; the miner item, used from the bag away from him, sets a miner down and its control window stands beside it. A
/// battery dragged onto a slot feeds it, the ore chosen is the one it digs into the storage, and a click on the slot
/// gives the battery back to the bag. Walking back to the foreman closes the control window once; his storage shows the
/// ore and a click takes it into the bag. The player leaves with the miner standing and comes back: the miner is his
/// again under its item's new serial, its control window opens when he walks up to it, it takes a battery, and the
/// miner item, used again, collects it with the battery. The bag and the purse agree with the server's throughout.
TEST_P(MinerInWorld, AMinerIsInstalledFedABatteryAndEmptied) {
    const NpcScreen& screen = GetParam();
    LocalServer server(AsPlayed);
    // The first four characters of the size go into the name, so 1280x720 gives minr1280.
    PlayRoad road(server, "minr" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    // The steps below capture these locals by reference and run only inside road.Play(), so the
    // locals have to outlive both plays. The values here are placeholders until a step has filled
    // them.
    EntityRef npc;
    int zone = -1, code = -1;
    uint32_t placed = 0;
    uint16_t drill = 0, battery = 0;
    int64_t gold = 0;
    // Counted from 0, so 2 is the third ore. The same number picks the cell in the control window
    // and is the item index of the ore in the storage and in the bag.
    constexpr int Ore = 2;
    Purchase batteryGood{.Item = ItemCoded(server, "ibbat01"), .Also = NpcAction::MachineStorage};
    const ItemDef* cellDef = ZqStep3Data::ItemOf(ServerItemTable(batteryGood.Item.Table), batteryGood.Item.Index);
    // Ends the test before anything is played if the table has no such battery. It also guards the
    // cast below, where a negative durability would turn into a huge charge.
    ASSERT_TRUE(cellDef && cellDef->Durability > 1);
    const auto charge = static_cast<uint32_t>(cellDef->Durability);
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    // Looked up on each call instead of being kept as a reference, so the same helper serves both
    // visits.
    const auto feature = [](ZqGameApp& app) -> FieldMiner& { return FeatureOf<FieldMiner>(*app.OfLogin()); };
    const auto miners = [feature](ZqGameApp& app) -> ZqMiners& { return feature(app).Miners; };
    // True when client and server hold the same bag and the same purse. It reads `zone`, so a step
    // may call it only after zone was set for the current visit.
    const auto agrees = [&](ZqGameApp& app) {
        const Step3Model& s = app.Login()->Step3;
        // The bag is compared first, and the command goes to the server only if it matches. The
        // purse is compared as text: 0 rizazi and 1000 gold must read exactly "rizazi 0 gold 1000"
        // in the answer.
        return BagOfClient(s) == BagOnServer(server, zone) &&
               Format("rizazi {0} gold {1}", s.Rizazi, s.Gold) == server.Command("/gm as Marta show me the money 0");
    };
    const auto inventory = [](ZqGameApp& app) { return FeatureOf<PlayWindows>(*app.OfLogin()).Inventory(); };
    const auto bagSlot = [inventory](ZqGameApp& app, uint16_t serial) {
        // The inventory window is taken now, but the item's slot is looked up each time the hand
        // asks, so the target follows an item that moves. If the window doesn't exist yet the
        // result stays null, which is why steps test bagSlot(...)() before they queue a click.
        return [inv = inventory(app), &app, serial]() -> const Element* {
            const HeldItem item = app.Login()->Step3.Items.Find(serial);
            return item && inv ? inv->BagSlotRect(item->Slot) : nullptr;
        };
    };
    // Leaves the NPC and the code of his storage entry in `npc` and `code` for the dialog steps
    // that follow. Returns false while no such NPC is found, so the calling step is tried again.
    // The queued click holds its own copy of the reference.
    const auto visitForeman = [&](ZqGameApp& app) {
        npc = NearestNpcWith(app, NpcAction::MachineStorage);
        if (!npc) return false;
        code = MenuCode(*ZqTables::Store(npc->StoreIndex), NpcAction::MachineStorage);
        hand.ClickPoint([&app, n = npc] { return OnScreen(app, n); });
        return true;
    };
    BuyFromTheMerchant(road, batteryGood, hand);
    road.Then("the battery is in the bag with its whole charge; a miner item and gold",
              [&](ZqGameApp& app) {
                  const HeldItem bought = InBag(app, batteryGood.Item);
                  if (!bought) return false;
                  EXPECT_EQ(bought->Dur, charge) << "a bought battery is full";
                  battery = bought->Serial;
                  zone = app.Login()->Session.Base.ZoneIndex;
                  // The zone index tells the command which player gets the item; the serial in its
                  // answer is how later steps find the miner item.
                  drill = Given(server.Command(Format("/player give {0} imnr01 1", zone)));
                  server.Command("/gm as Marta show me the gold 1000");
                  return true;
              })
        .Then("they arrive; the foreman is clicked",
              [&](ZqGameApp& app) {
                  const Step3Model& s = app.Login()->Step3;
                  // The item and the gold may reach the client in different frames, so all of it
                  // is waited for. Only then is the gold noted, as the sum from which the storage
                  // price is taken.
                  if (!s.Items.Find(drill) || s.Gold < 1000 || !agrees(app)) return false;
                  gold = s.Gold;
                  return visitForeman(app);
              })
        .Then("clicked", played)
        .Then("his dialog opens and the storage entry is pressed", PressDialogButtonAfterClick(hand, npc, code))
        .Then("pressed", played)
        .Then("the storage is offered for its price; OK", AcceptTheStorageOffer(hand))
        .Then("OK pressed", played)
        .Then("the storage is made and stands empty; the price is paid; its close button",
              [&](ZqGameApp& app) {
                  ZqMinerStorageWindow* w = feature(app).StorageWindow();
                  // Both the model and the window are waited for, since either may be ready first.
                  // The price below is not waited for: it must already be paid in the frame where
                  // both are there.
                  if (!miners(app).HasBox || !w || !w->Visible()) return false;
                  EXPECT_EQ(app.Login()->Step3.Gold, gold - FieldMiner::StoragePrice);
                  EXPECT_TRUE(agrees(app));
                  for (int i = 0; i < ZqFieldFrame::Grid::Cells; ++i)
                      EXPECT_EQ(w->CountShown(i), 0) << i;
                  hand.Click([w] { return w->CloseButton(); });
                  return true;
              })
        .Then("closed", played)
        .Then("the storage window is gone; the avatar steps away from the foreman and opens the bag",
              [&](ZqGameApp& app) {
                  if (feature(app).StorageShown || feature(app).StorageWindow()->Visible()) return false;
                  // The miner is set down where the avatar stands when its item is used. Stepping
                  // away first puts distance between it and the foreman, and the later walk back
                  // to him is what closes the control window.
                  app.Local()->MoveTo(app.Local()->Pos + glm::vec3(0, 0, -75));
                  return true;
              })
        .Then("stepped",
              [&](ZqGameApp& app) {
                  if (app.Local()->Moving()) return false;
                  hand.Tap(Key::I);
                  return true;
              })
        .Then("bag opened", played)
        .Then("the miner item is used with a right click",
              [&](ZqGameApp& app) {
                  if (!inventory(app) || !bagSlot(app, drill)()) return false;
                  // The second argument 1 makes this a right click, which uses the item; the
                  // clicks without it are left clicks.
                  hand.Click(bagSlot(app, drill), 1);
                  return true;
              })
        .Then("used", played)
        .Then("the miner stands in the world and its control window beside it; the third ore is chosen",
              [&](ZqGameApp& app) {
                  const MinerInfo* own = miners(app).Own();
                  ZqMinerControlWindow* w = feature(app).Control();
                  if (!own || !w || !w->Visible() || !miners(app).ControlOpen) return false;
                  EXPECT_EQ(own->Item, drill);
                  // The object id is kept for the second visit. The miner item gets a new serial
                  // there, while the standing miner is still found under this id.
                  placed = own->Obj;
                  EXPECT_TRUE(app.Login()->Model.TryGet(ObjKind::Miner, own->Obj)) << "its object is in the world";
                  EXPECT_EQ(w->DurText(0), "");
                  EXPECT_FALSE(w->SlotHasIcon(0));
                  hand.Click([w] { return w->OreCell(Ore); });
                  return true;
              })
        .Then("chosen", played)
        .Then("the server confirms the ore; a battery is dragged onto slot 0",
              [&](ZqGameApp& app) {
                  ZqMinerControlWindow* w = feature(app).Control();
                  // Waits for the model and the window to agree, so the battery goes in only after
                  // the ore is set and no other ore is dug first.
                  if (miners(app).Ore != Ore || w->OreShown() != Ore) return false;
                  hand.Drag(bagSlot(app, battery), [w] { return w->Slot(0); });
                  return true;
              })
        .Then("dragged", played)
        .Then("the battery sits in slot 0 with its charge, and the miner digs the ore chosen into the storage",
              [&](ZqGameApp& app) {
                  ZqMinerControlWindow* w = feature(app).Control();
                  if (miners(app).Battery[0] != battery || !w->SlotHasIcon(0)) return false;
                  // Putting the battery in doesn't remove it from the item list; only its storage
                  // changes.
                  EXPECT_EQ(app.Login()->Step3.Items.Find(battery)->Storage, ZqMiners::InMiner);
                  const auto& storage = miners(app).Storage;
                  // The first ore takes a while to arrive. Until then the step repeats, and the
                  // check above runs again with each try.
                  if (storage.empty()) return false;
                  EXPECT_EQ(storage.begin()->second.Index, Ore);
                  // The slot must still show the full charge when the first ore is in the storage.
                  EXPECT_EQ(w->DurText(0), std::to_string(charge));
                  PlayRoad::Shot("miner-control-" + screen.Tag() + ".png");
                  hand.Click([w] { return w->Slot(0); });
                  return true;
              })
        .Then("slot clicked", played)
        .Then("the battery is back in the bag where the server put it",
              [&](ZqGameApp& app) {
                  if (miners(app).Battery[0] != ZqMiners::NoSerial) return false;
                  const HeldItem item = app.Login()->Step3.Items.Find(battery);
                  // An emptied slot alone is not enough: the item must be in the bag again and the
                  // server must list it in the same place.
                  if (!item || item->Storage != StorageCode::Bag || !agrees(app)) return false;
                  EXPECT_FALSE(feature(app).Control()->SlotHasIcon(0));
                  EXPECT_EQ(feature(app).Control()->DurText(0), "");
                  hand.Tap(Key::I);
                  return visitForeman(app);
              })
        .Then("the foreman is clicked again", played)
        .Then("walking off closes the control window; his storage entry is pressed",
              [&, since = -1.0](ZqGameApp& app) mutable {
                  // The order of the conditions counts: the dialog button is tried only once the
                  // control window is closed in both model and window. `since` starts at -1 and
                  // keeps its value between the frames of this step.
                  if (!miners(app).ControlOpen && !feature(app).Control()->Visible() &&
                      PressDialogButton(app, hand, npc, code))
                      return true;
                  ClickNpcAgainWhenIdle(app, hand, npc, since);
                  return false;
              })
        .Then("pressed", played)
        .Then("the storage shows the ore mined; the first cell is clicked",
              [&](ZqGameApp& app) {
                  ZqMinerStorageWindow* w = feature(app).StorageWindow();
                  if (!w->Visible() || w->CountShown(0) < 1) return false;
                  // Compared with the model and not with a fixed number, since how much was dug
                  // depends on how long the battery was in. The storage is keyed by cell, and
                  // at(0) throws if the window shows ore that the model lacks.
                  EXPECT_EQ(w->CountShown(0), miners(app).Storage.at(0).Dur);
                  PlayRoad::Shot("miner-storage-" + screen.Tag() + ".png");
                  hand.Click([w] { return w->Cell(0); });
                  return true;
              })
        .Then("taken", played)
        .Then("the ore lies in the bag as the server has it and the storage is empty; close it",
              [&](ZqGameApp& app) {
                  const HeldItem ore = InBag(app.Login()->Step3, ZqField::TblOre, Ore);
                  // The move touches bag, storage and server, so the step waits until all three
                  // show it.
                  if (!ore || !miners(app).Storage.empty() || !agrees(app)) return false;
                  ZqMinerStorageWindow* w = feature(app).StorageWindow();
                  EXPECT_EQ(w->CountShown(0), 0);
                  hand.Click([w] { return w->CloseButton(); });
                  return true;
              })
        .Then("closed", played)
        .Then("the storage window is gone", [&](ZqGameApp& app) { return !feature(app).StorageWindow()->Visible(); });
    // An ASSERT, because the second visit needs the miner that the first one left standing and the
    // id in `placed`.
    ASSERT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();

    // The same player comes back, the miner left standing; his items are numbered anew.
    road.Again();
    road.Then("the miner is his again under its item's new serial; he walks up to it and opens the bag",
              [&](ZqGameApp& app) {
                  const Step3Model& s = app.Login()->Step3;
                  const MinerInfo* own = miners(app).Own();
                  const EntityRef miner = app.Login()->Model.TryGet(ObjKind::Miner, placed);
                  // No index is given, so the table alone decides. The miner item is found in the
                  // bag although its miner stands in the world: installing doesn't use it up.
                  const HeldItem item = InBag(s, ZqField::TblMiner), cell = InBag(s, ZqField::TblBattery);
                  if (!s.Inventory.InventoryLoaded || !own || !miner || !item || !cell) return false;
                  // Zone and both serials are taken anew before anything uses them; those of the
                  // first visit no longer name this player's things.
                  zone = app.Login()->Session.Base.ZoneIndex;
                  drill = item->Serial;
                  battery = cell->Serial;
                  EXPECT_EQ(own->Item, drill);
                  EXPECT_EQ(miners(app).Battery[0], ZqMiners::NoSerial) << "the battery came home with its owner";
                  // Ten units beside the miner is near enough for its control window to open by
                  // itself; no click on the miner is queued.
                  app.Local()->MoveTo(miner->Pos + glm::vec3(-10, 0, 0));
                  hand.Tap(Key::I);
                  return true;
              })
        .Then("walking", played)
        .Then("beside it the control window opens; the battery is dragged onto slot 0",
              [&](ZqGameApp& app) {
                  ZqMinerControlWindow* w = feature(app).Control();
                  if (app.Local()->Moving() || !w || !w->Visible() || !miners(app).ControlOpen ||
                      !bagSlot(app, battery)())
                      return false;
                  EXPECT_FALSE(w->SlotHasIcon(0));
                  EXPECT_TRUE(agrees(app));
                  PlayRoad::Shot("miner-relog-" + screen.Tag() + ".png");
                  hand.Drag(bagSlot(app, battery), [w] { return w->Slot(0); });
                  return true;
              })
        .Then("dragged", played)
        .Then("the battery sits in slot 0; the miner item is used again",
              [&](ZqGameApp& app) {
                  if (miners(app).Battery[0] != battery || !feature(app).Control()->SlotHasIcon(0) ||
                      !bagSlot(app, drill)())
                      return false;
                  // The same right click that set the miner down. As the miner now stands, it
                  // leads to the question whether to collect it.
                  hand.Click(bagSlot(app, drill), 1);
                  return true;
              })
        .Then("used", played)
        .Then("collecting is asked; OK",
              [&](ZqGameApp&) {
                  const auto& box = ZqUiKit::LastMessage;
                  // LastMessage may hold an older or a different box, so it must be open and carry
                  // the collect question. The text comes from the client's table, so the check
                  // holds in each language.
                  if (!box || !box->Open() || box->Text != ZqStep3Data::Text(FieldMiner::TextAskCollect)) return false;
                  hand.Click([] { return BoxOk(); });
                  return true;
              })
        .Then("OK pressed", played)
        .Then("the miner is gone from the list and the world, its battery is back in the bag, and the bag agrees",
              [&](ZqGameApp& app) {
                  // The list may be expected to be empty because this player's miner was the only
                  // one set down.
                  if (!miners(app).Miners.empty() || app.Login()->Model.TryGet(ObjKind::Miner, placed)) return false;
                  const HeldItem item = app.Login()->Step3.Items.Find(battery);
                  return item && item->Storage == StorageCode::Bag && agrees(app);
              });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    // The server lives through both visits, so this counts the violations of both.
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// Each screen becomes a test of its own with its own server, since server, road and hand are
// locals of the test body.
INSTANTIATE_TEST_SUITE_P(Screens, MinerInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
