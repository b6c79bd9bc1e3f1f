/*
 * Runs auction house scenarios end to end: the clients send frames built by ZqAuctionFeed to a
 * local server, and the tests compare the decoded answers with the fees, taxes and balances worked
 * out by hand. A request goes out on a client's session, Await pumps that client until enough
 * messages of one op have come, and Answer decodes the newest. These counts run over the whole
 * life of a client, so a second answer of the same op needs the count 2, and a client made anew
 * starts again from 1. Console commands give items and money, force expiry and read state back
 * from the server's side.
 */
#include <algorithm>
#include <ranges>

#include <gtest/gtest.h>

#include "Base/Text.h"
#include "Game/Ore/ZqOreProc.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/MarketRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"
#include "server/People/CreditsFeature.h"

namespace zq {
namespace {

constexpr uint8_t AnyStore = 255;

using Registered = _unmannedtrader_regist_item_success_result_zocl;
using Purchase = _unmannedtrader_buy_item_result_zocl;

/// Two players of the local server, Ada who sells and Ben who buys, each with money.
struct Auction : testing::Test {
    // Runs after both clients exist, since they are built by their member initialisers. Each
    // player has to be in the world before the console can act in their name, and the 10000
    // granted here is the figure that the later balance checks start from.
    Auction() {
        ada->EnterWorld("ada", "pw", "Ada");
        ben->EnterWorld("ben", "pw", "Ben");
        server.Command("/gm as Ada show me the money 10000");
        server.Command("/gm as Ben show me the money 10000");
    }

    /// The body of the latest message of `op` that the client has, once it has `count` of them.
    static Bytes Await(HeadlessClient& client, ZqOp op, int count = 1) {
        // `count` is a total since the client was made, not a number of new messages. If a test
        // passes a count that was already reached, the wait ends at once and the previous answer
        // is read in place of the new one.
        client.PumpUntil([&] { return client.Received(op) >= count; }, op.ToString());
        // The packets are searched from the newest back, so among several messages of one op the
        // latest wins. The body is returned by value and outlives any later growth of the packet
        // list.
        const auto last = std::ranges::find(client.Packets | std::views::reverse, op, &std::pair<ZqOp, Bytes>::first);
        return last->second;
    }
    /// The latest answer of a message read through its record, once the client has `count` of them.
    template <WireMessage T>
    static T Answer(HeadlessClient& client, int count = 1) {
        // A body that does not fit the record fails the expectation and yields a default record,
        // so the test goes on and its later checks fail too instead of the process stopping on an
        // empty optional.
        const std::optional<T> record = ZqMessages::TryRead<T>(Await(client, T::Op, count));
        EXPECT_TRUE(record) << T::Op.ToString();
        return record.value_or(T{});
    }
    // Returns the serial under which the server stored the item. It is the number after the first
    // space of the console's reply, so "serial 12" gives 12; a reply with no number there makes
    // std::stoi throw and ends the test.
    uint16_t Give(HeadlessClient& client, const std::string& item, int amount) {
        const std::string reply =
            server.Command(Format("/player give {0} {1} {2}", client.Session.Base.ZoneIndex, item, amount));
        return static_cast<uint16_t>(std::stoi(reply.substr(reply.find(' ') + 1)));
    }
    // Adding 0 leaves the purse alone and makes the command answer with the balance, in the form
    // "rizazi 9991 gold 0".
    std::string Money(const std::string& name) { return server.Command("/gm as " + name + " show me the money 0"); }
    // Offers part of a stack for race money and returns the server's confirmation. `answers` is
    // how many confirmations the seller's client will have had by then, so the second listing of a
    // test passes 2. A refusal comes under another op and would leave this waiting.
    Registered List(uint16_t serial, uint8_t amount, uint32_t price, int answers = 1) {
        ada->Session.Send(
            ZqAuctionFeed::BuildRegist(AnyStore, serial, amount, ServerItemTable::Ore, 0, price, 10, false, false));
        return Answer<Registered>(*ada, answers);
    }
    // Asks for one page, counted from 0, of division 5, where the ore of these tests is found.
    // `answers` is the total of search answers for this client, and a page that cannot be parsed
    // throws through value().
    AuctionPage Search(HeadlessClient& client, uint8_t page, int answers) {
        client.Session.Send(ZqAuctionFeed::BuildSearch(AnyStore, 5, 0, 0, 0, 0, page, false, AuctionCurrency::All));
        return ZqAuctionFeed::ParseSearch(Await(client, {30, 33}, answers)).value();
    }

