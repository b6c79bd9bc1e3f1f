// The item upgrade window on a canvas of its own over a real upgrade model: it follows the model's open flag, puts
// pressed and dropped items where the model says, empties a slot pressed with an empty hand, and reads the level of
// the item in place.
#include <gtest/gtest.h>

#include "Engine/Canvas/Label.h"
#include "Game/Exchange/Step4Model.h"
#include "Protocol/ZqWire.h"
#include "Support/LogCapture.h"
#include "Support/UI/Quiet.h"
#include "Support/UI/UiFixture.h"
#include "UI/Windows/Upgrade/ZqUpgradeWindow.h"

namespace zq {
namespace {

class UpgradeWindowTest : public testing::Test {
protected:
    UpgradeWindowTest() {
        Ui.Data.WriteItems({
            {ClientItemTable::Weapon, R"([{"i": 1, "n": "Sword", "us": 4}, {"i": 2, "n": "Stick"}])"},
            {ClientItemTable::Potion, R"([{"i": 1, "n": "Tonic"}])"},
            {ClientItemTable::Resource,
             R"([{"i": 20, "n": "Keen", "um": 1, "uk": 1, "ua": [0, 0, 0, 0, 0, 1, 0, 1, 0, 0]},
                                            {"i": 51, "n": "Glass", "um": 1, "uk": 2, "dur": 99},
                                            {"i": 52, "n": "River", "um": 1, "uk": 3, "dur": 99},
                                            {"i": 0, "n": "Ingot", "dur": 99}])"},
        });
        Ui.Data.Write("texts.json", R"({"2984": "Next: level %d", "2985": "No free socket", "382": "No item",
                                        "383": "No talic", "892": "Upgrade"})");
        Character.Message = [this](const std::string& text) { Said.push_back(text); };
        Character.Send = [this](const Bytes& frame) {
            Sent.push_back(ZqWire::TryRead(frame)->Op);
            return true;
        };
        Step4Upgrade& upgrade = Model.Upgrade;
        Window = std::make_unique<ZqUpgradeWindow>(
            *Ui.Ui, Ui.Ui->Screen, upgrade, Character,
            ZqUpgradeWindow::Requests{.Put = [&upgrade](const HeldItem& item) { return upgrade.PutUpgrade(item); },
                                      .Clear = [&upgrade](int slot) { upgrade.ClearSlot(slot); },
                                      .Upgrade = [&upgrade] { return upgrade.Upgrade(); },
                                      .Close = [&upgrade] { upgrade.CloseUpgrade(); },
                                      .Held = [this] { return Held; },
                                      .DropHeld = [this] { Held = nullptr; },
                                      .Holding = [this] { return Held || HoldingOther; },
                                      .Opened = [this] { ++Opened; },
                                      .ShowTip = Quiet{},
                                      .HideTip = Quiet{}});
        Tool = Hold(ServerItemTable(11), 3, 1, 1, 0, 0);
    }
    HeldItem Hold(ServerItemTable table, uint16_t index, uint16_t serial, uint32_t dur, int slot, uint32_t upt) {
        Character.Inventory.Insert(StorageCode::Bag, table, index, serial, dur, slot, upt);
        return Character.Items.Find(serial);
    }
    HeldItem Sword(uint32_t upt) { return Hold(ServerItemTable::Weapon, 1, 2, 100, 1, upt); }
    HeldItem Talic() { return Hold(ServerItemTable(18), 20, 3, 5, 2, 0); }
    void Frame() {
        Window->UpdateUpgrade();
        Ui.Frame();
    }
    void Press(const Element& at) {
        Ui.Frame();
        const Vec2 centre = at.ScreenRect().Center();
        Ui.ClickAt({centre.x, float(Ui.Canvases.ScreenSize().y) - centre.y});
    }
    void Open() {
        Model.Upgrade.OpenUpgrade(Tool);
        Frame();
    }

    ConsoleCapture _console;
    UiFixture Ui{{1280, 720}};
    Step3Model Character{[] { return int64_t(0); }};
    Step4Model Model{Character, [] { return int64_t(0); }};
    std::unique_ptr<ZqUpgradeWindow> Window;
    HeldItem Tool, Held;
    /// A skill or a link on the cursor rather than an item.
    bool HoldingOther = false;
    std::vector<ZqOp> Sent;
    std::vector<std::string> Said;
    int Opened = 0;
};

TEST_F(UpgradeWindowTest, ShowsExactlyWhileTheUpgradeIsOpenAndOpensTheInventoryBeside) {
    Frame();
    EXPECT_FALSE(Window->UpgradeVisible());
    EXPECT_FALSE(Window->PutFromBag(Sword(0x4FFFFFFF))) << "a closed upgrade takes nothing from the bag";
    Open();
    ASSERT_TRUE(Window->UpgradeVisible());
    EXPECT_EQ(Opened, 1);
    EXPECT_EQ(Window->Frame().Pos().x, 1280 - ZqUpgradeWindow::RightInset);
    // The frame's close button ends the upgrade in the model, and the window follows.
    Window->CloseUpgrade();
    EXPECT_FALSE(Model.Upgrade.UpgradeOpen);
    Frame();
    EXPECT_FALSE(Window->UpgradeVisible());
    Open();
    EXPECT_EQ(Opened, 2);
}

