#include <algorithm>
#include <ranges>

#include <gtest/gtest.h>

#include "Base/Text.h"
#include "Game/Ore/ZqOreProc.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"
#include "server/People/CreditsFeature.h"

namespace zq {
namespace {

constexpr uint8_t AnyStore = 255;

/// Two players of the local server, Ada who sells and Ben who buys, each with money.
struct Auction : testing::Test {
    Auction() {
        ada->EnterWorld("ada", "pw", "Ada");
        ben->EnterWorld("ben", "pw", "Ben");
        server.Command("/gm as Ada show me the money 10000");
        server.Command("/gm as Ben show me the money 10000");
    }

    /// The body of the latest message of `op` that the client has, once it has `count` of them.
    static Bytes Await(HeadlessClient& client, ZqOp op, int count = 1) {
        client.PumpUntil([&] { return client.Received(op) >= count; }, op.ToString());
        const auto last = std::ranges::find(client.Packets | std::views::reverse, op, &std::pair<ZqOp, Bytes>::first);
        return last->second;
    }
    uint16_t Give(HeadlessClient& client, const std::string& item, int amount) {
        const std::string reply =
            server.Command(Format("/player give {0} {1} {2}", client.Session.Base.ZoneIndex, item, amount));
        return static_cast<uint16_t>(std::stoi(reply.substr(reply.find(' ') + 1)));
    }
    std::string Money(const std::string& name) { return server.Command("/gm as " + name + " show me the money 0"); }
    AuctionRegistered List(uint16_t serial, uint8_t amount, uint32_t price, int answers = 1) {
        ada->Session.Send(
            ZqAuctionFeed::BuildRegist(AnyStore, serial, amount, ServerItemTable::Ore, 0, price, 10, false, false));
        return ZqAuctionFeed::ParseRegistOk(Await(*ada, {30, 28}, answers));
    }
    AuctionPage Search(HeadlessClient& client, uint8_t page, int answers) {
        client.Session.Send(ZqAuctionFeed::BuildSearch(AnyStore, 5, 0, 0, 0, 0, page, false, AuctionCurrency::All));
        return *ZqAuctionFeed::ParseSearch(Await(client, {30, 33}, answers));
    }