    // Declared before the clients because they are constructed with it: members are built in this
    // order and destroyed in reverse, so the server outlives both connections.
    LocalServer server;
    // Held by pointer so that a test can drop the connection in the middle, let the server act
    // while the seller is away, and log in again with a new client whose packet list is empty.
    std::unique_ptr<HeadlessClient> ada = std::make_unique<HeadlessClient>(server);
    std::unique_ptr<HeadlessClient> ben = std::make_unique<HeadlessClient>(server);
};

// Lists 5 of 20 at 9000, which costs 9000 / 1000 = 9 and leaves 9991. The stack keeps its serial,
// while the listed five get a new one, sepaSerial, by which later requests name them.
TEST_F(Auction, APartOfAStackIsListedWithItsFeeAndFoundInPagesOfTenCheapestFirst) {
    const uint16_t stack = Give(*ada, "17.0", 20);
    const Registered listed = List(stack, 5, 9000);
    EXPECT_EQ(listed.serial, stack);
    EXPECT_NE(listed.sepaSerial, NoItemSerial) << "the five became an item of their own";
    EXPECT_EQ(listed.sepaAmount, 5);
    EXPECT_EQ(listed.tax, 9u) << "a fee of 0.1%";
    EXPECT_EQ(listed.rizazi, 10000u - 9);
    EXPECT_EQ(Money("Ada"), "rizazi 9991 gold 0");
    // With the five already on sale this makes twelve listings, hence two pages: ten on the first
    // and two on the second.
    EXPECT_EQ(server.Command("/auction seed Ada 11 17 0 3 100"), "listed 11") << "the console lists past the limit";

    const AuctionPage first = Search(*ben, 0, 1);
    EXPECT_EQ(first.Ret, 0);
    EXPECT_EQ(first.MaxPage, 2u);
    ASSERT_EQ(first.Items.size(), 10u);
    EXPECT_TRUE(std::ranges::is_sorted(first.Items, {}, &AuctionListing::Price));
    EXPECT_EQ(first.Items[0].OwnerName, "Ada");
    const AuctionPage second = Search(*ben, 1, 2);
    ASSERT_EQ(second.Items.size(), 2u);
    // The listing at 9000 is dearer than the seeded ones, so in price order it has to be the last
    // entry of the last page.
    EXPECT_EQ(second.Items.back().Regist, listed.regist);
    EXPECT_EQ(second.Items.back().Dur, 5u);
    EXPECT_EQ(second.Ver, first.Ver) << "nothing changed between the pages";

    // A listed item can be neither sold to a merchant nor offered twice.
    ada->Session.Send(
        ZqAuctionFeed::BuildRegist(AnyStore, listed.sepaSerial, 5, ServerItemTable::Ore, 0, 50, 10, false, false));
    // The refusal has its own op, so the default count of 1 is right although a successful listing
    // was answered before.
    EXPECT_EQ(Answer<unmannedtrader_regist_item_error_result>(*ada).ret, 3);
}

// The smelter takes only ore that no listing holds: the listed part of a stack stays whole for its buyer.
// A seller's name reaches the buyer in the client's code page, so that a name in Cyrillic letters reads as it was
// written and fits its field.
TEST_F(Auction, ASellersNameInCyrillicReadsAsWrittenOnTheSearchPage) {
    HeadlessClient olena(server);
    olena.EnterWorld("olena", "pw", "Олександра");
    // The console lists straight in her name, so she needs no item of her own beforehand.
    EXPECT_EQ(server.Command("/auction seed Олександра 1 17 0 3 100"), "listed 1");
    const AuctionPage page = Search(*ben, 0, 1);
    ASSERT_EQ(page.Items.size(), 1u);
    // Compared with the literal as this source spells it, so a name cut short or left in the
    // client's code page would fail here.
    EXPECT_EQ(page.Items[0].OwnerName, "Олександра");
}

// The listed five and the remaining fifteen are separate items after the listing, which lets one
// test try both: the first cut must be refused, the second must pass.
TEST_F(Auction, AListedOreIsNotCutAtTheSmelter) {
    const uint16_t stack = Give(*ada, "17.0", 20);
    const Registered listed = List(stack, 5, 900);
    // Sends one cut and returns the error code of its answer, 0 meaning success. `answers` is
    // again the running total, so the calls must pass 1 and then 2.
    const auto cut = [&](uint16_t serial, int count, int answers) {
        ada->Session.Send(ZqOreProc::BuildCut(0, serial, count));
        ZqOreProc::CutResult result;
        EXPECT_TRUE(ZqOreProc::ParseCut(Await(*ada, {14, 10}, answers), result));
        return result.Err;
    };
    EXPECT_NE(cut(listed.sepaSerial, 5, 1), 0);
    EXPECT_EQ(cut(stack, 3, 2), 0) << "the rest of the stack is cut as usual";
    // Read from the server's own bag, because the refusal alone would not show whether the amount
    // had been touched: it must still be 5.
    EXPECT_NE(server.Command(Format("/player inv {0} 0", ada->Session.Base.ZoneIndex))
                  .find(Format("serial {0} item 17:0 amount 5", listed.sepaSerial)),
              std::string::npos);
}

// Both listings cost their fee first, 1 for 1000 and 2 for 2000. The first is sold while Ada is
// online and the second while she is away, so the same payment is seen once as an immediate notice
// and once as a report at login.
TEST_F(Auction, ABuyerPaysTheSellerLessTheTaxAtOnceOrAtTheSellersNextEntry) {
    const uint16_t stack = Give(*ada, "17.0", 20);
    const Registered online = List(stack, 5, 1000);
    const Registered away = List(stack, 5, 2000, 2);
    // This one page serves all three purchases below. Its version is deliberately not refreshed,
    // so that the second and third are made from an outdated page.
    const AuctionPage page = Search(*ben, 0, 1);
    const ZqAuctionFeed::CartEntry line{online.regist, 1000};
    ben->Session.Send(ZqAuctionFeed::BuildBuy(5, 0, 0, page.Ver, AnyStore, {&line, 1}, false, false));
    const Purchase bought = Answer<Purchase>(*ben);
    ASSERT_EQ(bought.count, 1u);
    EXPECT_EQ(bought.List[0].Ret, 0);
    EXPECT_EQ(bought.rizazi, 9000u);
    const auto sold = Answer<a_trade_sell_inform>(*ada);
    EXPECT_EQ(sold.serial, online.sepaSerial);
    EXPECT_EQ(sold.tax, 50u);
    // The tax is 5% of 1000, so she receives 950: 10000 - 1 - 2 + 950 = 10947.
    EXPECT_EQ(sold.rizazi, 10000u - 1 - 2 + 950);
    // The message that takes the sold item out of her bag is awaited here, so it has arrived
    // before her client is dropped.
    Await(*ada, {7, 23});
    EXPECT_EQ(Money("Ada"), Format("rizazi {0} gold 0", sold.rizazi));

    // A stale page with a listing that moved is asked for again; one that still stands as shown is sold.
    ada.reset();
    const ZqAuctionFeed::CartEntry gone{online.regist, 1000};
    ben->Session.Send(ZqAuctionFeed::BuildBuy(5, 0, 0, page.Ver, AnyStore, {&gone, 1}, false, false));
    // This refusal comes under the op of a purchase result but is a single byte, so it is compared
    // raw and not read as a record. It still counts, which is why the next purchase waits for the
    // third message.
    EXPECT_EQ(Await(*ben, {30, 31}, 2), Bytes{52});
    const ZqAuctionFeed::CartEntry later{away.regist, 2000};
    ben->Session.Send(ZqAuctionFeed::BuildBuy(5, 0, 0, page.Ver, AnyStore, {&later, 1}, false, false));
    EXPECT_EQ(Answer<Purchase>(*ben, 3).List[0].Ret, 0);
    // Taken from the server itself: only the second sale happened without its seller, so the
    // counter stands at 1.
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Auction.SoldAway; }), 1);

    // The new client has received nothing yet, so the waits below use the default count of 1
    // again.
    ada = std::make_unique<HeadlessClient>(server);
    ada->EnterWorld("ada", "pw", "Ada");
    const auto report = Answer<unmannedtrader_sell_wait_item_inform>(*ada);
    ASSERT_EQ(report.count, 1u);
    EXPECT_EQ(report.total, 2000u);
    EXPECT_EQ(report.tax, 100u);
    // The price of 2000 less 5% is 1900, which brings her from 10947 to 12847.
    EXPECT_EQ(report.rizazi, sold.rizazi + 1900);
    const Bytes deleted = Await(*ada, {7, 23});
    // The serial follows the first byte of the body, so that byte is skipped before the 16-bit
    // read.
    EXPECT_EQ(ByteReader(ByteView(deleted).subspan(1)).U16(), report.List[0].serial) << "the sold item leaves the bag";
    EXPECT_EQ(server.Command("/auction show"), "none");
}

