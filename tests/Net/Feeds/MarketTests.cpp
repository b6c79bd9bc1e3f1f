/*
 * Exercises the parsers of the auction and cash shop feeds on hand-written bodies and, for many
 * malformed ones, also asks the receive rules whether they would let the body through. Most bodies
 * number their fields 1, 2, 3 and so on, so a parser that swaps two fields shows up as a changed
 * sequence in the text that Fields builds. Got unwraps a parsed record, Received wraps the rule
 * check, and the tests share no state. In the notation, z is a run of zero bytes, x is filler and
 * t is text in a field of fixed size.
 */
#include <gtest/gtest.h>

#include "Net/Connection/ZqRecvRules.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "Net/Feeds/Services/ZqCashShopFeed.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/MarketRecords.h"
#include "Support/Net/WireNotation.h"

namespace zq {
namespace {

constexpr ServerItemTable Weapons = ServerItemTable::Weapon;

/// What an entry point of the feed read from a body, as its handler reads it; a failed test when it read nothing.
template <class T>
T Got(const std::optional<T>& record) {
    EXPECT_TRUE(record) << T::Op.ToString() << " refused";
    // EXPECT_TRUE records the failure but lets the test go on, so an empty result becomes a
    // default record and the comparisons that follow fail instead of reading an empty optional.
    return record.value_or(T{});
}

/// Whether the receive guard lets a body through to the handlers.
bool Received(ZqOp op, const Bytes& body) {
    std::string why;
    return ZqRecvRules::Check(op, body, why) == RecvVerdict::Accept;
}

TEST(AuctionFeed, ReadsAnswersAboutOneListingInWireOrder) {
    const auto sold = Got(ZqAuctionFeed::ParseSellInform(Wire("w1 d2 d3 d4")));
    EXPECT_EQ(Fields(sold.serial, sold.sell, sold.tax, sold.rizazi), "1 2 3 4");
    const auto priced = Got(ZqAuctionFeed::ParseReprice(Wire("b1 b2 d3 d4 w5 d6 d7")));
    EXPECT_EQ(Fields(priced.ret, priced.taxRate, priced.rizazi, priced.tax, priced.serial, priced.price, priced.regist),
              "1 2 3 4 5 6 7");
    const auto cancelled = Got(ZqAuctionFeed::ParseCancel(Wire("b1 w2 d3")));
    EXPECT_EQ(Fields(cancelled.ret, cancelled.serial, cancelled.regist), "1 2 3");
    const auto tax = Got(ZqAuctionFeed::ParseTaxRate(Wire("b1 d2 d3 t17:Owls")));
    EXPECT_EQ(Fields(tax.rate, tax.back, tax.mark, ZqText::CStr(ByteView(tax.guild))), "1 2 3 'Owls'");
    const auto closed = Got(ZqAuctionFeed::ParseClose(Wire("b9 w1 d2 d3")));
    EXPECT_EQ(Fields(closed.taxRate, closed.serial, closed.regist, closed.price), "9 1 2 3");
    const auto ok = Got(ZqAuctionFeed::ParseRegistOk(Wire("w1 d2 d3 d4 d5 d6 w7 b8")));
    EXPECT_EQ(Fields(ok.serial, ok.price, ok.regist, ok.listIndex, ok.tax, ok.rizazi, ok.sepaSerial, ok.sepaAmount),
              "1 2 3 4 5 6 7 8");
    const auto error = Got(ZqAuctionFeed::ParseRegistError(Wire("b1 w2 d3")));
    EXPECT_EQ(Fields(error.ret, error.serial, error.param), "1 2 3");
}

TEST(AuctionFeed, ReadsListsAsLongAsTheirCounts) {
    // An entry takes 18 bytes, one word and four dwords. The first of the two is left zero, so the
    // values 1 to 5 in owned[1] prove the step from entry to entry.
    const auto own = Got(ZqAuctionFeed::ParseRegistInform(Wire("b2 z18 w1 d2 d3 d4 d5")));
    const auto owned = EntriesOf(own.List, own.count);
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(Fields(owned[1].serial, owned[1].regist, owned[1].price, owned[1].leftSec, owned[1].listIndex),
              "1 2 3 4 5");

    const auto sales = Got(ZqAuctionFeed::ParseSellWait(Wire("b1 d1 d2 d3 w4 d5 d6")));
    const auto& sale = sales.List[0];
    EXPECT_EQ(Fields(sales.total, sales.tax, sales.rizazi, sale.serial, sale.sell, sale.tax), "1 2 3 4 5 6");

    const auto again = Got(ZqAuctionFeed::ParseReRegist(Wire("d9 b1 b2 b7 w3 d4 d5 d6 d7")));
    const auto& line = again.List[0];
    EXPECT_EQ(
        Fields(again.rizazi, line.Ret, line.Regist, line.Serial, line.Price, line.Regist2, line.ListIndex, line.Tax),
        "9 2 7 3 4 5 6 7");
    const auto ran = Got(ZqAuctionFeed::ParseContinue(Wire("b9 b1 w1 d2 d3")));
    EXPECT_EQ(Fields(ran.taxRate, ran.List[0].serial, ran.List[0].regist, ran.List[0].price), "9 1 2 3");

    // A count that disagrees with the length, or one beyond the list's room, never reaches a handler.
    for (const char* body : {"b3 z36", "b1 z36", "b11 z198"}) {
        EXPECT_FALSE(ZqMessages::TryRead<_unmannedtrader_Regist_item_inform_zocl>(Wire(body))) << body;
        EXPECT_FALSE(Received(Op::unmannedtrader_Regist_item_inform_zocl, Wire(body))) << body;
    }
}

TEST(AuctionFeed, ReadsSearchPagesIntoTheModelsListings) {
    using namespace ZqAuctionFeed;
    // The head takes 18 bytes, then comes the count, then a listing of 44 bytes; the 100 bytes
    // behind it belong to no listing and must not add to Items.
    const Bytes padded = Wire("b1 d2 b3 b4 b5 b6 d7 b8 d9 b1  d1 b6 w2 d3 d4 d5 d7 t17:Ann d8  x100");
    const auto page = ParseSearch(padded).value();
    EXPECT_EQ(Fields(page.Ret, page.ListIndex, page.Division, page.Class, page.SubClass, page.Sort, page.Ver, page.Page,
                     page.MaxPage),
              "1 2 3 4 5 6 7 8 9");
    EXPECT_EQ(page.Items, (std::vector<AuctionListing>{{1, Weapons, 2, 3, 4, 5, 7, "Ann", 8}}));
    EXPECT_TRUE(Received(Op::unmannedtrader_search_list_result_zocl, padded)) << "a page may be padded";

    // More listings than a page holds, or fewer bytes than the count names.
    for (const char* body : {"z18 b11 z440", "z18 b1 z43"}) {
        EXPECT_FALSE(ParseSearch(Wire(body))) << body;
        EXPECT_FALSE(Received(Op::unmannedtrader_search_list_result_zocl, Wire(body))) << body;
    }
}

TEST(AuctionFeed, TakesAPurchaseAsItsLinesOrARefusalAlone) {
    const Bytes lines = Wire("b0 d8 d9 b1  b1 d2 w3 b4 w5 d6 d7");
    const auto purchase = Got(ZqAuctionFeed::ParseBuy(lines));
    const auto& item = purchase.List[0];
    EXPECT_EQ(Fields(purchase.pay, purchase.rizazi, purchase.count), "8 9 1");
    EXPECT_EQ(Fields(item.Ret, item.Price, item.Serial, item.Table, item.Index, item.Dur, item.Lv), "1 2 3 4 5 6 7");

    // The head is ten bytes, a zero code, two dwords and the count, and a line takes 18. So z9
    // ends just before the count, and b11 z180 names eleven lines but brings ten.
    const struct {
        const char* Body;
        bool Taken;
    } cases[] = {
        {"b0 d8 d9 b1  b1 d2 w3 b4 w5 d6 d7", true},
        {"b71", true},                   // a refusal's code alone
        {"b0 d8 d9 b0", true},           // no lines
        {"z9", false},                   // neither a refusal nor a head
        {"b0 d8 d9 b2  z18", false},     // two lines named, one sent
        {"b0 d8 d9 b1  z18 z1", false},  // a byte behind the lines
        {"b0 d8 d9 b11 z180", false},    // more lines than a cart holds
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Received(Op::unmannedtrader_buy_item_result_zocl, Wire(c.Body)), c.Taken) << c.Body;
    }
}

TEST(AuctionFeed, ReadsTheCreditMarketWhateverItsVersion) {
    // The leading 7 stands where the version goes and must not matter. One flag byte yields both
    // answers: 2 means Coin but not Remote.
    const auto options = Got(ZqAuctionFeed::ParseOptions(Wire("b7 b2 d3 d4")));
    EXPECT_EQ(Fields(options.Remote(), options.Coin(), options.CoinRizazi, options.CoinMaxPrice), "0 1 3 4");
    const auto bought = Got(ZqAuctionFeed::ParseCoinBuy(Wire("b7 b2 d3 d4 d-1")));
    EXPECT_EQ(Fields(bought.Ret, bought.Regist, bought.Price, bought.Balance), "2 3 4 -1");
    const auto ids = Got(ZqAuctionFeed::ParseCoinIds(Wire("b7 b2 d3 d4")));
    EXPECT_EQ(Show(EntriesOf(ids.ids, ids.count)), "[3 4]");
    // 21 ids do fill 84 bytes, so it is the count itself that is beyond what the record takes.
    EXPECT_FALSE(ZqMessages::TryRead<market_coin_ids>(Wire("b1 b21 z84")));
}

TEST(CashShopFeed, ReadsOnlySoundCataloguePages) {
    using namespace ZqCashShopFeed;
    // A good takes 48 bytes, 16 for its own fields and 32 for eight event numbers, of which the
    // first is 9 and the last -1.
    const auto part = ParseCatalog(Wire("b1 d9 w41 b1 b2 b1  w1 b6 w2 d3 b4 b5 b7 d8 d9 z24 d-1")).value();
    EXPECT_EQ(Fields(part.Version, part.Total, part.Part, part.Parts), "9 41 1 2");
    EXPECT_EQ(part.Goods, (std::vector<CashGood>{{1, Weapons, 2, 3, 4, 5, 7, 8, {9, 0, 0, 0, 0, 0, 0, -1}}}));

    EXPECT_TRUE(ParseCatalog(Wire("b1 d9 w0 b0 b1 b0")));
    // Part counts from zero and must stay below Parts: 0 of 1 passes above, while 0 of 0 and 1 of
    // 1 fail here. The other bodies have a leading byte other than 1, a zero version, a byte too
    // many, 41 goods with a matching 1968 bytes, or no full head.
    for (const auto* body : {"b2 d9 w0 b0 b1 b0", "b1 d0 w0 b0 b1 b0", "b1 d9 w0 b0 b0 b0", "b1 d9 w0 b1 b1 b0",
                             "b1 d9 w0 b0 b1 b0 z1", "b1 d9 w0 b0 b1 b41 z1968", "b1"}) {
        EXPECT_FALSE(ParseCatalog(Wire(body))) << body;
        EXPECT_FALSE(Received(Op::cash_catalog, Wire(body))) << body;
    }
}

TEST(CashShopFeed, ReadsCreditsPurchasesAndEvents) {
    using namespace ZqCashShopFeed;
    const auto shop = Got(ParseGoodsList(Wire("d500 x32 b1 b0 b2 b5 b6 b7 b8")));
    EXPECT_EQ(Fields(shop.nCredits, shop.byDiscountOn, shop.byOnePlusOn, shop.bySetOn, shop.bySetRate),
              "500 1 0 2 [5 6 7 8]");

    const auto purchase = Got(ParseBuy(Wire("d400 b1 x1 b6 w1 d2 d3 d4 b5 d7")));
    const CashBought& item = purchase.item[0];
    EXPECT_EQ(Fields(purchase.nCredits, purchase.byNum), "400 1");
    EXPECT_EQ(Fields(item.Table, item.Index, item.Dur, item.Up, item.Serial, item.CsMethod, item.T), "6 1 2 3 4 5 7");
    // A line takes 20 bytes after one skipped byte, so 21 bytes hold one line where the count says
    // two.
    EXPECT_FALSE(ZqMessages::TryRead<_result_csi_buy_zocl>(Wire("d400 b2 z21")));

    const auto sale = ParseDiscountEvent(Wire("b2 w2030 w2031 b3 b4 b5 b6 b7 b8 b9 b10")).value();
    const _cash_event_period& when = sale.Period;
    // Kind is not on the wire here: the body begins with Status, and the parser supplies the 0.
    EXPECT_EQ(Fields(sale.Kind, sale.Status, when.Year0, when.Year1, when.Month0, when.Month1, when.Day0, when.Day1,
                     when.Hour0, when.Hour1, when.Minute0, when.Minute1),
              "0 2 2030 2031 3 4 5 6 7 8 9 10");
    const struct {
        const char* Body;
        std::optional<CashEventKind> Kind;
    } offers[] = {
        {"b0 b3 z12", CashEventKind::Set},
        {"b1 b3 z12", CashEventKind::OnePlusOne},
        {"b5 b3 z12", std::nullopt},  // an offer of a kind that the client does not know
        {"b0 b3 z11", std::nullopt},
    };
    for (const auto& offer : offers) {
        const auto event = ParseCashEvent(Wire(offer.Body));
        // Comparing optionals covers both outcomes at once, since a refused body equals the
        // nullopt in the table.
        EXPECT_EQ(event ? std::optional(event->Kind) : std::nullopt, offer.Kind) << offer.Body;
        if (event) EXPECT_EQ(event->Status, 3) << offer.Body;
    }
}

}  // namespace
}  // namespace zq
