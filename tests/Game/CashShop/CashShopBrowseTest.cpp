/*
 * A shop filled with a small known stock is searched, sorted, paged and bought from. Browsing
 * setters change what Filtered and PageGoods return, and a change is announced through a signal.
 * Buying follows a fixed cycle: select a good, set the count, let BuyNow build the frame, then
 * stay busy until OnBuy or OnError delivers the answer. Time comes from a callback, so the wait
 * can be moved by hand.
 */
#include <gtest/gtest.h>

#include "Game/CashShop/ZqCashShop.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

struct BrowseFixture : testing::Test {
    GameData data;
    double now = 0;
    ZqCashShop shop;

    void SetUp() override {
        data.WriteItems({{ClientItemTable::Potion, R"([{"i": 1, "n": "Red Tonic"}, {"i": 2, "n": "Blue Draught"}])"}});
        shop.Now = [this] { return now; };
        const ServerItemTable potion = ZqStep3Data::ServerTable(ClientItemTable::Potion);
        // Even stores hold the Red Tonic and odd ones the Blue Draught, ten each. The six stores
        // divisible by 3 cost 50 and the other fourteen 100.
        for (uint16_t store = 1; store <= 20; ++store) {
            shop.Goods.push_back({.Store = store,
                                  .Table = potion,
                                  .Index = static_cast<uint16_t>(1 + store % 2),
                                  .Price = store % 3 == 0 ? 50 : 100,
                                  .View = 1});
        }
        shop.Goods.push_back(
            {.Store = 65300, .Table = ZqCashShopFeed::PremiumTable, .Index = 7, .Price = 500, .View = 1});
    }
};

TEST_F(BrowseFixture, SearchesSortsAndPages) {
    // Words match in either order and case, and the double blank adds no empty word.
    shop.SetSearch("tonic  RED");
    EXPECT_EQ(shop.Filtered().size(), 10u);
    shop.SetSearch("   ");
    // A blank search filters nothing, so all 21 goods are back on three pages.
    EXPECT_EQ(shop.Pages(), 3);
    shop.SetPage(5);
    EXPECT_EQ(shop.PageGoods().front().Store, 65300);  // premium first, and the page repaired to 0
    EXPECT_EQ(shop.Page, 0);
    shop.SetSort(ZqCashShop::SortKey::Price, true);
    // The premium good at 500 takes place 0, so the stores priced 100 begin at index 1.
    const std::vector<CashGood> sorted = shop.Filtered();
    EXPECT_EQ(sorted[1].Store, 1);  // equal prices keep store order also descending
    EXPECT_EQ(sorted[2].Store, 2);
    int changes = 0;
    const Subscription watch = shop.Changed.Connect([&] { ++changes; });
    ZqCashShop fresh;
    fresh.Now = shop.Now;
    const Subscription freshWatch = fresh.Changed.Connect([&] { ++changes; });
    // The second call sets what is already set and must stay silent. Both shops add to the same
    // counter, so 1 also shows that the other shop was not notified.
    fresh.SetOrder(ZqCashShop::Order::Featured);
    fresh.SetOrder(ZqCashShop::Order::Featured);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(shop.CategoryCounts()[ZqCashShop::CatPremium], 1);
    EXPECT_EQ(shop.VisibleCategories().front(), ZqCashShop::CatWhole);
}

TEST_F(BrowseFixture, BuysOnceUntilTheAnswer) {
    shop.Credits = 250;
    shop.Select(shop.Find(1));
    // Store 1 costs 100, so 250 credits pay for two.
    EXPECT_EQ(shop.MaxAffordable(shop.Find(1)), 2);
    shop.PerBuyMax = [] { return 0; };
    // A limit of 0 still allows one piece, and 500 is cut to 255. The credits play no part here,
    // as they would allow just two.
    EXPECT_EQ(shop.CountLimit(shop.Find(1)), 1);
    shop.PerBuyMax = [] { return 500; };
    EXPECT_EQ(shop.CountLimit(shop.Find(1)), 255);
    shop.SetCount(2);
    Bytes frame;
    ASSERT_EQ(shop.BuyNow(frame), ZqCashShop::BuyCheck::Ok);
    SentFrames zone;
    const FrameView view = *ZqWire::TryRead(frame);
    EXPECT_TRUE(zone.Send(view.Op, view.Body));
    now = 9.9;
    EXPECT_EQ(shop.BuyNow(frame), ZqCashShop::BuyCheck::Busy);
    std::vector<CashBought> items;
    // The answer carries the new balance, which fits 250 - 2 * 100 = 50, and ends the busy state.
    ASSERT_TRUE(shop.OnBuy(ByteWriter().I32(50).U8(0).U8(0).Take(), items));
    EXPECT_EQ(shop.Credits, 50);
    EXPECT_EQ(shop.Recent, std::vector<uint16_t>{1});
    EXPECT_FALSE(shop.Busy());

    shop.Credits = 1000;
    shop.Select(shop.Find(65300));
    // Written directly to the field, without SetCount. BuyNow brings the count of this premium
    // good down to 1 before it builds the frame.
    shop.Count = 5;
    ASSERT_EQ(shop.BuyNow(frame), ZqCashShop::BuyCheck::Ok);
    EXPECT_EQ(shop.Count, 1);
    EXPECT_EQ(shop.OnError(17), 2850);
    EXPECT_FALSE(shop.Busy());
    // Thirteen further stores are more than the list holds. It keeps twelve with the newest in
    // front, so the oldest drop out.
    for (uint16_t store = 100; store < 113; ++store)
        shop.AddRecent(store);
    EXPECT_EQ(shop.Recent.size(), 12u);
    EXPECT_EQ(shop.Recent.front(), 112);
}

}  // namespace
}  // namespace zq
