/*
 * Checks the seller's side of ZqAuction: which items may be listed, how the lists change, and what
 * fees and credit sales come to. OnRegistInform fills Own, OnExpired takes entries out of it and
 * starts re-register mode, and OnReRegistered ends that mode. OnCoinIds marks registrations as
 * coin sales by number, so CoinSale depends on both lists.
 */
#include <gtest/gtest.h>

#include "Game/Auction/ZqAuction.h"
#include "Game/Items/InvItem.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

using Inform = std::tuple<uint16_t, uint32_t, uint32_t, uint32_t, uint32_t>;
using Ran = std::tuple<uint16_t, uint32_t, uint32_t>;

TEST(Auction, ChecksWhatMayBeListed) {
    const GameData data;
    // The "tr" field decides whether an item may be traded: index 1 may be, index 2 may not.
    data.WriteItems({{ClientItemTable::Weapon, R"([{"i": 1, "tr": 1}, {"i": 2, "tr": 0}])"}});
    ZqAuction auction;
    const InvItem sword{.Table = ServerItemTable{6}, .Index = 1, .Serial = 40};
    const InvItem bound{.Table = ServerItemTable{6}, .Index = 2, .Serial = 41};
    // Same tradeable weapon as the first, but its storage is not the bag.
    const InvItem worn{.Storage = 1, .Table = ServerItemTable{6}, .Index = 1, .Serial = 42};
    using C = ZqAuction::RegCheck;
    EXPECT_EQ(auction.CheckRegister(&sword), C::Ok);
    EXPECT_EQ(auction.CheckRegister(&bound), C::Untradeable);
    EXPECT_EQ(auction.CheckRegister(&worn), C::NotBag);
    EXPECT_EQ(auction.CheckRegister(nullptr), C::Ignore);
    // Each tuple begins with the item serial, the registration number and the price. Five entries
    // fill an ordinary seller's list; the specialist flag raises that limit.
    std::vector<Inform> five;
    for (uint16_t n = 0; n < 5; ++n)
        five.emplace_back(n, 100 + n, 10, 0, 0);
    auction.OnRegistInform(five);
    EXPECT_EQ(auction.CheckRegister(&sword), C::Full);
    auction.Specialist = true;
    EXPECT_EQ(auction.CheckRegister(&sword), C::Ok);
    // Serial 3 is among the five listed above, so it is refused even though there is room.
    EXPECT_EQ(auction.CheckRegister(&*std::make_unique<InvItem>(InvItem{.Serial = 3})), C::Already);
    EXPECT_EQ(ZqAuction::RegCheckText(C::Untradeable), 1897);
    EXPECT_TRUE(ZqAuction::Listable(29));
    EXPECT_FALSE(ZqAuction::Listable(30));
}

TEST(Auction, KeepsItsListsWithinTen) {
    ZqAuction auction;
    std::vector<Inform> twelve;
    for (uint16_t n = 0; n < 12; ++n)
        twelve.emplace_back(n, 100 + n, 10, 0, 0);
    auction.OnRegistInform(twelve);
    EXPECT_EQ(auction.Own.size(), 10u);
    int changes = 0;
    const Subscription watch = auction.Changed.Connect([&] { ++changes; });
    // Item 0 is listed under registration 100, not 77, so nothing is removed, but Changed is still
    // raised.
    EXPECT_EQ(auction.RemoveOwn(0, 77), nullptr);
    EXPECT_EQ(changes, 1);

    // Both entries leave Own, which goes from 10 to 8.
    auction.OnExpired(std::vector<Ran>{{1, 101, 50}, {2, 102, 60}});
    EXPECT_EQ(auction.Own.size(), 8u);
    EXPECT_TRUE(auction.ReRegisterMode());
    auction.Expired[0]->Picked = true;
    EXPECT_EQ(auction.ReRegisterFee(), 0u);
    // A refused entry does not return to Own. The answer ends re-register mode although it names
    // just one of the two expired entries.
    const std::vector<_unmannedtrader_re_regist_result_zocl___list> refused = {
        {.Ret = 3, .Regist = 1, .Serial = 1, .Regist2 = 101}};
    auction.OnReRegistered(refused);
    EXPECT_EQ(auction.Own.size(), 8u);
    EXPECT_FALSE(auction.ReRegisterMode());
}

TEST(Auction, CostsFeesAndCreditSales) {
    // The fee is rounded down, so a price of 999 costs nothing and 1000 costs 1.
    EXPECT_EQ(ZqAuction::Fee(999, 1), 0u);
    EXPECT_EQ(ZqAuction::Fee(1000, 1), 1u);
    EXPECT_EQ(ZqAuction::CoinCost(3, 1000, 80), (ZqAuction::CoinCosts{3000, 3, 1500}));
    // The plain product would overflow 64 bits; the gross stops at MaxPrice instead of wrapping
    // round.
    EXPECT_EQ(ZqAuction::CoinCost(UINT64_MAX, 1000, 0).Gross, ZqAuction::MaxPrice);

    ZqAuction auction;
    // Coin sales need options to have arrived and a rate above zero; the flags alone are not
    // enough.
    EXPECT_FALSE(auction.CoinAllowed());
    auction.Options = market_options{.Ver = 1, .Flags = 3, .CoinRizazi = 0, .CoinMaxPrice = 9};
    EXPECT_FALSE(auction.CoinAllowed());
    auction.Options->CoinRizazi = 1000;
    EXPECT_TRUE(auction.CoinAllowed() && auction.RemoteAllowed());

    auction.OnRegistInform(std::vector<Inform>{{5, 200, 7, 0, 0}});
    // Registration 200 belongs to the listing of item 5, priced 7. Nothing in Own carries 300, so
    // it counts as an orphan.
    auction.OnCoinIds(std::vector<uint32_t>{200, 300});
    uint32_t credits = 0;
    EXPECT_TRUE(auction.CoinSale(5, 0, 0, credits));
    EXPECT_EQ(credits, 7u);
    EXPECT_EQ(auction.OrphanCoinIds(), 1);
    // Item 9 is in no own listing, yet with both middle arguments at zero it still counts as a
    // coin sale. A 5 in the first of them makes it an ordinary one.
    EXPECT_TRUE(auction.CoinSale(9, 0, 0, credits));
    EXPECT_FALSE(auction.CoinSale(9, 5, 0, credits));
    EXPECT_EQ(ZqAuction::ResultText(31), 2737);
    // Codes 31 and 100 share one text, while code 0 has none and gives 0.
    EXPECT_EQ(ZqAuction::ResultText(100), 2737);
    EXPECT_EQ(ZqAuction::ResultText(0), 0);
    EXPECT_EQ(ZqAuction::ResultText(3), 2861);
    EXPECT_EQ(ZqAuction::BuyReasonText(7), -1);
}

}  // namespace
}  // namespace zq