// Two equal listings expire together and part ways: one is offered again at a new price, the other
// returns to the bag. Fees are whole numbers with the fraction dropped, so 1500 and 1200 both cost
// 1.
TEST_F(Auction, AnExpiredListingIsToldAndListedAgainOrTakenBackAndAPriceChangePaysItsFee) {
    const uint16_t stack = Give(*ada, "17.0", 20);
    const Registered kept = List(stack, 5, 1000);
    const Registered back = List(stack, 5, 1000, 2);
    ada->Session.Send(ZqAuctionFeed::BuildReprice(AnyStore, kept.sepaSerial, 1500, kept.regist, 10));
    const auto repriced = Answer<_a_trade_adjust_price_result_zocl>(*ada);
    EXPECT_EQ(repriced.ret, 0);
    EXPECT_EQ(repriced.tax, 1u);
    EXPECT_EQ(server.Command("/auction expire Ada"), "expired 2");
    // Both expiry notices must be in before the seller answers them, one for each listing.
    Await(*ada, {30, 27}, 2);
    // One request carries both decisions: Regist true puts the item on sale again at the given
    // price, false takes it back. The answer keeps this order, so List[0] belongs to the first
    // row.
    const ZqAuctionFeed::ReRegistRow rows[] = {{.Regist = true,
                                                .Serial = kept.sepaSerial,
                                                .Amount = 5,
                                                .Table = ServerItemTable::Ore,
                                                .Price = 1200,
                                                .RegistSerial = kept.regist},
                                               {.Regist = false,
                                                .Serial = back.sepaSerial,
                                                .Amount = 5,
                                                .Table = ServerItemTable::Ore,
                                                .Price = 1000,
                                                .RegistSerial = back.regist}};
    ada->Session.Send(ZqAuctionFeed::BuildReRegist(10, rows));
    const auto again = Answer<_unmannedtrader_re_regist_result_zocl>(*ada);
    ASSERT_EQ(again.count, 2u);
    EXPECT_TRUE(again.List[0].Regist && again.List[0].Ret == 0);
    EXPECT_EQ(again.List[0].Tax, 1u);
    EXPECT_FALSE(again.List[1].Regist);
    // Four fees of 1 have been paid: two listings, the price change and the renewed listing.
    // Taking an item back costs nothing, which leaves 9996.
    EXPECT_EQ(again.rizazi, 10000u - 1 - 1 - 1 - 1);
    const std::string lots = server.Command("/auction show");
    EXPECT_NE(lots.find("price 1200 state 0"), std::string::npos) << lots;
    EXPECT_EQ(std::ranges::count_if(SplitLines(lots), [](std::string_view line) { return line.starts_with("lot "); }),
              1)
        << "the one taken back is gone: " << lots;

    // The listing number from the first offer still identifies the lot after the price change, the
    // expiry and the renewal.
    ada->Session.Send(ZqAuctionFeed::BuildCancel(AnyStore, kept.sepaSerial, kept.regist));
    EXPECT_EQ(Answer<_a_trade_clear_item_result_zocl>(*ada).ret, 0);
    EXPECT_EQ(server.Command("/auction show"), "none");
}

