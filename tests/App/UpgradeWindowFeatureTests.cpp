// The upgrade window's feature of a login: it shows while the upgrade is open, takes the bag's Shift and right
// clicks only then, closes by Esc, and hands the bag back when its login ends.
#include <gtest/gtest.h>

#include "App/Features/UpgradeWindowFeature.h"
#include "App/Features/WindowsFeature.h"
#include "Game/Exchange/Step4Model.h"
#include "Support/App/HudLoginTest.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Upgrade/ZqUpgradeWindow.h"

namespace zq {
namespace {

// Drives the upgrade model, its window and the bag of one login together. The tests change the
// model directly, and a call to Frame lets the windows catch up.
class UpgradeWindowFeatureTest : public HudLoginTest {
protected:
    UpgradeWindowFeatureTest() {
        Ui.Data.WriteItems({{ClientItemTable::Weapon, R"([{"i": 1, "n": "Sword", "us": 4}])"}});
        Frame();
    }

    // Runs the interface, then the window ticks, then the tracking of what Esc may close. A change
    // in the model reaches the window's visibility only through this.
    void Frame() {
        Ui.Frame();
        Logins.App.Frame.Run(TickRank::Windows, TickRank::Windows4);
        Logins.App.Close.Track(0, 0);
    }
    Step3Model& Character() { return Logins.Login().Context.Step3; }
    Step4Upgrade& Upgrade() { return Logins.Login().Context.Step4.Upgrade; }
    ZqUpgradeWindow* Window() { return Logins.Feature<UpgradeWindowFeature>().Window(); }
    InventoryWindow* Bag() { return Logins.Feature<WindowsFeature>().Inventory(); }
    // Returns the stored item itself, so the insert must have succeeded. The first test holds the
    // sword across a second Give and relies on items staying in place.
    const InvItem& Give(ServerItemTable table, uint16_t index, uint16_t serial, int slot, uint32_t upt = 0) {
        Character().Inventory.Insert(StorageCode::Bag, table, index, serial, 1, slot, upt);
        return *Character().Items.Find(serial);
    }
};

TEST_F(UpgradeWindowFeatureTest, TheBagFeedsTheOpenUpgradeAndEscClosesIt) {
    ASSERT_NE(Window(), nullptr);
    ASSERT_NE(Bag(), nullptr);
    ASSERT_TRUE(Bag()->ToUpgrade);
    const InvItem& sword = Give(ServerItemTable::Weapon, 1, 5, 0, 0x4FFFFFFF);
    EXPECT_FALSE(Bag()->ToUpgrade(sword)) << "a closed upgrade leaves the bag's clicks alone";

    Give(ServerItemTable(11), 3, 6, 1);
    Upgrade().OpenUpgrade(Character().Items.Find(6));
    Frame();
    ASSERT_TRUE(Window()->UpgradeVisible());
    EXPECT_TRUE(Logins.Feature<WindowsFeature>().Windows()->InventoryVisible()) << "the bag opens beside it";
    EXPECT_TRUE(Bag()->ToUpgrade(sword));
    EXPECT_EQ(Upgrade().UpgItem, Character().Items.Find(5));

    // Esc names what it closed. The model closes and drops its item at once, but the window goes
    // only with the next Frame.
    EXPECT_EQ(Logins.App.Close.EscapeOne({}, {}, {}), "window upgrade");
    EXPECT_FALSE(Upgrade().UpgradeOpen);
    EXPECT_EQ(Upgrade().UpgItem, nullptr);
    Frame();
    EXPECT_FALSE(Window()->UpgradeVisible());
}

TEST_F(UpgradeWindowFeatureTest, ANewLoginHasItsOwnWindowOnTheNewBag) {
    Upgrade().OpenUpgrade(nullptr);
    Frame();
    ASSERT_TRUE(Window()->UpgradeVisible());
    // The first login is left with its upgrade open on purpose; two new logins take it away
    // completely, scope included.
    Logins.NewLogin();
    Logins.NewLogin();
    Frame();
    ASSERT_NE(Window(), nullptr);
    EXPECT_FALSE(Window()->UpgradeVisible()) << "the new login's upgrade is closed";
    // The bag's hook answers for the new login's model, never the old one's.
    const InvItem& sword = Give(ServerItemTable::Weapon, 1, 5, 0, 0x4FFFFFFF);
    ASSERT_TRUE(Bag()->ToUpgrade);
    EXPECT_FALSE(Bag()->ToUpgrade(sword));
    // Opened without an item and without a Frame: the hook goes by the model's state and does not
    // wait for the window to show.
    Upgrade().OpenUpgrade(nullptr);
    EXPECT_TRUE(Bag()->ToUpgrade(sword));
    EXPECT_EQ(Upgrade().UpgItem, Character().Items.Find(5));
}

}  // namespace
}  // namespace zq
