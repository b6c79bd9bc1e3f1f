#include <gtest/gtest.h>

#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "Net/Feeds/Services/ZqCashShopFeed.h"
#include "Support/Net/WireNotation.h"

namespace zq {
namespace {

constexpr ServerItemTable Weapons = ServerItemTable::Weapon;

TEST(AuctionFeed, ReadsAnswersAboutOneListing) {
    using namespace ZqAuctionFeed;
    const auto sold = ParseSellInform(Wire("w1 d2 d3 d4"));
    EXPECT_EQ(Fields(sold.Serial, sold.Add, sold.Tax, sold.Rizazi), "1 2 3 4");
    const auto priced = ParseReprice(Wire("b1 b2 d3 d4 w5 d6 d7"));
    EXPECT_EQ(Fields(priced.Ret, priced.TaxRate, priced.Rizazi, priced.Tax, priced.Serial, priced.Price, priced.Regist),
              "1 2 3 4 5 6 7");
    const auto cancelled = ParseCancel(Wire("b1 w2 d3"));
    EXPECT_EQ(Fields(cancelled.Ret, cancelled.Serial, cancelled.Regist), "1 2 3");
    const auto tax = ParseTaxRate(Wire("b1 d2 d3 t17:Owls"));
    EXPECT_EQ(Fields(tax.Rate, tax.Back, tax.Mark, tax.Guild), "1 2 3 'Owls'");
    const auto closed = ParseClose(Wire("x1 w1 d2 d3"));
    EXPECT_EQ(Fields(closed.Serial, closed.Regist, closed.Price), "1 2 3");
    const auto ok = ParseRegistOk(Wire("w1 d2 d3 d4 d5 d6 w7 b8"));
    EXPECT_EQ(Fields(ok.Serial, ok.Price, ok.Regist, ok.ListIndex, ok.Tax, ok.Rizazi, ok.SepaSerial, ok.SepaAmount),
              "1 2 3 4 5 6 7 8");
    const auto error = ParseRegistError(Wire("b1 w2 d3"));
    EXPECT_EQ(Fields(error.Ret, error.Serial, error.Param), "1 2 3");
}

TEST(AuctionFeed, ReadsListsAsFarAsTheyGo) {
    using namespace ZqAuctionFeed;
    const auto own = ParseRegistInform(Wire("b3 z18 w1 d2 d3 d4 d5 x17"));
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(Fields(own[1].Serial, own[1].Regist, own[1].Price, own[1].LeftSec, own[1].ListIndex), "1 2 3 4 5");
    EXPECT_EQ(ParseRegistInform(Wire("b11 z198")).size(), 10u);

    const auto sales = ParseSellWait(Wire("b1 d1 d2 d3 w4 d5 d6"));
    const auto& sale = sales.Items.at(0);
    EXPECT_EQ(Fields(sales.Total, sales.Tax, sales.Rizazi, sale.Serial, sale.Sell, sale.Tax), "1 2 3 4 5 6");
    EXPECT_EQ(ParseSellWait(Wire("x12")).Total, 0u);

    const auto again = ParseReRegist(Wire("d9 b1 b2 b7 w3 d4 d5 d6 d7"));
    const auto& line = again.Items.at(0);
    EXPECT_EQ(
        Fields(again.Rizazi, line.Ret, line.Regist, line.Serial, line.Price, line.Regist2, line.ListIndex, line.Tax),
        "9 2 1 3 4 5 6 7");
    EXPECT_EQ(ParseReRegist(Wire("x4")).Rizazi, 0u);
    EXPECT_EQ(ParseContinue(Wire("x1 b1 w1 d2 d3")).at(0).Price, 3u);
}

TEST(AuctionFeed, ReadsSearchPagesAndPurchases) {
    using namespace ZqAuctionFeed;
    const auto page = ParseSearch(Wire("b1 d2 b3 b4 b5 b6 d7 b8 d9 b1  d1 b6 w2 d3 d4 d5 d7 t17:Ann d8  x100")).value();
    EXPECT_EQ(Fields(page.Ret, page.ListIndex, page.Division, page.Class, page.SubClass, page.Sort, page.Ver, page.Page,
                     page.MaxPage),
              "1 2 3 4 5 6 7 8 9");
    EXPECT_EQ(page.Items, (std::vector<AuctionListing>{{1, Weapons, 2, 3, 4, 5, 7, "Ann", 8}}));
    EXPECT_FALSE(ParseSearch(Wire("z18 b11 z484")));
    EXPECT_FALSE(ParseSearch(Wire("z18 b1 z43")));

    const auto purchase = ParseBuy(Wire("b0 d8 d9 b1  b1 d2 w3 b4 w5 d6 d7")).value();
    const auto& item = purchase.Items.at(0);
    EXPECT_EQ(Fields(purchase.Pay, purchase.Rizazi), "8 9");
    EXPECT_EQ(Fields(item.Ret, item.Price, item.Serial, item.Table, item.Index, item.Dur, item.Lv), "1 2 3 4 5 6 7");
    EXPECT_EQ(ParseBuy(Wire("b71")).value().Ret, ErrNoCredits);
    EXPECT_FALSE(ParseBuy(Wire("z9")));
    EXPECT_FALSE(ParseBuy({}));
}

TEST(AuctionFeed, ReadsTheCreditMarketWhateverItsVersion) {
    using namespace ZqAuctionFeed;
    const auto options = ParseOptions(Wire("b7 b2 d3 d4")).value();
    EXPECT_EQ(Fields(options.Remote(), options.Coin(), options.CoinRizazi, options.CoinMaxPrice), "0 1 3 4");
    const auto bought = ParseCoinBuy(Wire("b7 b2 d3 d4 d-1")).value();
    EXPECT_EQ(Fields(bought.Ret, bought.Regist, bought.Price, bought.Balance), "2 3 4 -1");
    EXPECT_EQ(Show(ParseCoinIds(Wire("b7 b2 d3 d4")).value()), "[3 4]");
    EXPECT_FALSE(ParseCoinIds(Wire("b1 b21 z84")));
}

TEST(CashShopFeed, ReadsOnlySoundCataloguePages) {
    using namespace ZqCashShopFeed;
    const auto part = ParseCatalog(Wire("b1 d9 w41 b1 b2 b1  w1 b6 w2 d3 b4 b5 b7 d8 d9 z24 d-1")).value();
    EXPECT_EQ(Fields(part.Version, part.Total, part.Part, part.Parts), "9 41 1 2");
    EXPECT_EQ(part.Goods, (std::vector<CashGood>{{1, Weapons, 2, 3, 4, 5, 7, 8, {9, 0, 0, 0, 0, 0, 0, -1}}}));

    EXPECT_TRUE(ParseCatalog(Wire("b1 d9 w0 b0 b1 b0")));
    for (const auto* body : {"b2 d9 w0 b0 b1 b0", "b1 d0 w0 b0 b1 b0", "b1 d9 w0 b0 b0 b0", "b1 d9 w0 b1 b1 b0",
                             "b1 d9 w0 b0 b1 b0 z1", "b1 d9 w0 b0 b1 b41 z1968", "b1"}) {
        EXPECT_FALSE(ParseCatalog(Wire(body))) << body;
    }
}

TEST(CashShopFeed, ReadsCreditsPurchasesAndEvents) {
    using namespace ZqCashShopFeed;
    const auto shop = ParseGoodsList(Wire("d500 x32 b1 b0 b2 b5 b6 b7 b8")).value();
    EXPECT_EQ(Fields(shop.Credits, shop.Discount, shop.OnePlus, shop.Set, shop.SetRates), "500 1 0 1 [5 6 7 8]");

    const auto purchase = ParseBuy(Wire("d400 b1 x1 b6 w1 d2 d3 d4 b5 d7")).value();
    EXPECT_EQ(purchase.Credits, 400);
    EXPECT_EQ(purchase.Items, (std::vector<CashBought>{{Weapons, 1, 2, 3, 4, 5, 7}}));
    EXPECT_FALSE(ParseBuy(Wire("d400 b2 z21")));

    EXPECT_EQ(ParseDiscountEvent(Wire("b2 w2030 w2031 b3 b4 b5 b6 b7 b8 b9 b10")),
              (CashEventInfo{CashEventKind::Discount, 2, 2030, 2031, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(ParseCashEvent(Wire("b0 b3 z12")), (CashEventInfo{CashEventKind::Set, 3}));
    EXPECT_EQ(ParseCashEvent(Wire("b1 b3 z12")), (CashEventInfo{CashEventKind::OnePlusOne, 3}));
    EXPECT_FALSE(ParseCashEvent(Wire("b5 b3 z12")));
}

}  // namespace
}  // namespace zq