// The price of 50 is in credits, and fee and tax are reckoned as if each credit were 1000 in race
// money: 50,000 gives a fee of 50 and a tax of 2500. The seller pays both when listing, so nothing
// is deducted at the sale.
TEST_F(Auction, AListingInCreditsPaysItsFeeAndTaxInRaceMoneyAndIsBoughtAloneWithCredits) {
    const uint16_t stack = Give(*ada, "17.0", 20);
    ada->Session.Send(ZqAuctionFeed::BuildRegist(AnyStore, stack, 5, ServerItemTable::Ore, 0, 50, 10, false, true));
    const Registered listed = Answer<Registered>(*ada);
    EXPECT_EQ(listed.tax, 50u + 2500u) << "a tenth of a percent of 50,000 and the sale tax of 5%";
    const auto ids = Answer<market_coin_ids>(*ada);
    EXPECT_EQ(std::vector(ids.ids.begin(), ids.ids.begin() + ids.count), std::vector<uint32_t>{listed.regist});
    const Registered plain = List(stack, 5, 100, 2);

    // Mixes a listing in credits with one in race money. The whole cart is refused with a single
    // byte, and both listings remain on sale.
    const ZqAuctionFeed::CartEntry both[] = {{listed.regist, 50}, {plain.regist, 100}};
    ben->Session.Send(ZqAuctionFeed::BuildBuy(5, 0, 0, 0, AnyStore, both, false, true));
    EXPECT_EQ(Await(*ben, {30, 31}), Bytes{70}) << "a listing in credits is bought on its own";
    const ZqAuctionFeed::CartEntry coin{listed.regist, 50};
    EXPECT_EQ(server.Command("/auction credits Ben 20"), "credits 20");
    ben->Session.Send(ZqAuctionFeed::BuildBuy(5, 0, 0, 0, AnyStore, {&coin, 1}, false, true));
    // With 20 credits against a price of 50 the refusal arrives twice, in the credits' own message
    // and in the purchase result. The latter is Ben's second of that op, after the refused cart.
    EXPECT_EQ(Answer<market_coin_buy>(*ben).Ret, 71) << "Ben has too few credits";
    EXPECT_EQ(Answer<Purchase>(*ben, 2).List[0].Ret, 71);

    // The command sets the balance and does not add to it: the reply is 80 although Ben held 20.
    // Paying 50 then leaves the 30 checked below.
    EXPECT_EQ(server.Command("/auction credits Ben 80"), "credits 80");
    ben->Session.Send(ZqAuctionFeed::BuildBuy(5, 0, 0, 0, AnyStore, {&coin, 1}, false, true));
    const auto paid = Answer<market_coin_buy>(*ben, 2);
    EXPECT_EQ(paid.Ret, 0);
    EXPECT_EQ(paid.Balance, 30);
    const Purchase bought = Answer<Purchase>(*ben, 3);
    EXPECT_EQ(bought.pay, 0u) << "no race money changes hands";
    EXPECT_EQ(bought.rizazi, 10000u);
    EXPECT_EQ(Answer<a_trade_sell_inform>(*ada).sell, 0u);
    // Without an amount the command only reads the balance. Ada has the full 50 on top of her
    // starting credits, as the tax was taken in race money.
    EXPECT_EQ(server.Command("/auction credits Ada"), Format("credits {0}", CreditsFeature::Start + 50));
}