    LocalServer server;
    std::unique_ptr<HeadlessClient> ada = std::make_unique<HeadlessClient>(server);
    std::unique_ptr<HeadlessClient> ben = std::make_unique<HeadlessClient>(server);
};

TEST_F(Auction, APartOfAStackIsListedWithItsFeeAndFoundInPagesOfTenCheapestFirst) {
    const uint16_t stack = Give(*ada, "17.0", 20);
    const AuctionRegistered listed = List(stack, 5, 9000);
    EXPECT_EQ(listed.Serial, stack);
    EXPECT_NE(listed.SepaSerial, NoItemSerial) << "the five became an item of their own";
    EXPECT_EQ(listed.SepaAmount, 5);
    EXPECT_EQ(listed.Tax, 9u) << "a fee of 0.1%";
    EXPECT_EQ(listed.Rizazi, 10000u - 9);
    EXPECT_EQ(Money("Ada"), "rizazi 9991 gold 0");
    EXPECT_EQ(server.Command("/auction seed Ada 11 17 0 3 100"), "listed 11") << "the console lists past the limit";

    const AuctionPage first = Search(*ben, 0, 1);
    EXPECT_EQ(first.Ret, 0);
    EXPECT_EQ(first.MaxPage, 2u);
    ASSERT_EQ(first.Items.size(), 10u);
    EXPECT_TRUE(std::ranges::is_sorted(first.Items, {}, &AuctionListing::Price));
    EXPECT_EQ(first.Items[0].OwnerName, "Ada");
    const AuctionPage second = Search(*ben, 1, 2);
    ASSERT_EQ(second.Items.size(), 2u);
    EXPECT_EQ(second.Items.back().Regist, listed.Regist);
    EXPECT_EQ(second.Items.back().Dur, 5u);
    EXPECT_EQ(second.Ver, first.Ver) << "nothing changed between the pages";

    // A listed item can be neither sold to a merchant nor offered twice.
    ada->Session.Send(
        ZqAuctionFeed::BuildRegist(AnyStore, listed.SepaSerial, 5, ServerItemTable::Ore, 0, 50, 10, false, false));
    EXPECT_EQ(ZqAuctionFeed::ParseRegistError(Await(*ada, {30, 29})).Ret, 3);
}

// The smelter takes only ore that no listing holds: the listed part of a stack stays whole for its buyer.
// A seller's name reaches the buyer in the client's code page, so that a name in Cyrillic letters reads as it was
// written and fits its field.
TEST_F(Auction, ASellersNameInCyrillicReadsAsWrittenOnTheSearchPage) {
    HeadlessClient olena(server);
    olena.EnterWorld("olena", "pw", "Олександра");
    EXPECT_EQ(server.Command("/auction seed Олександра 1 17 0 3 100"), "listed 1");
    const AuctionPage page = Search(*ben, 0, 1);
    ASSERT_EQ(page.Items.size(), 1u);
    EXPECT_EQ(page.Items[0].OwnerName, "Олександра");
}

TEST_F(Auction, AListedOreIsNotCutAtTheSmelter) {
    const uint16_t stack = Give(*ada, "17.0", 20);
    const AuctionRegistered listed = List(stack, 5, 900);
    const auto cut = [&](uint16_t serial, int count, int answers) {
        ada->Session.Send(ZqOreProc::BuildCut(0, serial, count));
        ZqOreProc::CutResult result;
        EXPECT_TRUE(ZqOreProc::ParseCut(Await(*ada, {14, 10}, answers), result));
        return result.Err;
    };
    EXPECT_NE(cut(listed.SepaSerial, 5, 1), 0);
    EXPECT_EQ(cut(stack, 3, 2), 0) << "the rest of the stack is cut as usual";
    EXPECT_NE(server.Command(Format("/player inv {0} 0", ada->Session.Base.ZoneIndex))
                  .find(Format("serial {0} item 17:0 amount 5", listed.SepaSerial)),
              std::string::npos);
}

TEST_F(Auction, ABuyerPaysTheSellerLessTheTaxAtOnceOrAtTheSellersNextEntry) {
    const uint16_t stack = Give(*ada, "17.0", 20);
    const AuctionRegistered online = List(stack, 5, 1000);
    const AuctionRegistered away = List(stack, 5, 2000, 2);
    const AuctionPage page = Search(*ben, 0, 1);
    const ZqAuctionFeed::CartEntry line{online.Regist, 1000};
    ben->Session.Send(ZqAuctionFeed::BuildBuy(5, 0, 0, page.Ver, AnyStore, {&line, 1}, false, false));
    const AuctionPurchase bought = *ZqAuctionFeed::ParseBuy(Await(*ben, {30, 31}));
    ASSERT_EQ(bought.Items.size(), 1u);
    EXPECT_EQ(bought.Items[0].Ret, 0);
    EXPECT_EQ(bought.Rizazi, 9000u);
    const AuctionSold sold = ZqAuctionFeed::ParseSellInform(Await(*ada, {30, 9}));
    EXPECT_EQ(sold.Serial, online.SepaSerial);
    EXPECT_EQ(sold.Tax, 50u);
    EXPECT_EQ(sold.Rizazi, 10000u - 1 - 2 + 950);
    Await(*ada, {7, 23});
    EXPECT_EQ(Money("Ada"), Format("rizazi {0} gold 0", sold.Rizazi));

    // A stale page with a listing that moved is asked for again; one that still stands as shown is sold.
    ada.reset();
    const ZqAuctionFeed::CartEntry gone{online.Regist, 1000};
    ben->Session.Send(ZqAuctionFeed::BuildBuy(5, 0, 0, page.Ver, AnyStore, {&gone, 1}, false, false));
    EXPECT_EQ(Await(*ben, {30, 31}, 2), Bytes{52});
    const ZqAuctionFeed::CartEntry later{away.Regist, 2000};
    ben->Session.Send(ZqAuctionFeed::BuildBuy(5, 0, 0, page.Ver, AnyStore, {&later, 1}, false, false));
    EXPECT_EQ(ZqAuctionFeed::ParseBuy(Await(*ben, {30, 31}, 3))->Items.at(0).Ret, 0);
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Auction.SoldAway; }), 1);

    ada = std::make_unique<HeadlessClient>(server);
    ada->EnterWorld("ada", "pw", "Ada");
    const AuctionSalesReport report = ZqAuctionFeed::ParseSellWait(Await(*ada, {30, 26}));
    ASSERT_EQ(report.Items.size(), 1u);
    EXPECT_EQ(report.Total, 2000u);
    EXPECT_EQ(report.Tax, 100u);
    EXPECT_EQ(report.Rizazi, sold.Rizazi + 1900);
    const Bytes deleted = Await(*ada, {7, 23});
    EXPECT_EQ(ByteReader(ByteView(deleted).subspan(1)).U16(), report.Items[0].Serial) << "the sold item leaves the bag";
    EXPECT_EQ(server.Command("/auction show"), "none");
}

