#include <gtest/gtest.h>

#include "Game/CashShop/ZqCashShop.h"
#include "Net/Connection/ZqConnection.h"
#include "Net/Feeds/Services/ZqCashShopFeed.h"
#include "Support/server/LocalServer.h"
#include "server/People/CreditShopFeature.h"

namespace zq {
namespace {

/// The last message of that kind.
Bytes Last(HeadlessClient& client, ZqOp op) {
    for (auto it = client.Packets.rbegin(); it != client.Packets.rend(); ++it)
        if (it->first == op) return it->second;
    ADD_FAILURE() << "no message " << int(op.Type) << "," << int(op.Sub);
    return {};
}

/// The stand-in's cash shop, read by the client's model: the catalogue comes unasked in parts, the goods list tells
/// the balance and the events; a good dearer than the balance and a price that the shop no longer asks are refused
/// with their codes, and a set of one good from each row is bought at the set rate into the bag.
TEST(ServerCreditShop, TheCatalogueComesInPartsAndPurchasesArePaidOrRefused) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ZqCashShop shop;
    ada.PumpUntil([&] { return ada.Received(ZqCashShopFeed::Catalog) >= 3; }, "the catalogue's parts");
    for (const auto& [op, body] : ada.Packets)
        if (op == ZqCashShopFeed::Catalog) ASSERT_TRUE(shop.OnCatalogPart(body));
    ASSERT_TRUE(shop.CatalogFromServer);
    EXPECT_GE(shop.Goods.size(), 9u);
    // The running sale and set offer are told unasked too.
    ada.PumpUntil([&] { return ada.Received({57, 7}) == 1 && ada.Received({57, 8}) == 1; }, "the events");
    const std::optional<CashEventInfo> sale = ZqCashShopFeed::ParseDiscountEvent(Last(ada, {57, 7}));
    const std::optional<CashEventInfo> set = ZqCashShopFeed::ParseCashEvent(Last(ada, {57, 8}));
    ASSERT_TRUE(sale && set);
    EXPECT_EQ(set->Kind, CashEventKind::Set);
    EXPECT_EQ(sale->Status, 2);

    const auto ask = [&](const Bytes& frame, ZqOp answer, const char* what) {
        const int before = ada.Received(answer);
        ASSERT_TRUE(ada.Session.Zone->Send(frame));
        ada.PumpUntil([&] { return ada.Received(answer) > before; }, what);
    };
    ask(ZqCashShopFeed::BuildGoodsList(), ZqCashShopFeed::GoodsList, "the goods list");
    ASSERT_TRUE(shop.OnGoodsList(Last(ada, ZqCashShopFeed::GoodsList)));
    EXPECT_EQ(shop.Credits, CreditShopFeature::StartCredits);
    EXPECT_TRUE(shop.SetOn && shop.DiscountOn);

    // The dearest good costs more than a new account has.
    const auto dearest = std::ranges::max_element(shop.Goods, {}, &CashGood::Price);
    ASSERT_GT(dearest->Price, shop.Credits);
    ZqCashShopFeed::BuyLine line{.Good = *dearest, .Count = 1};
    ask(*ZqCashShopFeed::BuildBuy({&line, 1}, 0), ZqCashShopFeed::Error, "the refusal for credits");
    EXPECT_EQ(Last(ada, ZqCashShopFeed::Error), Bytes{CreditShopFeature::NoCredits});
    line.Good.Price = 1;
    ask(*ZqCashShopFeed::BuildBuy({&line, 1}, 0), ZqCashShopFeed::Error, "the refusal for an old price");
    EXPECT_EQ(Last(ada, ZqCashShopFeed::Error), Bytes{CreditShopFeature::Outdated});
    EXPECT_TRUE(ZqCashShop::CatalogMismatch(CreditShopFeature::Outdated));

    shop.SetSetMode(3);
    for (int32_t row = 0; row < 3; ++row) {
        const std::vector<const CashGood*> goods = shop.SetRow(row);
        ASSERT_FALSE(goods.empty()) << "row " << row;
        shop.PickSet(row, goods.front());
    }
    const auto [listSum, setCost] = shop.SetTotals();
    EXPECT_LT(setCost, listSum);
    Bytes frame;
    ASSERT_EQ(shop.BuySet(frame), ZqCashShop::BuyCheck::Ok);
    ask(frame, ZqCashShopFeed::BuyResult, "the set");
    std::vector<CashBought> items;
    ASSERT_TRUE(shop.OnBuy(Last(ada, ZqCashShopFeed::BuyResult), items));
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(shop.Credits, CreditShopFeature::StartCredits - setCost);
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.CreditShop.Purchases; }), 1);
}

}  // namespace
}  // namespace zq
