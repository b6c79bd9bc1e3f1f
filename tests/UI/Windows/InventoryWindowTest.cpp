// The inventory on the sample game's layouts and skin, driven by pointer events: bag items move, swap and stack by
// drags and clicks, equipment goes on and off, locked items stay put, and the moves reach the server in batches.
#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Items/UseDecision.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

constexpr ZqOp ItemSlotsOp{13, 16};
constexpr ZqOp UnequipOp{7, 13};

class InventoryTest : public testing::Test {
protected:
    InventoryTest() {
        Model.BagNum = 2;
        Model.Send = [this](const Bytes& frame) {
            Sent.push_back(frame);
            return Sends;
        };
        InventoryWindow::Requests ask;
        ask.Equip = [this](const HeldItem& item) { Equipped.push_back(item->Serial); };
        ask.Use = [this](const HeldItem& item) { Used.push_back(item->Serial); };
        ask.Send = [this](const Bytes& frame) { return Model.SendFrame(frame); };
        ask.ItemTip = NameTip;
        MakeInventory(std::move(ask));
        Windows.SetInventory(true);
        Frame();
    }
    /// A tip that names the item.
    static std::string NameTip(const InvItem& item, int) { return item.Def() ? item.Def()->Name() : std::string(); }
    /// The bag window over the model, with no other window open beside it to take a Shift-press or a sale.
    void MakeInventory(InventoryWindow::Requests ask) {
        Windows.Refresh[0] = nullptr;
        Inventory.reset();
        Inventory = std::make_unique<InventoryWindow>(Windows, Model, std::move(ask));
        Inventory->ShopSelling = [] { return false; };
        Inventory->ToUpgrade = [](const InvItem&) { return false; };
        Inventory->ShiftBag = [](const InvItem&) { return false; };
        Inventory->ShiftTrunk = [](const InvItem&) { return false; };
        Windows.Refresh[0] = [this] { Inventory->Refresh(); };
    }
    HeldItem Give(ServerItemTable table, uint16_t index, uint16_t serial, int slot, uint32_t dur = 1,
                  uint8_t storage = StorageCode::Bag) {
        auto item = std::make_shared<InvItem>(
            InvItem{.Storage = storage, .Table = table, .Index = index, .Serial = serial, .Dur = dur, .Slot = slot});
        Model.Items.Put(item);
        Model.Touch();
        return item;
    }
    void Frame() {
        Ui.Frame();
        Windows.Update(Ui.Now);
        Windows.TickDrag({.InWorld = true, .HudVisible = true, .Focused = true}, ++Frames);
    }
    Vec2 CenterOf(const Element* rect) {
        EXPECT_NE(rect, nullptr);
        return rect ? rect->ScreenRect().Center() : Vec2(0);
    }
    void DragBetween(const Element* from, const Element* to) {
        const Vec2 a = CenterOf(from), b = CenterOf(to);
        Ui.Input.MoveMouse(a);
        Frame();
        Ui.Input.PressMouse(0);
        Frame();
        for (int step = 1; step <= 6; ++step) {
            Ui.Input.MoveMouse(glm::mix(a, b, float(step) / 6));
            Frame();
        }
        Ui.Input.ReleaseMouse(0);
        Frame();
        Frame();
    }
    void Click(const Element* at, int button = 0) {
        Ui.Input.MoveMouse(CenterOf(at));
        Frame();
        Ui.Input.PressMouse(button);
        Ui.Input.ReleaseMouse(button);
        Frame();
    }
    Element* Bag(int s) { return Inventory->BagSlotRect(s); }
    std::vector<Bytes> SentOf(ZqOp op) const {
        std::vector<Bytes> found;
        for (const Bytes& frame : Sent)
            if (frame.size() >= 4 && frame[2] == op.Type && frame[3] == op.Sub) found.push_back(frame);
        return found;
    }

