// The shop on the sample game's layouts, skin and stores, beside the inventory and driven by pointer events: goods go
// onto chosen bag slots through the cart, money and slots are checked before the cart takes a line, one OK sends one
// purchase, and bag items go up for sale by Shift-presses and drops.
#include <gtest/gtest.h>

#include "Engine/Canvas/Element.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqTables.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/ZqHeldKinds.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Shop/ZqShopWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

constexpr ZqOp BuyOp{12, 1};
constexpr ZqOp SellOp{12, 4};
// The sample game's first alchemist: nine ordinary goods (eight draughts, then a satchel) and a limited bag.
constexpr uint16_t Alchemist = 0;
constexpr uint32_t LimitedBag = 11;  // numbered after the alchemist's eleven ordinary goods
constexpr uint32_t SmallDraught = 0;
constexpr uint32_t Satchel = 8;

class ShopTest : public testing::Test {
protected:
    ShopTest() {
        Model.BagNum = 2;
        Model.Send = [this](const Bytes& frame) {
            Sent.push_back(frame);
            return true;
        };
        InventoryWindow::Requests ask;
        ask.ItemTip = [](const InvItem& item, int) { return item.Def() ? item.Def()->Name() : std::string(); };
        Inventory = std::make_unique<InventoryWindow>(Windows, Model, std::move(ask));
        // No upgrade, auction or storage window is open beside the shop to take a Shift-press first.
        Inventory->ToUpgrade = [](const InvItem&) { return false; };
        Inventory->ShiftBag = [](const InvItem&) { return false; };
        Inventory->ShiftTrunk = [](const InvItem&) { return false; };
        Shop = std::make_unique<ZqShopWindow>(
            Windows, Model,
            ZqShopWindow::Requests{.Buy = [this](uint16_t store, const auto& pairs,
                                                 auto lines) { return Model.Store.BuyList(pairs, lines, store); },
                                   .Shift = [this] { return Ui.Input.Shift(); }});
        Windows.Refresh[0] = [this] { Inventory->Refresh(); };
        Windows.Refresh[3] = [this] { Shop->RefreshShop(); };
        ShopHidden = Windows.Hidden.Connect([this](ZqWindows::Kind kind) {
            if (kind == ZqWindows::Kind::Shop) Shop->Hidden();
        });
        Inventory->ShopDrop = [this](int slot) { return Shop->DropOnBag(slot); };
        Inventory->TakeBackBuy = [this](int slot, bool shift) { return Shop->TakeBackBuy(slot, shift); };
        Inventory->ShiftSell = [this](const HeldItem& item) { return Shop->ShiftSell(item); };
        Inventory->ShopSelling = [this] { return Shop->ShopVisible() && Shop->ShopMode() == ZqShopWindow::SellMode; };
        Model.Rizazi = 5000;
        Shop->OpenShop(Alchemist);
        Frame();
    }
    HeldItem Give(ServerItemTable table, uint16_t index, uint16_t serial, int slot, uint32_t dur = 1) {
        auto item = std::make_shared<InvItem>(InvItem{
            .Storage = StorageCode::Bag, .Table = table, .Index = index, .Serial = serial, .Dur = dur, .Slot = slot});
        Model.Items.Put(item);
        Model.Touch();
        return item;
    }
    void Frame() {
        Ui.Frame();
        Windows.Update(Ui.Now);
        Windows.TickDrag({.InWorld = true, .HudVisible = true, .Focused = true}, ++Frames);
    }
    void Click(const Element* at, bool shift = false) {
        ASSERT_NE(at, nullptr);
        if (shift) Ui.Input.PressKey(Key::LeftShift);
        Ui.Input.MoveMouse(at->ScreenRect().Center());
        Frame();
        Ui.Input.PressMouse(0);
        Ui.Input.ReleaseMouse(0);
        Frame();
        if (shift) Ui.Input.ReleaseKey(Key::LeftShift);
        Frame();
    }
    Element* ShopSlot(int k) { return Shop->SlotRect(k); }
    Element* Bag(int s) { return Inventory->BagSlotRect(s); }
    Element* Button(std::string_view id) { return &Shop->Frame().Rect(id); }
    int SlotOf(uint32_t good) const {
        for (size_t i = 0; i < Shop->Goods().size(); ++i)
            if (Shop->Goods()[i].Serial == good) return static_cast<int>(i);
        return -1;
    }
    std::vector<Bytes> SentOf(ZqOp op) const {
        std::vector<Bytes> found;
        for (const Bytes& frame : Sent)
            if (frame.size() >= 4 && frame[2] == op.Type && frame[3] == op.Sub) found.push_back(frame);
        return found;
    }
    void AnswerQuantity(int64_t n) {
        ASSERT_TRUE(Windows.Quantity && Windows.Quantity->Open());
        Windows.Quantity->Set(n);
        Windows.Quantity->PressOk();
        Frame();
    }

