/*
 * Builds the auction requests that the client sends. Each builder fills the request's record from
 * plain arguments and passes it to ZqWire::Build, except for the tax rate, which is asked for by
 * opcode alone. Listing and buying share one way of making the flag word and searching has
 * another, because the same bit differs in meaning between them. Requests with a list are cut to
 * ten entries before anything is counted or copied.
 */
#include "Protocol/Records/AuctionRequests.h"

#include "Net/Feeds/Common/FeedRecords.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqAuctionFeed {
namespace {

// For listing and buying only. Bit 2 means priced in credits here, while in a search it means race
// currency only, so this must not be swapped with SearchFlags. With both arguments true the result
// is 1 | 2 = 3.
uint32_t TradeFlags(bool npcLink, bool coin) {
    return (npcLink ? FlagNpcLink : 0) | (coin ? FlagCoin : 0);
}

uint8_t TableCode(ServerItemTable table) {
    return static_cast<uint8_t>(table);
}

}  // namespace

// All adds no currency bit, so an unfiltered search sends 0 or 1. Through an NPC link, Race gives
// 1 | 2 = 3 and Credits gives 1 | 4 = 5.
uint32_t SearchFlags(bool npcLink, AuctionCurrency filter) {
    uint32_t flags = npcLink ? FlagNpcLink : 0;
    if (filter == AuctionCurrency::Race) flags |= FlagOnlyRace;
    if (filter == AuctionCurrency::Credits) flags |= FlagOnlyCoin;
    return flags;
}

Bytes BuildRegist(uint8_t store, uint16_t serial, uint8_t amount, ServerItemTable table, uint16_t index, uint32_t price,
                  uint8_t tax, bool npcLink, bool coin) {
    // Designated initialisers must follow the order of the record's members, so a member moved
    // there has to move here too.
    return ZqWire::Build(_a_trade_reg_item_request_clzo{.byStoreIndex = store,
                                                        .wItemSerial = serial,
                                                        .byAmount = amount,
                                                        .byTableCode = TableCode(table),
                                                        .wItemIndex = index,
                                                        .dwPrice = price,
                                                        .byTaxRate = tax,
                                                        .dwFlags = TradeFlags(npcLink, coin)});
}

// The listing is named both by the item's serial in the bag and by its registration serial, and
// the two are not interchangeable.
Bytes BuildReprice(uint8_t store, uint16_t serial, uint32_t price, uint32_t regist, uint8_t tax) {
    return ZqWire::Build(_a_trade_adjust_price_request_clzo{
        .byStoreIndex = store, .wItemSerial = serial, .dwNewPrice = price, .dwRegistSerial = regist, .byTaxRate = tax});
}

Bytes BuildCancel(uint8_t store, uint16_t serial, uint32_t regist) {
    return ZqWire::Build(
        _a_trade_clear_item_request_clzo{.byStoreIndex = store, .wItemSerial = serial, .dwRegistSerial = regist});
}

Bytes BuildTaxRate() {
    return ZqWire::Build(Op::atrade_tax_rate);
}

// The caller keeps ver and page between calls: ver comes from the Ver of the last page received,
// which ParseSearch delivers.
Bytes BuildSearch(uint8_t store, uint8_t div, uint8_t cls, uint8_t sub, uint8_t sort, uint32_t ver, uint8_t page,
                  bool npcLink, AuctionCurrency filter) {
    return ZqWire::Build(_unmannedtrader_search_list_request_clzo{.byStoreIndex = store,
                                                                  .byDivision = div,
                                                                  .byClass = cls,
                                                                  .bySubClass = sub,
                                                                  .bySortType = sort,
                                                                  .dwVer = ver,
                                                                  .byPageIndex = page,
                                                                  .dwFlags = SearchFlags(npcLink, filter)});
}

Bytes BuildBuy(uint8_t div, uint8_t cls, uint8_t sub, uint32_t ver, uint8_t store, std::span<const CartEntry> cart,
               bool npcLink, bool coin) {
    // The cut comes before byNum is taken, so the count and the copied entries agree: a cart of 12
    // gives byNum 10 and fills List[0] to List[9]. It also keeps the size within a byte.
    cart = AtMost(CartMax, cart);
    _unmannedtrader_buy_item_request_clzo request{.byDivision = div,
                                                  .byClass = cls,
                                                  .bySubClass = sub,
                                                  .dwVer = ver,
                                                  .byStoreIndex = store,
                                                  .byNum = static_cast<uint8_t>(cart.size()),
                                                  .dwFlags = TradeFlags(npcLink, coin)};
    for (size_t at = 0; at < cart.size(); ++at)
        request.List[at] = {.dwRegistSerial = cart[at].Regist, .dwPrice = cart[at].Price};
    return ZqWire::Build(request);
}

Bytes BuildReRegist(uint8_t tax, std::span<const ReRegistRow> rows) {
    rows = AtMost(PageRows, rows);
    _unmannedtrader_re_regist_request_clzo request{.byTaxRate = tax, .byNum = static_cast<uint8_t>(rows.size())};
    for (size_t at = 0; at < rows.size(); ++at) {
        const ReRegistRow& row = rows[at];
        // A row that the player does not want listed again is still sent, with byRegist 0, so the
        // request carries the refusals as well.
        request.List[at] = {.byRegist = static_cast<uint8_t>(row.Regist ? 1 : 0),
                            .wItemSerial = row.Serial,
                            .byAmount = row.Amount,
                            .byTableCode = TableCode(row.Table),
                            .wItemIndex = row.Index,
                            .dwPrice = row.Price,
                            .dwRegistSerial = row.RegistSerial};
    }
    return ZqWire::Build(request);
}

}  // namespace zq::ZqAuctionFeed