    ConsoleCapture _console;
    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    ZqWindowLayout Layout;
    int64_t NowMs = 100000;
    Step3Model Model{[this] { return NowMs; }};
    ZqWindows Windows{*Ui.Ui, Ui.Ui->Screen, Layout, &Model};
    std::unique_ptr<InventoryWindow> Inventory;
    std::vector<Bytes> Sent;
    bool Sends = true;
    std::vector<uint16_t> Equipped, Used;
    uint64_t Frames = 0;
};

TEST_F(InventoryTest, ItemsShowWithTheirCountsAndTheBagButtonsFollowTheBags) {
    Give(ServerItemTable::Potion, 0, 10, 0, 25);
    Give(ServerItemTable::Weapon, 1, 11, 1, 900);
    Frame();
    EXPECT_NE(Inventory->BagIconSprite(0), nullptr);
    EXPECT_EQ(Inventory->BagCell(0)->CountShown(), 25);
    EXPECT_EQ(Inventory->BagCell(1)->CountShown(), 1) << "a sword is one";
    EXPECT_EQ(Inventory->BagIconSprite(2), nullptr);
    EXPECT_EQ(Inventory->BagIconAlpha(0), 1.0f);

    // Two bags owned: two buttons, the first open; the third does nothing.
    EXPECT_TRUE(Inventory->BagButtonRect(1)->ActiveSelf());
    EXPECT_FALSE(Inventory->BagButtonRect(2)->ActiveSelf());
    EXPECT_EQ(Inventory->BagButtonShown(0), 0);
    EXPECT_EQ(Inventory->BagButtonShown(1), 1);
    Click(Inventory->BagButtonRect(1));
    EXPECT_TRUE(Windows.BagVisible(1));
    EXPECT_FALSE(Windows.BagVisible(0)) << "one bag at a time by its button";
    // The buttons show the change at once, before any rebuild of the windows.
    EXPECT_EQ(Inventory->BagButtonShown(0), 1);
    EXPECT_EQ(Inventory->BagButtonShown(1), 0);
    EXPECT_EQ(Inventory->BagCloseRect(ZqWindows::Bags), nullptr);
    Click(Inventory->BagCloseRect(1));
    EXPECT_FALSE(Windows.BagVisible(1)) << "the bag's close rect is its working close button";
    EXPECT_EQ(Inventory->BagButtonShown(1), 1) << "closed: the button is no longer open";
    Click(Inventory->InventoryCloseRect());
    EXPECT_FALSE(Windows.InventoryVisible());
    Windows.SetInventory(true);
    Frame();
    Windows.ToggleBag(3);
    EXPECT_FALSE(Windows.BagVisible(3));
    for (const auto& [raceSex, open, frame] : {std::tuple{2, true, 2}, {2, false, 3}, {0, true, 0}, {9, false, 5}})
        EXPECT_EQ(InventoryWindow::BagButtonFrame(raceSex, open), frame);

    // Money in the race's currency with thousands grouped.
    Model.Rizazi = 1234567;
    Model.Touch();
    Frame();
    EXPECT_EQ(Windows.InventoryWindow()->Text("rizazi_value", "1,234,567").Text(), "1,234,567");
}

/// Each amount of the purse ends a little before its money's word, in English and after a change to Ukrainian, whose
/// words are longer, while the amounts stay as they were.
TEST_F(InventoryTest, ThePurseAmountsEndBeforeTheirWordsAlsoAfterALanguageChange) {
    ZqUiWindow& inventory = *Windows.InventoryWindow();
    const auto label = [&inventory](std::string_view id) {
        Element& rect = inventory.Rect(id);
        Element* inner = rect.As<zq::Label>() ? &rect : rect.Find("label");
        return inner ? inner->As<zq::Label>() : nullptr;
    };
    const auto check = [&](std::string_view words, std::string_view amount, const std::string& language) {
        const zq::Label* text = label(words);
        ASSERT_NE(text, nullptr) << words;
        // Where each stands now, from the window's left.
        const auto right = [&inventory](std::string_view id) {
            const RectLayout& layout = inventory.Rect(id).Layout();
            return layout.Position.x + layout.SizeDelta.x;
        };
        EXPECT_LE(right(amount), right(words) - text->Measure().x - 5)
            << language << ": the amount of " << words << " runs into \"" << text->Text() << "\"";
    };
    Model.Rizazi = 1000;
    Model.Gold = 7;
    Model.Touch();
    Frame();
    for (const std::string language : {"en", "uk"}) {
        ZqLang::Set(language);
        Frame();
        check("currency_label", "rizazi_value", language);
        check("gold_label", "gold_value", language);
    }
    ZqLang::Set("en");
}