    ConsoleCapture _console;
    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    ZqWindowLayout Layout;
    Step3Model Model{[] { return int64_t{100000}; }};
    ZqWindows Windows{*Ui.Ui, Ui.Ui->Screen, Layout, &Model};
    std::unique_ptr<InventoryWindow> Inventory;
    std::unique_ptr<ZqShopWindow> Shop;
    Subscription ShopHidden;
    std::vector<Bytes> Sent;
    uint64_t Frames = 0;
};

TEST_F(ShopTest, TheGoodsOfBothListsShowAndTheLimitedOnesAreNumberedAfterTheOrdinaryOnes) {
    const StoreEntry* store = ZqTables::Store(Alchemist);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(ZqShopWindow::OrdinaryCount(*store), 11u);
    ASSERT_EQ(Shop->Goods().size(), 12u) << "no good of one list hides a good of the other";
    EXPECT_TRUE(Shop->Goods()[0].Limited);
    EXPECT_EQ(Shop->Goods()[0].Serial, LimitedBag);
    EXPECT_EQ(Shop->Goods()[1].Serial, SmallDraught);
    EXPECT_NE(Shop->Cell(0)->IconShown(), nullptr);
    EXPECT_EQ(Shop->Cell(12)->IconShown(), nullptr);
    EXPECT_TRUE(Windows.InventoryVisible()) << "the shop opens the inventory beside it";

    // One page; the next page stays on it, and an empty sale list says 0 / 0.
    EXPECT_EQ(Shop->PageTextShown, "1 / 1");
    Click(Button("page_next"));
    EXPECT_EQ(Shop->ShopPage(), 0);
    Click(Button("tab_sell"));
    EXPECT_EQ(Shop->ShopMode(), ZqShopWindow::SellMode);
    EXPECT_EQ(Shop->PageTextShown, "0 / 0");

    // Empty places of the goods list are skipped, and a store of 21 goods has two pages.
    StoreEntry big;
    for (int i = 0; i < 21; ++i)
        big.goods.insert(big.goods.end(), {13, i % 8});
    big.goods.insert(big.goods.begin(), {255, 0});
    EXPECT_EQ(ZqShopWindow::GoodsOf(big).size(), 21u);
    EXPECT_EQ(ZqShopWindow::GoodsOf(big)[0].Serial, 1u);
}