TEST_F(Auction, AnExpiredListingIsToldAndListedAgainOrTakenBackAndAPriceChangePaysItsFee) {
    const uint16_t stack = Give(*ada, "17.0", 20);
    const AuctionRegistered kept = List(stack, 5, 1000);
    const AuctionRegistered back = List(stack, 5, 1000, 2);
    ada->Session.Send(ZqAuctionFeed::BuildReprice(AnyStore, kept.SepaSerial, 1500, kept.Regist, 10));
    const AuctionRepriced repriced = ZqAuctionFeed::ParseReprice(Await(*ada, {30, 10}));
    EXPECT_EQ(repriced.Ret, 0);
    EXPECT_EQ(repriced.Tax, 1u);
    EXPECT_EQ(server.Command("/auction expire Ada"), "expired 2");
    Await(*ada, {30, 27}, 2);
    const ZqAuctionFeed::ReRegistRow rows[] = {{.Regist = true,
                                                .Serial = kept.SepaSerial,
                                                .Amount = 5,
                                                .Table = ServerItemTable::Ore,
                                                .Price = 1200,
                                                .RegistSerial = kept.Regist},
                                               {.Regist = false,
                                                .Serial = back.SepaSerial,
                                                .Amount = 5,
                                                .Table = ServerItemTable::Ore,
                                                .Price = 1000,
                                                .RegistSerial = back.Regist}};
    ada->Session.Send(ZqAuctionFeed::BuildReRegist(10, rows));
    const AuctionReRegistered again = ZqAuctionFeed::ParseReRegist(Await(*ada, {30, 37}));
    ASSERT_EQ(again.Items.size(), 2u);
    EXPECT_TRUE(again.Items[0].Regist && again.Items[0].Ret == 0);
    EXPECT_EQ(again.Items[0].Tax, 1u);
    EXPECT_FALSE(again.Items[1].Regist);
    EXPECT_EQ(again.Rizazi, 10000u - 1 - 1 - 1 - 1);
    const std::string lots = server.Command("/auction show");
    EXPECT_NE(lots.find("price 1200 state 0"), std::string::npos) << lots;
    EXPECT_EQ(std::ranges::count_if(SplitLines(lots), [](std::string_view line) { return line.starts_with("lot "); }),
              1)
        << "the one taken back is gone: " << lots;

    ada->Session.Send(ZqAuctionFeed::BuildCancel(AnyStore, kept.SepaSerial, kept.Regist));
    EXPECT_EQ(ZqAuctionFeed::ParseCancel(Await(*ada, {30, 12})).Ret, 0);
    EXPECT_EQ(server.Command("/auction show"), "none");
}

