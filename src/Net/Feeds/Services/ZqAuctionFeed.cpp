#include "Net/Feeds/Services/ZqAuctionFeed.h"

#include <algorithm>

#include "Net/Feeds/Common/BodyReader.h"
#include "Protocol/Catalogue/Op.h"

namespace zq::ZqAuctionFeed {
namespace {

constexpr size_t OwnListingSize = 18;
constexpr size_t SalesHead = 13;
constexpr size_t SaleSize = 10;
constexpr size_t PurchaseHead = 10;
constexpr size_t BoughtSize = 18;
constexpr size_t ReRegistHead = 5;
constexpr size_t ReRegistSize = 20;
constexpr size_t ContinueHead = 2;
constexpr size_t ExpiredSize = 10;
constexpr size_t CoinIdsHead = 2;

/// A refusal's code alone, or the lines.
bool IsPurchase(ByteView body) {
    return body.size() == 1 || CountedList<PurchaseHead - 1, PurchaseHead, BoughtSize, CartMax>(body);
}

/// Unlike the other lists, a search page may be padded behind its listings.
bool IsSearchPage(ByteView body) {
    return HoldsList(body, SearchHeader, SearchEntry) && body[SearchHeader - 1] <= PageRows;
}

constexpr RecvRule Table[] = {
    Handles(Op::a_trade_sell_inform),
    Handles(Op::a_trade_adjust_price_result_zocl),
    Handles(Op::a_trade_clear_item_result_zocl),
    Handles(Op::atrade_taxrate_result_zocl),
    Handles(Op::unmannedtrader_Regist_item_inform_zocl),
    Handles(Op::unmannedtrader_sell_wait_item_inform),
    Handles(Op::unmannedtrader_close_item_inform_zocl),
    Handles(Op::unmannedtrader_regist_item_success_result_zocl),
    Handles(Op::unmannedtrader_regist_item_error_result),
    Handles(Op::unmannedtrader_buy_item_result_zocl, IsPurchase),
    Handles(Op::unmannedtrader_search_list_result_zocl, IsSearchPage),
    Handles(Op::unmannedtrader_re_regist_taxrate_update_inform_zocl),
    Handles(Op::unmannedtrader_re_regist_result_zocl),
    Handles(Op::unmannedtrader_continue_item_inform_zocl),
    Handles(Op::unmannedtrader_taxrate_inform_zocl),
    Handles(Op::market_options),
    Handles(Op::market_coin_ids),
    Handles(Op::market_coin_buy),
};

size_t ReadRowCount(BodyReader& in) {
    return std::min<size_t>(in.U8(), PageRows);
}

AuctionOwnListing ReadOwnListing(BodyReader& in) {
    return {.Serial = in.U16(), .Regist = in.U32(), .Price = in.U32(), .LeftSec = in.U32(), .ListIndex = in.U32()};
}

AuctionSalesReport::Sale ReadSale(BodyReader& in) {
    return {.Serial = in.U16(), .Sell = in.U32(), .Tax = in.U32()};
}

AuctionExpired ReadExpired(BodyReader& in) {
    return {.Serial = in.U16(), .Regist = in.U32(), .Price = in.U32()};
}

AuctionBought ReadBought(BodyReader& in) {
    return {.Ret = in.U8(),
            .Price = in.U32(),
            .Serial = in.U16(),
            .Table = in.Table(),
            .Index = in.U16(),
            .Dur = in.U32(),
            .Lv = in.U32()};
}

AuctionListing ReadListing(BodyReader& in) {
    return {.Regist = in.U32(),
            .Table = in.Table(),
            .Index = in.U16(),
            .Dur = in.U32(),
            .Upt = in.U32(),
            .Price = in.U32(),
            .Owner = in.U32(),
            .OwnerName = in.Name(),
            .LeftSec = in.U32()};
}

AuctionReRegistResult ReadReRegistLine(BodyReader& in) {
    return {.Ret = in.U8(),
            .Regist = in.Bool(),
            .Serial = in.U16(),
            .Price = in.U32(),
            .Regist2 = in.U32(),
            .ListIndex = in.U32(),
            .Tax = in.U32()};
}

}  // namespace

RecvRuleList Rules() {
    return Table;
}

AuctionSold ParseSellInform(ByteView body) {
    BodyReader in(body);
    return {.Serial = in.U16(), .Add = in.U32(), .Tax = in.U32(), .Rizazi = in.U32()};
}

AuctionRepriced ParseReprice(ByteView body) {
    BodyReader in(body);
    return {.Ret = in.U8(),
            .TaxRate = in.U8(),
            .Rizazi = in.U32(),
            .Tax = in.U32(),
            .Serial = in.U16(),
            .Price = in.U32(),
            .Regist = in.U32()};
}

AuctionCancelled ParseCancel(ByteView body) {
    BodyReader in(body);
    return {.Ret = in.U8(), .Serial = in.U16(), .Regist = in.U32()};
}

AuctionTaxRate ParseTaxRate(ByteView body) {
    BodyReader in(body);
    return {.Rate = in.U8(), .Back = in.U32(), .Mark = in.U32(), .Guild = in.Name()};
}

AuctionExpired ParseClose(ByteView body) {
    BodyReader in(body);
    in.Skip(1);  // the tax rate
    return ReadExpired(in);
}

AuctionRegistered ParseRegistOk(ByteView body) {
    BodyReader in(body);
    return {.Serial = in.U16(),
            .Price = in.U32(),
            .Regist = in.U32(),
            .ListIndex = in.U32(),
            .Tax = in.U32(),
            .Rizazi = in.U32(),
            .SepaSerial = in.U16(),
            .SepaAmount = in.U8()};
}

AuctionRegistError ParseRegistError(ByteView body) {
    BodyReader in(body);
    return {.Ret = in.U8(), .Serial = in.U16(), .Param = in.U32()};
}

std::vector<AuctionOwnListing> ParseRegistInform(ByteView body) {
    if (body.empty()) return {};
    BodyReader in(body);
    return in.List(ReadRowCount(in), OwnListingSize, ReadOwnListing);
}

AuctionSalesReport ParseSellWait(ByteView body) {
    if (body.size() < SalesHead) return {};
    BodyReader in(body);
    const size_t count = ReadRowCount(in);
    return {.Total = in.U32(), .Tax = in.U32(), .Rizazi = in.U32(), .Items = in.List(count, SaleSize, ReadSale)};
}

AuctionReRegistered ParseReRegist(ByteView body) {
    if (body.size() < ReRegistHead) return {};
    BodyReader in(body);
    return {.Rizazi = in.U32(), .Items = in.List(ReadRowCount(in), ReRegistSize, ReadReRegistLine)};
}

std::vector<AuctionExpired> ParseContinue(ByteView body) {
    if (body.size() < ContinueHead) return {};
    BodyReader in(body);
    in.Skip(1);  // the tax rate
    return in.List(ReadRowCount(in), ExpiredSize, ReadExpired);
}

std::optional<AuctionPurchase> ParseBuy(ByteView body) {
    BodyReader in(body);
    if (body.size() == 1) return AuctionPurchase{.Ret = in.U8()};
    if (body.size() < PurchaseHead) return std::nullopt;
    return AuctionPurchase{.Ret = in.U8(),
                           .Pay = in.U32(),
                           .Rizazi = in.U32(),
                           .Items = in.List(ReadRowCount(in), BoughtSize, ReadBought)};
}

std::optional<AuctionPage> ParseSearch(ByteView body) {
    if (!IsSearchPage(body)) return std::nullopt;
    BodyReader in(body);
    AuctionPage page{.Ret = in.U8(),
                     .ListIndex = in.U32(),
                     .Division = in.U8(),
                     .Class = in.U8(),
                     .SubClass = in.U8(),
                     .Sort = in.U8()};
    page.Ver = in.U32();
    page.Page = in.U8();
    page.MaxPage = in.U32();
    page.Items = in.List(in.U8(), SearchEntry, ReadListing);
    return page;
}

std::optional<AuctionOptions> ParseOptions(ByteView body) {
    if (body.size() < OptionsSize) return std::nullopt;
    BodyReader in(body);
    return AuctionOptions{.Ver = in.U8(), .Flags = in.U8(), .CoinRizazi = in.U32(), .CoinMaxPrice = in.U32()};
}

std::optional<std::vector<uint32_t>> ParseCoinIds(ByteView body) {
    if (!HoldsList(body, CoinIdsHead, sizeof(uint32_t))) return std::nullopt;
    BodyReader in(body);
    in.Skip(1);  // the version
    const size_t count = in.U8();
    if (count > CoinIdsMax) return std::nullopt;
    return in.Numbers<uint32_t>(count);
}

std::optional<AuctionCoinBuy> ParseCoinBuy(ByteView body) {
    if (body.size() < CoinBuySize) return std::nullopt;
    BodyReader in(body);
    return AuctionCoinBuy{.Ver = in.U8(), .Ret = in.U8(), .Regist = in.U32(), .Price = in.U32(), .Balance = in.I32()};
}

}  // namespace zq::ZqAuctionFeed