TEST_F(ShopTest, AGoodDroppedOnABagSlotWaitsThereAndOneOkSendsItOnce) {
    Model.Rizazi = 3500;
    const int satchel = SlotOf(Satchel);
    Click(ShopSlot(satchel));
    ASSERT_TRUE(Windows.Holding());
    ASSERT_TRUE(Windows.BagVisible(0));
    Click(Bag(6));
    EXPECT_FALSE(Windows.Holding()) << Windows.Hold.Drag.LastEnd;
    ASSERT_EQ(Model.Store.Cart.Buys.size(), 1u);
    EXPECT_EQ(Model.Store.Cart.Buys[0].Slot, 6);
    EXPECT_EQ(Inventory->BagIconAlpha(6), ZqWindows::PendingAlpha) << "the slot shows the purchase to come";
    EXPECT_EQ(Shop->RizaziTotalShown, 1500);

    // A second satchel onto the same slot goes to the first free one of the bag instead.
    Click(ShopSlot(satchel));
    Click(Bag(6));
    ASSERT_EQ(Model.Store.Cart.Buys.size(), 2u);
    EXPECT_EQ(Model.Store.Cart.Buys[1].Slot, 0);

    // The third is more than the money left after the cart: refused, and the cart stays as it was.
    Click(ShopSlot(satchel));
    Click(Bag(7));
    EXPECT_EQ(Windows.LastRefusal, ZqStoreCart::TextNotEnough);
    EXPECT_EQ(Model.Store.Cart.Buys.size(), 2u);

    // A press on a waiting slot takes the line back onto the cursor; Shift only removes it.
    Click(Bag(0));
    EXPECT_TRUE(Windows.Holding());
    EXPECT_EQ(Model.Store.Cart.Buys.size(), 1u);
    Click(Bag(8));
    EXPECT_EQ(Model.Store.Cart.Buys.back().Slot, 8);
    Click(Bag(8), true);
    EXPECT_FALSE(Windows.Holding());
    EXPECT_EQ(Model.Store.Cart.Buys.size(), 1u);

    Click(Button("ok_button"));
    Click(Button("ok_button"));
    const std::vector<Bytes> buys = SentOf(BuyOp);
    ASSERT_EQ(buys.size(), 1u) << "the second OK waits for the answer";
    // Store, one line: (0, good number, amount).
    EXPECT_EQ(buys[0], Bytes({12, 0, 12, 1, 0, 1, 0, Satchel, 0, 0, 0, 1}));
    Model.Store.OnBuy(true, 3500, 0, {40}, 0);
    Frame();
    EXPECT_EQ(Model.Items.Find(40)->Slot, 6) << "the bought satchel lies where it was dropped";
    EXPECT_TRUE(Model.Store.Cart.Buys.empty());
}

TEST_F(ShopTest, StacksAreCountedInTheBoxAndPricedByTheStoresPriceSet) {
    // 50 draughts at 30 a piece with a price set of 3 cost 4500; with 4499 they are refused.
    Shop->ShopPriceSet = 3;
    Model.Rizazi = 4499;
    Click(ShopSlot(SlotOf(SmallDraught)), true);
    ASSERT_TRUE(Windows.Quantity && Windows.Quantity->Open());
    EXPECT_EQ(Windows.Quantity->Max, 49) << "the box offers what the money buys";
    Windows.Quantity->Close();
    const ZqShopWindow::Good& draught = Shop->Goods()[static_cast<size_t>(SlotOf(SmallDraught))];
    Shop->AddBuy(draught, 50);
    EXPECT_EQ(Windows.LastRefusal, ZqStoreCart::TextNotEnough);
    EXPECT_TRUE(Model.Store.Cart.Buys.empty());
    Model.Rizazi = 4500;
    Shop->AddBuy(draught, 50);
    ASSERT_EQ(Model.Store.Cart.Buys.size(), 1u);
    EXPECT_EQ(Shop->CartCost(false), 4500);
    EXPECT_EQ(Shop->MaxBuy(&draught), 0);

    // A line never buys more than one request may move: 99 until the server's limits are known.
    Model.Rizazi = 1'000'000;
    Shop->ShopPriceSet = 1;
    EXPECT_EQ(Shop->MaxBuy(&draught), 99);
    Model.Inventory.OnItemLimits(9999);
    EXPECT_EQ(Shop->MaxBuy(&draught), 255);

    // Shift-click with the box: the amount goes into the cart at once, onto the first free slot.
    Click(ShopSlot(SlotOf(SmallDraught)), true);
    AnswerQuantity(7);
    ASSERT_EQ(Model.Store.Cart.Buys.size(), 2u);
    EXPECT_EQ(Model.Store.Cart.Buys[1].Amount, 7);
    EXPECT_EQ(Inventory->BagCell(Model.Store.Cart.Buys[1].Slot)->CountShown(), 7);
}