TEST_F(UpgradeWindowTest, ItemsGoWhereTheModelSaysWhicheverSlotTakesThem) {
    const HeldItem sword = Sword(0x4FFFFFFF);
    const HeldItem talic = Talic();
    const HeldItem glass = Hold(ServerItemTable(18), 51, 4, 3, 3, 0);
    const HeldItem river = Hold(ServerItemTable(18), 52, 5, 3, 4, 0);
    Open();
    // The bag's Shift or right click: meant for the upgrade when the item fits a slot or is a resource at all.
    EXPECT_TRUE(Window->PutFromBag(sword));
    EXPECT_FALSE(Window->PutFromBag(Hold(ServerItemTable::Potion, 1, 6, 1, 5, 0))) << "a potion is used instead";
    EXPECT_TRUE(Window->PutFromBag(Hold(ServerItemTable(18), 0, 7, 1, 6, 0))) << "refused by the model, but taken";
    EXPECT_EQ(Model.Upgrade.UpgItem, sword);

    // A jewel held over the item slot lands in its own jewel slot; a talic dropped on the bare board in the talic's.
    Held = glass;
    Press(*Window->SlotRect(ZqUpgradeWindow::ItemSlot));
    EXPECT_EQ(Held, nullptr) << "the hold ends";
    Held = talic;
    Press(*Window->Board());
    Held = river;
    Press(*Window->SlotRect(ZqUpgradeWindow::TalicSlot));
    Frame();
    EXPECT_EQ(Model.Upgrade.UpgItem, sword);
    EXPECT_EQ(Model.Upgrade.UpgTalic, talic);
    EXPECT_EQ(Model.Upgrade.UpgJewels[0], glass);
    EXPECT_EQ(Model.Upgrade.UpgJewels[1], river);
    EXPECT_EQ(Window->SlotSerialsShown, (std::array<uint16_t, 6>{2, 3, 4, 5, InvItem::NoSerial, InvItem::NoSerial}));
    EXPECT_EQ(Window->NameShown, "Sword");

    // A skill on the cursor leaves a filled slot as it is; an empty hand on a filled jewel slot empties that slot
    // alone.
    HoldingOther = true;
    Press(*Window->SlotRect(ZqUpgradeWindow::FirstJewelSlot + 1));
    Frame();
    EXPECT_EQ(Model.Upgrade.UpgJewels[1], river);
    HoldingOther = false;
    Press(*Window->SlotRect(ZqUpgradeWindow::FirstJewelSlot + 1));
    Frame();
    EXPECT_EQ(Model.Upgrade.UpgJewels[1], nullptr);
    EXPECT_EQ(Model.Upgrade.UpgJewels[0], glass);
    EXPECT_EQ(Model.Upgrade.UpgTalic, talic);
    EXPECT_EQ(Window->SlotSerialsShown[3], InvItem::NoSerial);
}

TEST_F(UpgradeWindowTest, TheButtonLooksReadyOnlyWithItemAndTalicAndEarlyPressesAreSaid) {
    Open();
    EXPECT_FALSE(Window->UpgradeEnabledShown);
    Press(*Window->UpgradeButton());
    EXPECT_EQ(Said, std::vector<std::string>{"No item"});
    Window->PutFromBag(Sword(0x4FFFFFFF));
    Frame();
    EXPECT_FALSE(Window->UpgradeEnabledShown);
    Press(*Window->UpgradeButton());
    EXPECT_EQ(Said.back(), "No talic");
    EXPECT_TRUE(Sent.empty());

    Window->PutFromBag(Talic());
    Frame();
    EXPECT_TRUE(Window->UpgradeEnabledShown);
    Press(*Window->UpgradeButton());
    EXPECT_EQ(Sent, std::vector<ZqOp>{ZqOp(7, 17)});
}

TEST(UpgradeWindowLevel, TheLevelLineCountsFilledSocketsAgainstTheLimit) {
    UiFixture ui{{640, 480}};
    ui.Data.Write("texts.json", R"({"2984": "Next: level %d", "2985": "No free socket"})");
    const struct {
        uint32_t Upt;
        std::string Line;
    } cases[] = {
        {0x4FFFFFFF, "Next: level 1"},  {0x4FFFF555, "Next: level 4"},  {0x4FFF5555, "No free socket"},
        {0xF5555555, "No free socket"}, {0xFFFFFFFF, "No free socket"}, {0x0FFFFFFF, "No free socket"},
        {0x7FFFFF05, "Next: level 3"},
    };
    for (const auto& test : cases) {
        const InvItem item{.Table = ServerItemTable::Weapon, .Upt = test.Upt};
        EXPECT_EQ(ZqUpgradeWindow::LevelLine(&item), test.Line) << std::hex << test.Upt;
    }
    EXPECT_EQ(ZqUpgradeWindow::LevelLine(nullptr), "");
}

}  // namespace
}  // namespace zq