TEST_F(Auction, AListingInCreditsPaysItsFeeAndTaxInRaceMoneyAndIsBoughtAloneWithCredits) {
    const uint16_t stack = Give(*ada, "17.0", 20);
    ada->Session.Send(ZqAuctionFeed::BuildRegist(AnyStore, stack, 5, ServerItemTable::Ore, 0, 50, 10, false, true));
    const AuctionRegistered listed = ZqAuctionFeed::ParseRegistOk(Await(*ada, {30, 28}));
    EXPECT_EQ(listed.Tax, 50u + 2500u) << "a tenth of a percent of 50,000 and the sale tax of 5%";
    EXPECT_EQ(*ZqAuctionFeed::ParseCoinIds(Await(*ada, {90, 27})), std::vector<uint32_t>{listed.Regist});
    const AuctionRegistered plain = List(stack, 5, 100, 2);

    const ZqAuctionFeed::CartEntry both[] = {{listed.Regist, 50}, {plain.Regist, 100}};
    ben->Session.Send(ZqAuctionFeed::BuildBuy(5, 0, 0, 0, AnyStore, both, false, true));
    EXPECT_EQ(Await(*ben, {30, 31}), Bytes{70}) << "a listing in credits is bought on its own";
    const ZqAuctionFeed::CartEntry coin{listed.Regist, 50};
    EXPECT_EQ(server.Command("/auction credits Ben 20"), "credits 20");
    ben->Session.Send(ZqAuctionFeed::BuildBuy(5, 0, 0, 0, AnyStore, {&coin, 1}, false, true));
    EXPECT_EQ(ZqAuctionFeed::ParseCoinBuy(Await(*ben, {90, 28}))->Ret, 71) << "Ben has too few credits";
    EXPECT_EQ(ZqAuctionFeed::ParseBuy(Await(*ben, {30, 31}, 2))->Items.at(0).Ret, 71);

    EXPECT_EQ(server.Command("/auction credits Ben 80"), "credits 80");
    ben->Session.Send(ZqAuctionFeed::BuildBuy(5, 0, 0, 0, AnyStore, {&coin, 1}, false, true));
    const AuctionCoinBuy paid = *ZqAuctionFeed::ParseCoinBuy(Await(*ben, {90, 28}, 2));
    EXPECT_EQ(paid.Ret, 0);
    EXPECT_EQ(paid.Balance, 30);
    const AuctionPurchase bought = *ZqAuctionFeed::ParseBuy(Await(*ben, {30, 31}, 3));
    EXPECT_EQ(bought.Pay, 0u) << "no race money changes hands";
    EXPECT_EQ(bought.Rizazi, 10000u);
    EXPECT_EQ(ZqAuctionFeed::ParseSellInform(Await(*ada, {30, 9})).Add, 0u);
    EXPECT_EQ(server.Command("/auction credits Ada"), Format("credits {0}", CreditsFeature::Start + 50));
}

/// Potions are found in the supplies (division 7). A lapse asked of the console shortens the listings on sale only
/// at the seller's next entry: they stand until then, and run out a few seconds after it.
TEST_F(Auction, PotionsAreSuppliesAndALapseEndsListingsOnlyAfterTheSellersNextEntry) {
    const uint16_t stack = Give(*ada, "13.0", 10);
    const AuctionRegistered listed = List(stack, 5, 150);
    ben->Session.Send(ZqAuctionFeed::BuildSearch(AnyStore, 7, 0, 0, 0, 0, 0, false, AuctionCurrency::All));
    const AuctionPage supplies = *ZqAuctionFeed::ParseSearch(Await(*ben, {30, 33}));
    ASSERT_EQ(supplies.Items.size(), 1u);
    EXPECT_EQ(supplies.Items[0].Regist, listed.Regist);

    EXPECT_NE(server.Command("/auction lapse Ada 1").find("1 s after the next entry"), std::string::npos);
    EXPECT_NE(server.Command("/auction show").find("state 0"), std::string::npos) << "nothing ends before the entry";
    ada.reset();
    ada = std::make_unique<HeadlessClient>(server);
    ada->EnterWorld("ada", "pw", "Ada");
    Await(*ada, {30, 27});
    EXPECT_NE(server.Command("/auction show").find("state 1"), std::string::npos) << server.Command("/auction show");
    ada.reset();
    ada = std::make_unique<HeadlessClient>(server);
    ada->EnterWorld("ada", "pw", "Ada");
    Await(*ada, {30, 38});
    EXPECT_EQ(server.Command("/auction lapse Ada -1").find("after the next entry"), std::string::npos)
        << "a negative lapse is refused";
}

}  // namespace
}  // namespace zq
