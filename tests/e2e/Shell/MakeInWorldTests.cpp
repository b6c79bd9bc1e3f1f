/*
 * Plays one crafting round from purchase to finished item through the client's windows, against a
 * server living in the same test. The test lays its steps on a PlayRoad and then plays them; a
 * step that returns false is asked again, which is how it waits for messages and windows. Steps
 * that press something queue it on one shared Hand, and the short step after each lets the hand
 * carry it out. Values found in one step, such as the zone, the tool's serial and the counts
 * before crafting, stay in locals for later ones. Client and server bags are compared after each
 * knife.
 */
#include <map>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/MakeFeature.h"
#include "App/Features/PlayWindows.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Make/MakeModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Make/ZqMakeWindow.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

// Runs once per entry of NpcScreens, each giving a window size and a language. The fixture holds
// no state, so what the steps share lives in the test body.
class MakeInWorld : public testing::TestWithParam<NpcScreen> {};

/// A new character buys a smith's hammer and ore with her starting money. The hammer used from the bag opens the
/// crafting window with the weapon tabs. The blade tab's recipe is picked and its material lines say that the bag holds
/// enough; the produce button makes the knife, and the bag agrees with the server's. With the answers held back a
/// second press sends nothing until the ten-second wait is over. Esc closes the window.
TEST_P(MakeInWorld, AToolFromTheBagMakesARecipeAndTheBagAgreesWithTheServer) {
    const NpcScreen& screen = GetParam();
    const std::string tag = screen.Tag();
    LocalServer server(AsPlayed);
    // The first four characters of the size go into the road's name, so 1280x720 gives "make1280".
    PlayRoad road(server, "make" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    int zone = -1;
    uint16_t tool = 0;
    double heldSince = 0;
    // Plays the queued clicks, hovers and keys frame by frame until the hand reports that it is
    // done. It has to follow each step that queues input, or the next step would look at a window
    // that nobody has pressed yet.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto feature = [](ZqGameApp& app) -> MakeFeature& { return FeatureOf<MakeFeature>(*app.OfLogin()); };
    const auto window = [feature](ZqGameApp& app) { return feature(app).Window(); };
    const auto made = [&server] {
        return server.With([](ServerContext&, ServerFeatures& f) { return f.Making.Made; });
    };
    // The sample game's smith's hammer, iron ingot, raw ironstone and hunting knife, by client table and index.
    const std::map<std::string_view, std::pair<int, int>> items = {
        {"itmkw01", {12, 0}}, {"irres01", {17, 0}}, {"ioore01", {16, 0}}, {"iwkna01", {6, 0}}};
    // Answers the bag's item of that code, or an empty HeldItem when there is none. Items are
    // matched by the address of their table definition; with several stacks of a kind the last one
    // visited is answered.
    const auto find = [&items](ZqGameApp& app, std::string_view code) -> HeldItem {
        const auto [table, index] = items.at(code);
        const ItemDef* wanted = ZqStep3Data::Item(ClientItemTable{static_cast<uint8_t>(table)}, index);
        HeldItem found;
        app.Login()->Step3.Items.ForEach([&](const auto& item) {
            if (wanted && item->Def() == wanted && item->Storage == StorageCode::Bag) found = item;
        });
        return found;
    };
    // Adds up Dur, which holds the piece count of these stacks, so the answer doesn't depend on
    // how the pieces are split: stacks of 3 and 2 give 5.
    const auto total = [&items](ZqGameApp& app, std::string_view code) {
        const auto [table, index] = items.at(code);
        const ItemDef* wanted = ZqStep3Data::Item(ClientItemTable{static_cast<uint8_t>(table)}, index);
        uint32_t sum = 0;
        app.Login()->Step3.Items.ForEach([&](const auto& item) {
            if (wanted && item->Def() == wanted && item->Storage == StorageCode::Bag) sum += item->Dur;
        });
        return sum;
    };
    // The steps capture these by reference and run inside Play, so they must outlive the chain.
    // The two bag texts are kept here to be printed should the road fail.
    uint32_t ingots = 0, ores = 0;
    std::pair<std::string, std::string> bags;
    Purchase hammer{.Item = ItemCoded(server, "itmkw01")}, ore{.Item = ItemCoded(server, "ioore01"), .Count = 3};
    BuyFromTheMerchant(road, hammer, hand);
    BuyFromTheMerchant(road, ore, hand);
    road.Then("the ingots as well",
              [&](ZqGameApp& app) {
                  // Read once the character is in the world; the server commands further down
                  // address this client by it.
                  zone = app.Login()->Session.Base.ZoneIndex;
                  // No merchant of the sample game sells iron ingots.
                  server.Command(Format("/player give {0} irres01 5", zone));
                  return true;
              })
        .Then("the bag opens",
              [&](ZqGameApp& app) {
                  // Purchases and gift reach the client as messages, so the step waits until the
                  // three kinds are in the bag.
                  if (!find(app, "itmkw01") || !find(app, "irres01") || !find(app, "ioore01")) return false;
                  // The serial tells this very hammer from another of its kind; the window's
                  // ToolSerial is compared with it later.
                  tool = find(app, "itmkw01")->Serial;
                  return OpenTheBag(app, hand);
              })
        .Then("opened", played)
        .Then("the hammer is used from the bag",
              [&](ZqGameApp& app) {
                  InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                  if (!inventory || !find(app, "itmkw01")) return false;
                  const int slot = find(app, "itmkw01")->Slot;
                  hand.Click([inventory, slot] { return inventory->BagSlotRect(slot); }, 1);
                  return true;
              })
        .Then("used", played)
        .Then("the weapon crafting window shows its tabs; the blade tab is chosen",
              [&](ZqGameApp& app) {
                  ZqMakeWindow* w = window(app);
                  if (!w || !w->Visible()) return false;
                  // A use of the tool that was handled twice would count 2 here.
                  EXPECT_EQ(feature(app).MakeOpens, 1);
                  EXPECT_EQ(w->M()->Kind, ZqMake::Weapon);
                  EXPECT_EQ(w->M()->ToolSerial, tool);
                  EXPECT_EQ(w->TitleText(), ZqStep3Data::Text(979));
                  hand.Click([w] { return w->TabRect(1); });
                  return true;
              })
        .Then("chosen", played)
        .Then("the knife's recipe is picked",
              [&](ZqGameApp& app) {
                  ZqMakeWindow* w = window(app);
                  // The chosen tab and its first icon are both awaited, as a click on a slot still
                  // empty would pick nothing.
                  if (w->M()->Tab != 1 || !w->SlotIcon(0)) return false;
                  hand.Click([w] { return w->SlotRect(0); });
                  hand.Hover([w] { return w->Root().Find("title_bar"); });
                  return true;
              })
        .Then("picked", played)
        .Then("its material lines say that the bag holds enough; produce",
              [&](ZqGameApp& app) {
                  ZqMakeWindow* w = window(app);
                  if (w->M()->Selected != 0) return false;
                  EXPECT_TRUE(w->ProduceEnabled());
                  EXPECT_NE(w->LineText(0)->find(find(app, "irres01")->Def()->Name()), std::string::npos)
                      << *w->LineText(0);
                  EXPECT_EQ(w->LineColor(0), Color::White);
                  PlayRoad::Shot("make-" + tag + ".png");
                  // Counted before the press, because the checks afterwards are differences: a bag
                  // of 5 ingots and 3 ironstones must come to 3 and 2.
                  ingots = total(app, "irres01");
                  ores = total(app, "ioore01");
                  hand.Click([w] { return w->ProduceButton(); });
                  return true;
              })
        .Then("produced", played)
        .Then("the knife is made and the bag agrees with the server's",
              [&](ZqGameApp& app) {
                  // Made counts the answers the client has taken in. The tool is looked up by its
                  // serial as well, since crafting must leave the hammer in the bag.
                  if (app.Login()->Step3.Items.Find(tool) == nullptr || feature(app).Make()->Made < 1) return false;
                  EXPECT_TRUE(find(app, "iwkna01"));
                  EXPECT_EQ(total(app, "irres01"), ingots - 2) << "two ingots";
                  EXPECT_EQ(total(app, "ioore01"), ores - 1) << "and one ironstone";
                  EXPECT_EQ(BagOfClient(app.Login()->Step3), BagOnServer(server, zone));
                  EXPECT_EQ(made(), 1);
                  PlayRoad::Shot("make-done-" + tag + ".png");
                  // The hold has to be longer than the ten-second wait; a quicker answer would end
                  // the pending state before the timeout could.
                  server.Command(Format("/delay {0} 11500", zone));
                  hand.Click([w = window(app)] { return w->SlotRect(0); });
                  return true;
              })
        .Then("picked again with the answers held back", played)
        .Then("produce twice",
              [&](ZqGameApp& app) {
                  if (window(app)->M()->Selected != 0) return false;
                  // Taken before the clicks are played, so the span measured from here is no
                  // shorter than the model's own wait.
                  heldSince = app.App.Clock.Real;
                  hand.Click([w = window(app)] { return w->ProduceButton(); });
                  hand.Click([w = window(app)] { return w->ProduceButton(); });
                  return true;
              })
        .Then("pressed twice", played)
        .Then("one request went out",
              [&](ZqGameApp& app) {
                  // The first knife's request is in this count: one for that, one for the first of
                  // the two presses, none for the second.
                  EXPECT_EQ(feature(app).Make()->Requests, 2);
                  EXPECT_TRUE(feature(app).Make()->Pending);
                  return true;
              })
        .Then("after ten seconds a press may send again",
              [&](ZqGameApp& app) {
                  MakeModel& model = *feature(app).Make();
                  if (model.Busy(app.App.Clock.Real)) return false;
                  EXPECT_GE(app.App.Clock.Real - heldSince, MakeModel::PendingTimeout);
                  // Still two: the end of the wait only allows another press, it sends nothing by
                  // itself.
                  EXPECT_EQ(model.Requests, 2);
                  return true;
              })
        .Then("the late answer arrives and the bag agrees",
              [&](ZqGameApp& app) {
                  // The server made the second knife as soon as it was asked; the client takes the materials off when
                  // the held answer arrives, after the knife's own message.
                  if (made() < 2 || feature(app).Make()->Made < 2) return false;
                  bags = {BagOfClient(app.Login()->Step3), BagOnServer(server, zone)};
                  EXPECT_EQ(bags.first, bags.second);
                  // The hold is lifted once the second answer has been compared, so it doesn't
                  // slow the rest of the road.
                  server.Command(Format("/delay {0} 0", zone));
                  hand.Tap(Key::Escape);
                  return true;
              })
        .Then("Esc", played)
        .Then("closes the crafting window", [&](ZqGameApp& app) { return !window(app)->Visible(); });
    // Play answers an empty text when the last step is done. If the road stops before the second
    // knife, both bag texts print empty.
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << "client's bag:\n"
                               << bags.first << "server's bag:\n"
                               << bags.second;
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, MakeInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