/// Potions are found in the potions' division (7) and nowhere else; among the supplies (division 2) a shield under
/// its class Shields (0) and a cloak under Cloaks (1), each there alone. A lapse asked of the console shortens the
/// listings on sale only at the seller's next entry: they stand until then, and run out a few seconds after it.
TEST_F(Auction, PotionsAreFoundUnderPotionsAndALapseEndsListingsOnlyAfterTheSellersNextEntry) {
    const uint16_t stack = Give(*ada, "13.0", 10);
    const Registered listed = List(stack, 5, 150);
    const Registered shield = List(Give(*ada, "5.0", 1), 1, 900, 2);
    const Registered cloak = List(Give(*ada, "7.0", 1), 1, 800, 3);
    int answers = 0;
    // Returns the listing numbers found in one class of a division, in page order. The shared
    // counter rises before each wait, so every call reads its own answer and not that of the
    // search before.
    const auto search = [&](uint8_t division, uint8_t cls) {
        ben->Session.Send(ZqAuctionFeed::BuildSearch(AnyStore, division, cls, 0, 0, 0, 0, false, AuctionCurrency::All));
        const AuctionPage page = ZqAuctionFeed::ParseSearch(Await(*ben, {30, 33}, ++answers)).value();
        std::vector<uint32_t> found;
        for (const AuctionListing& item : page.Items)
            found.push_back(item.Regist);
        return found;
    };
    EXPECT_EQ(search(7, 0), std::vector<uint32_t>{listed.regist}) << "the potions' division holds the potions alone";
    EXPECT_EQ(search(2, 0), std::vector<uint32_t>{shield.regist}) << "Shields";
    EXPECT_EQ(search(2, 1), std::vector<uint32_t>{cloak.regist}) << "Cloaks";
    EXPECT_EQ(search(2, 2), std::vector<uint32_t>{}) << "Other";

    EXPECT_NE(server.Command("/auction lapse Ada 1").find("1 s after the next entry"), std::string::npos);
    EXPECT_NE(server.Command("/auction show").find("state 0"), std::string::npos) << "nothing ends before the entry";
    ada.reset();
    ada = std::make_unique<HeadlessClient>(server);
    ada->EnterWorld("ada", "pw", "Ada");
    // The first entry after the lapse starts the short remaining time, and this wait lasts until
    // the expiry notice reaches her.
    Await(*ada, {30, 27});
    EXPECT_NE(server.Command("/auction show").find("state 1"), std::string::npos) << server.Command("/auction show");
    ada.reset();
    ada = std::make_unique<HeadlessClient>(server);
    ada->EnterWorld("ada", "pw", "Ada");
    // At the following entry the listing has already expired, and the server tells her so by a
    // different message from the one sent at the moment of expiry.
    Await(*ada, {30, 38});
    EXPECT_EQ(server.Command("/auction lapse Ada -1").find("after the next entry"), std::string::npos)
        << "a negative lapse is refused";
}

}  // namespace
}  // namespace zq
