/*
 * Builds catalogue messages by hand, feeds them to ZqCashShop and compares the goods, prices and
 * texts that come out. The pricing test switches DiscountOn, OnePlusOn and FreeBagSlots on one
 * shop as it goes, so its expectations depend on the order of the lines.
 */
#include <gtest/gtest.h>

#include "Game/CashShop/ZqCashShop.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

// Writes a 10-byte header, then 48 bytes per good. The header carries the count of goods in one
// byte, so a part can describe at most 255.
Bytes Part(uint32_t version, uint8_t part, uint8_t parts, std::vector<std::pair<uint16_t, uint8_t>> goods) {
    ByteWriter out;
    out.U8(1).U32(version).U16(9).U8(part).U8(parts).U8(static_cast<uint8_t>(goods.size()));
    for (const auto& [store, view] : goods) {
        out.U16(store).U8(13).U16(1).I32(100).U8(20).U8(view).U8(0).I32(0);
        for (int slot = 0; slot < 8; ++slot)
            out.I32(slot == 0 ? 1 : 0);
    }
    return out.Take();
}

std::vector<uint16_t> Stores(const ZqCashShop& shop) {
    std::vector<uint16_t> stores;
    for (const CashGood& good : shop.Goods)
        stores.push_back(good.Store);
    return stores;
}

TEST(CashShop, AssemblesTheCatalogueFromPartsInAnyOrder) {
    ZqCashShop shop;
    int changes = 0;
    const Subscription watch = shop.Changed.Connect([&] { ++changes; });
    ASSERT_TRUE(shop.OnCatalogPart(Part(7, 2, 3, {{30, 1}})));
    ASSERT_TRUE(shop.OnCatalogPart(Part(7, 0, 3, {{10, 1}, {11, 0}})));
    ASSERT_TRUE(shop.OnCatalogPart(Part(8, 1, 3, {{99, 1}})));  // a new version drops what was collected
    ASSERT_TRUE(shop.OnCatalogPart(Part(8, 0, 3, {{10, 1}})));
    ASSERT_TRUE(shop.OnCatalogPart(Part(8, 0, 3, {{12, 1}})));  // repeated: replaced
    EXPECT_EQ(changes, 0);
    ASSERT_TRUE(shop.OnCatalogPart(Part(8, 2, 3, {{30, 1}})));
    // Goods follow the part number, not the arrival: 12 from part 0, 99 from part 1, 30 from part
    // 2. Store 10 is gone because the second part 0 replaced the first.
    EXPECT_EQ(Stores(shop), (std::vector<uint16_t>{12, 99, 30}));
    EXPECT_EQ(shop.CatalogVersion, 8u);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(shop.OnCatalogPart(Part(0, 0, 1, {})));

    // A good with view 0 stays out of Goods, yet its catalogue still counts as complete and its
    // version is taken over.
    ASSERT_TRUE(shop.OnCatalogPart(Part(9, 0, 1, {{5, 0}})));
    EXPECT_TRUE(shop.Goods.empty());
    EXPECT_EQ(shop.CatalogVersion, 9u);
}

TEST(CashShop, PricesSalesSetsAndOffers) {
    EXPECT_EQ(ZqCashShop::Discounted(1, 50), 1);
    // A discount of 150 percent acts as 99, so 200 becomes 2 rather than a negative price.
    EXPECT_EQ(ZqCashShop::Discounted(200, 150), 2);
    EXPECT_EQ(ZqCashShop::Discounted(0, 10), 0);
    ZqCashShop shop;
    CashGood good{.Store = 1, .Price = 100, .Discount = 20};
    good.Event[1] = 1;
    EXPECT_FALSE(shop.SaleOn(&good));
    shop.OnePlusOn = true;
    EXPECT_EQ(shop.EventTypeOf(&good), 3);
    EXPECT_EQ(shop.Receives(&good, 2), 4);
    shop.DiscountOn = true;
    EXPECT_TRUE(shop.SaleOn(&good));
    // Two at 100 less 20 percent cost 2 * 80 = 160.
    EXPECT_EQ(shop.Cost(&good, 2), 160);
    EXPECT_TRUE(shop.HasOldPrice(&good));
    EXPECT_EQ(shop.Receives(&good, 2), 2);  // the badge may show the offer, but no count is doubled
    EXPECT_EQ(shop.LineCost(&good, 3, 2, 0), 300);
    EXPECT_EQ(shop.LineCost(&good, 3, 2, 2), 270);
    EXPECT_EQ(ZqCashShop::ErrorText(17), 2850);
    EXPECT_EQ(ZqCashShop::ErrorText(16), 2849);
    EXPECT_TRUE(ZqCashShop::CatalogMismatch(18));

    const CashGood premium{.Store = 65300, .Table = ZqCashShopFeed::PremiumTable, .Index = 30};
    // Premium goods take no bag slot, so they still fit when FreeBagSlots reports 0, while an
    // ordinary good does not.
    EXPECT_EQ(shop.SlotsNeeded(&premium), 0);
    shop.FreeBagSlots = [] { return 0; };
    EXPECT_TRUE(shop.BagRoom(&premium));
    EXPECT_FALSE(shop.BagRoom(&good));
}

TEST(CashShop, WordsRentalsAndDetails) {
    const auto text = [](int32_t id) {
        switch (id) {
            case 2612: return std::string("under a minute");
            case 2045: return std::string("%d min");
            case 2613: return std::string("%d h %d min");
            case 2670: return std::string("%d h  \n");
            default: return "t" + std::to_string(id) + " %d";
        }
    };
    EXPECT_EQ(ZqCashShop::LendText(3600, text), "1 h");
    EXPECT_EQ(ZqCashShop::LendText(3660, text), "1 h 1 min");
    EXPECT_EQ(ZqCashShop::LendText(59, text), "under a minute");
    EXPECT_EQ(ZqCashShop::LendText(0, text), "");
    const std::array<FormatArg, 1> one = {5};
    // An unknown conversion such as %x is left in the text as it stands, and %% becomes one
    // percent sign.
    EXPECT_EQ(ZqCashShop::Fmt("%d%% off %x", one), "5% off %x");

    ZqCashShop shop;
    const CashGood good{.Price = 70, .Method = 1, .Lend = 120};
    const std::vector<std::string> lines = shop.InfoLines(&good, 3, text, true);
    ASSERT_EQ(lines.size(), 6u);
    // The price line covers the whole count: 70 * 3 = 210.
    EXPECT_EQ(lines[2], "t2715 210");
    EXPECT_EQ(lines[5], "t2720 2 min");
}

}  // namespace
}  // namespace zq