TEST_F(ShopTest, TheNumberBoxOfAPurchaseClosesWithItsShop) {
    Model.Rizazi = 1'000'000;
    Click(ShopSlot(SlotOf(SmallDraught)));
    const std::shared_ptr<ZqUiKit::NumInput> box = Windows.Quantity;
    ASSERT_TRUE(box && box->Open());
    Click(Button("close_button"));
    EXPECT_FALSE(Shop->ShopVisible());
    EXPECT_FALSE(box->Open()) << "the box would buy from a shop that has gone";
    // An answer that still reached it buys nothing.
    box->Set(5);
    box->PressOk();
    EXPECT_TRUE(Model.Store.Cart.Buys.empty());
    EXPECT_FALSE(Windows.Holding());
}

TEST_F(ShopTest, BagItemsGoForSaleByShiftAndTheCartIsEmptiedWhenTheShopCloses) {
    const HeldItem draughts = Give(ServerItemTable::Potion, 0, 20, 2, 3);
    const HeldItem satchel = Give(ServerItemTable::Bag, 3, 21, 3, 1);
    Frame();
    // In buy mode a Shift-press adds nothing, and picks nothing up either.
    Click(Bag(2), true);
    EXPECT_TRUE(Model.Store.Cart.Sells.empty());
    EXPECT_FALSE(Windows.Holding());

    Click(Button("tab_sell"));
    Click(Bag(2), true);
    ASSERT_EQ(Model.Store.Cart.Sells.size(), 1u);
    EXPECT_EQ(Shop->SellAmount(draughts), 3);
    EXPECT_EQ(Shop->RizaziTotalShown, 45) << "3 x 30, halved";
    EXPECT_TRUE(Inventory->IsBagLocked(draughts.get())) << "an item up for sale stays put";
    EXPECT_EQ(Shop->Cell(0)->CountShown(), 3);

    // A held bag item dropped on the shop goes up for sale too.
    Click(Bag(3));
    ASSERT_TRUE(Windows.Holding());
    Click(ShopSlot(5));
    EXPECT_EQ(Model.Store.Cart.Sells.size(), 2u);
    EXPECT_EQ(Shop->RizaziTotalShown, 45 + 750);

    // A sale item that leaves the bag meanwhile leaves the cart; nothing else is sold in its place.
    Model.Items.Remove(21);
    Model.Touch();
    Frame();
    EXPECT_EQ(Model.Store.Cart.Sells.size(), 1u);
    Click(Button("ok_button"));
    const std::vector<Bytes> sales = SentOf(SellOp);
    ASSERT_EQ(sales.size(), 1u);
    // Store u16, one line: storage, serial u16, amount.
    EXPECT_EQ(sales[0], Bytes({11, 0, 12, 4, 0, 0, 1, 0, 20, 0, 3}));

    // Esc, walking away or any other hiding empties the cart.
    Model.Store.OnSell(false, 5000, 0, 5);
    EXPECT_TRUE(Model.Store.Cart.Selling(draughts)) << "a refused sale stays in the cart";
    Windows.SetOpen(ZqWindows::Kind::Shop, false);
    EXPECT_TRUE(Model.Store.Cart.Sells.empty());
    EXPECT_EQ(Shop->ShopStore(), ZqShopWindow::NoStore);
}

TEST_F(ShopTest, ASaleOfMoreThanAHundredLinesIsCutAndSaysSo) {
    Model.BagNum = 5;
    Model.Inventory.OnItemLimits(9999);
    Click(Button("tab_sell"));
    // 34 stacks of 600 are 102 lines of at most 255.
    for (uint16_t i = 0; i < 34; ++i)
        Shop->AddSell(Give(ServerItemTable::Potion, 0, static_cast<uint16_t>(100 + i), i, 600), 600);
    ASSERT_EQ(Model.Store.Cart.Sells.size(), 34u);
    Shop->CommitShop();
    const std::vector<Bytes> sales = SentOf(SellOp);
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales[0][6], 100) << "the first 100 lines";
    EXPECT_EQ(Shop->SaleLinesCut, 1);
}

}  // namespace
}  // namespace zq