/// A bag's title is a filled format ("Bag 1"): a language change sets it again in the new language.
TEST_F(InventoryTest, TheBagsTitlesFollowALanguageChange) {
    const auto title = [this](int bag) {
        Element& rect = Windows.Bag(bag)->Rect("title");
        Element* inner = rect.As<zq::Label>() ? &rect : rect.Find("label");
        return inner ? std::string(inner->As<zq::Label>()->Text()) : std::string();
    };
    for (const std::string language : {"uk", "en"}) {
        ZqLang::Set(language);
        Frame();
        for (int bag = 0; bag < 2; ++bag) {
            std::string made = ZqStep3Data::Text(1155);
            made.replace(made.find("%d"), 2, std::to_string(bag + 1));
            EXPECT_EQ(title(bag), made) << language;
        }
    }
}

TEST_F(InventoryTest, DragsAndClicksMoveAndSwapItemsAndOneReportCarriesTheFinalSlots) {
    const HeldItem potion = Give(ServerItemTable::Potion, 0, 10, 3, 25);
    const HeldItem sword = Give(ServerItemTable::Weapon, 1, 11, 7, 900);
    Frame();

    DragBetween(Bag(3), Bag(7));  // press, drag, release: a swap
    EXPECT_EQ(potion->Slot, 7);
    EXPECT_EQ(sword->Slot, 3);
    EXPECT_FALSE(Windows.Holding());
    EXPECT_EQ(Windows.Hold.DropsByRelease, 1);

    Click(Bag(7));  // click to pick, click to drop
    EXPECT_TRUE(Windows.Holding());
    Click(Bag(12));
    EXPECT_EQ(potion->Slot, 12);
    DragBetween(Bag(12), Bag(15));
    EXPECT_EQ(potion->Slot, 15);

    // One message for all of it, each item once where it lies now.
    Inventory->FlushMoves(false);
    std::vector<Bytes> reports = SentOf(ItemSlotsOp);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], ZqStep3Feed::BuildItemSlots(std::vector<ZqStep3Feed::ItemSlot>{{0, 11, 3}, {0, 10, 15}}));

    // Within 5 s nothing more goes; an unsent report waits; forcing sends at once.
    DragBetween(Bag(15), Bag(16));
    NowMs += 4999;
    EXPECT_FALSE(Inventory->FlushMoves(false));
    NowMs += 1;
    Sends = false;
    EXPECT_FALSE(Inventory->FlushMoves(false));
    Sends = true;
    DragBetween(Bag(16), Bag(17));
    EXPECT_TRUE(Inventory->FlushMoves(true));
    reports = SentOf(ItemSlotsOp);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports.back(), ZqStep3Feed::BuildItemSlots(std::vector<ZqStep3Feed::ItemSlot>{{0, 10, 17}}));

    // A move of an item that was sold before the report is not told.
    DragBetween(Bag(3), Bag(4));
    Model.Items.Remove(11);
    NowMs += 10000;
    EXPECT_FALSE(Inventory->FlushMoves(false));
    EXPECT_TRUE(Inventory->Moves.Pending.empty());
}

