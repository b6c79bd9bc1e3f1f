/*
 * Checks how ZqAuction validates a search, caches result pages and fills the cart. A page is kept
 * only if it answers the key it was asked with, and a change of the currency filter drops the
 * cache. Toggle both adds and removes a listing, and BuyLines then gives registration and price of
 * what the cart holds.
 */
#include <gtest/gtest.h>

#include "Game/Auction/ZqAuction.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

TEST(AuctionSearch, ValidatesTheChoice) {
    uint8_t d = 0, c = 0, s = 0, so = 0;
    // An unchosen field comes in as -1 and goes out as 0.
    EXPECT_TRUE(ZqAuction::RequestOf(7, -1, -1, -1, d, c, s, so));
    EXPECT_TRUE(d == 7 && c == 0 && s == 0 && so == 0);
    EXPECT_FALSE(ZqAuction::RequestOf(9, -1, 0, 0, d, c, s, so));
    EXPECT_FALSE(ZqAuction::RequestOf(2, 1, 5, 3, d, c, s, so));
    EXPECT_TRUE(ZqAuction::RequestOf(6, 6, 0, 0, d, c, s, so));
    EXPECT_EQ(ZqAuction::SubClasses(4, 2).size(), 16u);
    EXPECT_EQ(ZqAuction::SubClasses(0, 3)[4].Label, "51-55");
    EXPECT_EQ(ZqAuction::ColumnText(ZqAuction::ColumnMode(4)), 899);
}

TEST(AuctionSearch, CachesPagesOfTheirOwnKey) {
    ZqAuction auction;
    const ZqAuction::Key key = {1, 2, 3, 0, 0};
    // Even without a page the search counts as shown, while ShownPage stays null.
    EXPECT_EQ(auction.OnSearch(nullptr, key, 10), nullptr);
    EXPECT_TRUE(auction.Shown);
    EXPECT_EQ(auction.ShownPage(), nullptr);
    // Division 4 does not match the key's 1, so this page is turned away.
    const AuctionPage other{.Division = 4, .Class = 2, .SubClass = 3};
    EXPECT_EQ(auction.OnSearch(&other, key, 11), nullptr);
    const AuctionPage page{.Division = 1, .Class = 2, .SubClass = 3, .Ver = 9};
    ASSERT_NE(auction.OnSearch(&page, key, 12), nullptr);
    EXPECT_EQ(auction.VersionOf(key), 9u);
    // Setting the filter already in force reports no change and keeps the pages.
    EXPECT_FALSE(auction.SetFilter(AuctionCurrency::All));
    EXPECT_EQ(auction.Cache.size(), 1u);
    EXPECT_TRUE(auction.SetFilter(AuctionCurrency::Credits));
    EXPECT_TRUE(auction.Cache.empty());
}

// The cart's refusals and a purchase of what it holds.
TEST(AuctionSearch, AdmitsListingsToTheCart) {
    ZqAuction auction;
    // Whether a listing is paid in coin depends on this list of registration numbers, not on the
    // listing itself.
    auction.OnCoinIds(std::vector<uint32_t>{50});
    using C = ZqAuction::CartCheck;
    const AuctionListing race{.Regist = 1, .Price = 100};
    const AuctionListing coin{.Regist = 50, .Price = 7};
    EXPECT_EQ(auction.Toggle(&coin, 0, 0, 0, 5, 0, 9, -1), C::Added);  // balance not known yet: admitted
    EXPECT_EQ(auction.Toggle(&race, 0, 0, 0, 5, 1000, 9, -1), C::CoinAlone);
    EXPECT_EQ(auction.BuyLines(), (std::vector<std::pair<uint32_t, uint32_t>>{{50, 7}}));
    EXPECT_EQ(auction.Toggle(&coin, 0, 0, 0, 5, 0, 9, -1), C::Removed);
    // The cart is empty again, so only the price of 100 against a balance of 99 stands in the way.
    EXPECT_EQ(auction.Toggle(&race, 0, 0, 0, 5, 99, 9, -1), C::NoMoney);
    const AuctionListing mine{.Regist = 2, .Owner = 9};
    EXPECT_EQ(auction.Toggle(&mine, 0, 0, 0, 5, 1000, 9, -1), C::Own);
    for (uint32_t n = 0; n < 3; ++n) {
        const AuctionListing l{.Regist = 10 + n, .Price = 1};
        EXPECT_EQ(auction.Toggle(&l, 0, 0, 0, 3, 1000, 9, -1), C::Added);
    }
    // The balance of 1000 would cover a fourth listing, but the three in the cart already take the
    // three free places. The refusal leaves the cart as it was, so the total stays 3.
    const AuctionListing fourth{.Regist = 20, .Price = 1};
    EXPECT_EQ(auction.Toggle(&fourth, 0, 0, 0, 3, 1000, 9, -1), C::NoSpace);
    EXPECT_EQ(ZqAuction::CartCheckText(C::NoSpace), 347);
    EXPECT_EQ(auction.CartTotal(), 3u);
    EXPECT_EQ(auction.BuyLines().size(), 3u);
}

}  // namespace
}  // namespace zq
