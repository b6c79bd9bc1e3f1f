/*
 * Drives the item upgrade window with the pointer and checks each outcome in the client's models,
 * in what the window shows and in the server's own listing. The items are created by command, and
 * the serials from the replies tie the later steps together: they find the bag slots, tell what
 * lies in the window's slots and show what was used up. Steps that return false are tried again,
 * and gestures queued in one step are played out by the next. The order is fixed: the kit opens
 * the window, the sword goes in before the talic and the jewel, and the button comes last.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/UpgradeWindowFeature.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Upgrade/ZqUpgradeWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "server/Admin/AdminCommands.h"

namespace zq {
namespace {

// Given to the sword alone; the other three items are created with an upgrade word of 0.
constexpr uint32_t FourSockets = 0x4FFFFFFF;

/// The upgrade word that the server keeps on an item of the player, none when it holds no such item.
std::optional<uint32_t> UptOnServer(LocalServer& server, ZqGameApp& app, uint16_t serial) {
    // The listing is asked for by the player's zone index and searched line by line, so the answer
    // comes from the server and not from the client's copy.
    const std::string reply = server.Command(Format("/player inv {0}", app.Login()->Session.Base.ZoneIndex));
    for (const std::string_view line : SplitLines(reply)) {
        // A matching line starts with "slot", has the serial in field 3 and the upgrade word in
        // hexadecimal in field 13. The size is tested first, since field 13 exists only from 14
        // fields on. A field of "4fffffff" would come back as 0x4FFFFFFF.
        const auto fields = AdminCommands::Split(line);
        if (fields.size() >= 14 && fields[0] == "slot" && fields[3] == ToText(serial))
            return static_cast<uint32_t>(std::stoul(std::string(fields[13]), nullptr, 16));
    }
    return std::nullopt;
}

class UpgradeInWorld : public testing::TestWithParam<const char*> {};

/// The tinker's kit used by a right press in the bag opens the upgrade window beside the bag. A sword goes in by a
/// right press, a talic by a drag onto the window, a jewel by a Shift-press; the window's button asks the server,
/// which adds the level: the sword's upgrade word agrees on both sides, the talic and the jewel are used up, and the
/// level line moves on. Esc closes the window.
TEST_P(UpgradeInWorld, AnItemATalicAndAJewelGoInByPointerAndTheLevelHolds) {
    const std::string size = GetParam();
    LocalServer server;
    PlayRoad road(server, "tinker" + size.substr(0, 4), size);
    Hand hand;
    // Item code to serial, filled by the first step and read by the later ones. Indexing with a
    // code that is not in the map would add it with serial 0, so the codes must be spelled the
    // same throughout.
    std::map<std::string, uint16_t> serials;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto window = [](ZqGameApp& app) { return FeatureOf<UpgradeWindowFeature>(*app.OfLogin()).Window(); };
    // Finds the item's present bag slot by serial at the moment of the call. It gives null when
    // the client does not hold the item or the bag window does not exist.
    const auto slotOf = [&serials](ZqGameApp& app, const std::string& code) -> Element* {
        const HeldItem item = app.Login()->Step3.Items.Find(serials[code]);
        InventoryWindow* bag = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
        return item && bag ? bag->BagSlotRect(item->Slot) : nullptr;
    };
    road.Then("a kit, a sword with four sockets, a talic and a jewel from the server",
              [&](ZqGameApp& app) {
                  const int zone = app.Login()->Session.Base.ZoneIndex;
                  for (const auto& [code, upt] : std::vector<std::pair<std::string, uint32_t>>{
                           {"immmm04", 0}, {"iwswd01", FourSockets}, {"irtlc20", 0}, {"irjwl51", 0}}) {
                      const std::string reply = server.Command(Format("/player give {0} {1} 1 {2}", zone, code, upt));
                      // The serial is the number after the first space of the reply: "x 57" gives
                      // 57. Parsing stops at the first character that is not a digit, and a reply
                      // without a number there throws.
                      serials[code] = static_cast<uint16_t>(std::stoi(reply.substr(reply.find(' ') + 1)));
                  }
                  return true;
              })
        .Then("the bag open with the four in it",
              [&](ZqGameApp& app) {
                  // Each give reaches the client on its own, so the bag is used only once all four
                  // serials are known.
                  for (const auto& [code, serial] : serials)
                      if (!app.Login()->Step3.Items.Find(serial)) return false;
                  ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
                  if (!windows) return false;
                  if (!windows->InventoryVisible()) app.App.Commands.Run(Command::ToggleWindow, 0);
                  // Queued ahead of the press, so that the press does not come straight after the
                  // bag was toggled.
                  hand.Wait(3);
                  // The last argument picks the button: 1 is the right press. The slot finder is
                  // captured by copy, but it holds only a reference to the serials, which outlive
                  // the step.
                  hand.Click([&app, slotOf] { return slotOf(app, "immmm04"); }, 1);
                  return true;
              })
        .Then("the kit used by a right press", played)
        .Then("the upgrade window beside the bag; the sword by a right press",
              [&](ZqGameApp& app) {
                  ZqUpgradeWindow* upgrade = window(app);
                  if (!upgrade || !upgrade->UpgradeVisible()) return false;
                  EXPECT_TRUE(FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->InventoryVisible());
                  EXPECT_EQ(upgrade->LevelShown, "");
                  hand.Click([&app, slotOf] { return slotOf(app, "iwswd01"); }, 1);
                  return true;
              })
        .Then("the sword pressed", played)
        .Then("the sword in place; the talic dragged onto its slot",
              [&](ZqGameApp& app) {
                  ZqUpgradeWindow* upgrade = window(app);
                  if (upgrade->SlotSerialsShown[ZqUpgradeWindow::ItemSlot] != serials["iwswd01"]) return false;
                  // With a sword not yet upgraded the line has to mention level 1, the level to be
                  // gained. After the upgrade the same line is expected to mention 2.
                  EXPECT_NE(upgrade->LevelShown.find('1'), std::string::npos) << upgrade->LevelShown;
                  // The sword alone is not enough: the button is expected to stay off until the
                  // talic and the jewel are in.
                  EXPECT_FALSE(upgrade->UpgradeEnabledShown);
                  hand.Drag([&app, slotOf] { return slotOf(app, "irtlc20"); },
                            [upgrade] { return upgrade->SlotRect(ZqUpgradeWindow::TalicSlot); });
                  // Button 0 with Shift held. No target is named, so the window chooses the slot;
                  // the next check expects the first jewel slot.
                  hand.Click([&app, slotOf] { return slotOf(app, "irjwl51"); }, 0, Key::LeftShift);
                  return true;
              })
        .Then("the talic dragged and the jewel Shift-pressed", played)
        .Then("all three in place; the button pressed",
              [&](ZqGameApp& app) {
                  ZqUpgradeWindow* upgrade = window(app);
                  if (upgrade->SlotSerialsShown[ZqUpgradeWindow::TalicSlot] != serials["irtlc20"] ||
                      upgrade->SlotSerialsShown[ZqUpgradeWindow::FirstJewelSlot] != serials["irjwl51"])
                      return false;
                  EXPECT_TRUE(upgrade->UpgradeEnabledShown);
                  // The expected name is read from the item table, so the test does not depend on
                  // its wording.
                  EXPECT_EQ(upgrade->NameShown, ZqStep3Data::Item(ClientItemTable::Weapon, 1)->Name());
                  PlayRoad::Shot("upgrade-" + size + ".png");
                  hand.Click([upgrade] { return upgrade->UpgradeButton(); });
                  return true;
              })
        .Then("pressed", played)
        .Then("the server adds the level and both sides agree",
              [&](ZqGameApp& app) {
                  const Step4Upgrade& model = app.Login()->Step4.Upgrade;
                  // Waits for an answer of any kind and then checks its code, so a refusal fails
                  // at once instead of looking like a missing answer.
                  if (model.UpgradeResults < 1) return false;
                  EXPECT_EQ(model.LastUpgradeResult, 0);
                  const HeldItem sword = app.Login()->Step3.Items.Find(serials["iwswd01"]);
                  // The comma operator records the failure and then returns true. That ends the
                  // step, and the lines below never dereference a missing sword.
                  if (!sword) return ADD_FAILURE() << "the sword is gone", true;
                  EXPECT_EQ(Step4Upgrade::Rank(sword->Upt), 1);
                  // An empty optional equals no value, so a sword missing on the server fails here
                  // too.
                  EXPECT_EQ(UptOnServer(server, app, sword->Serial), sword->Upt);
                  EXPECT_FALSE(app.Login()->Step3.Items.Find(serials["irtlc20"])) << "the talic is used up";
                  EXPECT_FALSE(app.Login()->Step3.Items.Find(serials["irjwl51"])) << "the jewel is used up";
                  // This tests presence, not the value. A talic still held with an upgrade word of
                  // 0 would give an optional that holds 0, which counts as true and fails the
                  // check.
                  EXPECT_FALSE(UptOnServer(server, app, serials["irtlc20"])) << "and on the server too";
                  EXPECT_FALSE(UptOnServer(server, app, serials["irjwl51"]));
                  return true;
              })
        .Then("the window shows the next level; Esc closes it",
              [&](ZqGameApp& app) {
                  ZqUpgradeWindow* upgrade = window(app);
                  // The emptied talic slot shows that the window has caught up with the result;
                  // its level line is read only after that.
                  if (upgrade->SlotSerialsShown[ZqUpgradeWindow::TalicSlot] != InvItem::NoSerial) return false;
                  EXPECT_NE(upgrade->LevelShown.find('2'), std::string::npos) << upgrade->LevelShown;
                  EXPECT_FALSE(upgrade->UpgradeEnabledShown) << "the talic went with the level";
                  PlayRoad::Shot("upgrade-done-" + size + ".png");
                  hand.Tap(Key::Escape);
                  return true;
              })
        .Then("Esc", played)
        .Then("closed", [&](ZqGameApp& app) {
            if (window(app)->UpgradeVisible()) return false;
            // Hiding the window is not enough: the model must also know that the upgrade is
            // closed.
            EXPECT_FALSE(app.Login()->Step4.Upgrade.UpgradeOpen);
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    // The server's own count must be exactly one, which rules out a single press being carried out
    // twice.
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& features) { return features.Upgrades.Upgrades; }), 1);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// The test names are "1280" and "1024". Names must be unique within a suite, so a new size has to
// differ in its first four characters.
INSTANTIATE_TEST_SUITE_P(Sizes, UpgradeInWorld, testing::Values("1280x720", "1024x640"),
                         [](const auto& info) { return std::string(info.param).substr(0, 4); });

}  // namespace
}  // namespace zq