TEST_F(InventoryTest, EquipmentGoesOnByDragCtrlAndRightPressAndComesOffWithCtrl) {
    const HeldItem sword = Give(ServerItemTable::Weapon, 1, 11, 2, 900);
    const HeldItem cap = Give(ServerItemTable::Helmet, 80, 12, 0, 900, StorageCode::Worn);
    Frame();
    EXPECT_EQ(Inventory->EquipItem("slot_helmet"), cap);
    EXPECT_NE(Inventory->EquipCell("slot_helmet")->IconShown(), nullptr);
    EXPECT_EQ(Inventory->EquipCell("slot_weapon")->IconShown(), nullptr);

    DragBetween(Bag(2), Inventory->EquipSlotRect("slot_weapon"));
    EXPECT_EQ(Equipped, std::vector<uint16_t>{11});
    DragBetween(Bag(2), Inventory->EquipSlotRect("slot_ring1"));
    EXPECT_EQ(Equipped.size(), 1u) << "a sword does not go on a ring slot";

    Ui.Input.PressKey(Key::LeftCtrl);
    Click(Bag(2));
    EXPECT_EQ(Equipped, (std::vector<uint16_t>{11, 11}));
    EXPECT_FALSE(Windows.Holding());
    Click(Inventory->EquipSlotRect("slot_helmet"));
    Ui.Input.ReleaseKey(Key::LeftCtrl);
    EXPECT_EQ(SentOf(UnequipOp).size(), 1u) << "Ctrl on a worn item takes it off";

    Click(Bag(2), 1);
    EXPECT_EQ(Used, std::vector<uint16_t>{11});
    const Subscription lock = Model.Locks.Add([](const InvItem& it) { return it.Serial == 11; });
    Click(Bag(2), 1);
    Click(Bag(2));
    EXPECT_EQ(Used.size(), 1u) << "a locked item is not used";
    EXPECT_FALSE(Windows.Holding()) << "nor picked up";
    Frame();
    EXPECT_EQ(sword->Slot, 2);
}

TEST_F(InventoryTest, StacksOfOneItemMergeAndAnItemUsedWhileHeldMovesNothing) {
    const HeldItem a = Give(ServerItemTable::Potion, 0, 10, 0, 5);
    const HeldItem b = Give(ServerItemTable::Potion, 0, 20, 1, 7);
    const HeldItem sword = Give(ServerItemTable::Weapon, 1, 11, 2, 900);
    std::vector<std::pair<uint16_t, uint16_t>> merged;
    InventoryWindow::Requests ask;
    ask.Merge = [&](const HeldItem& held, const HeldItem& onto) { merged.emplace_back(held->Serial, onto->Serial); };
    ask.Send = [this](const Bytes& frame) { return Model.SendFrame(frame); };
    ask.ItemTip = NameTip;
    MakeInventory(std::move(ask));
    Windows.ForceRefresh();
    Frame();

    // The client chose the slots of both poured stacks, and had not told the server yet.
    const HeldItem c = Give(ServerItemTable::Potion, 0, 30, 3, 5);
    Give(ServerItemTable::Potion, 0, 40, 4, static_cast<uint32_t>(Model.Inventory.OverlapCap - 2));
    Model.Inventory.SlotReports.push_back({0, 10, 0});
    Model.Inventory.SlotReports.push_back({0, 30, 3});
    Windows.ForceRefresh();
    Frame();

    DragBetween(Bag(0), Bag(1));
    EXPECT_EQ(merged, (std::vector<std::pair<uint16_t, uint16_t>>{{10, 20}}));
    EXPECT_EQ(a->Slot, 0) << "a merge moves nothing itself";
    DragBetween(Bag(3), Bag(4));
    ASSERT_EQ(merged.size(), 2u);
    // A report that went out before the server's answer must not name the stack that the server pours away whole;
    // the one that only gives part of itself stays where it is, and its slot is still told.
    const auto named = ZqItemMoves::Final(Model, Inventory->Moves.Pending);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].Serial, c->Serial);

    // Picked, then drunk to the last: the hold ends instead of moving the sword that takes its place.
    Click(Bag(0));
    ASSERT_TRUE(Windows.Holding());
    Model.Items.Remove(10);
    sword->Slot = 0;
    Frame();
    EXPECT_FALSE(Windows.Holding());
    EXPECT_EQ(Windows.Hold.Drag.LastEnd, "source window closed");
    Click(Bag(5));
    EXPECT_EQ(sword->Slot, 0);
    EXPECT_TRUE(Inventory->Moves.Pending.empty());
}

}  // namespace
}  // namespace zq
