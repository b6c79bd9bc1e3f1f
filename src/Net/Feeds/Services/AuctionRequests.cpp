#include "Net/Feeds/Common/RequestWriter.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"

namespace zq::ZqAuctionFeed {
namespace {

uint32_t TradeFlags(bool npcLink, bool coin) {
    return (npcLink ? FlagNpcLink : 0) | (coin ? FlagCoin : 0);
}

}  // namespace

uint32_t SearchFlags(bool npcLink, AuctionCurrency filter) {
    uint32_t flags = npcLink ? FlagNpcLink : 0;
    if (filter == AuctionCurrency::Race) flags |= FlagOnlyRace;
    if (filter == AuctionCurrency::Credits) flags |= FlagOnlyCoin;
    return flags;
}

Bytes BuildRegist(uint8_t store, uint16_t serial, uint8_t amount, ServerItemTable table, uint16_t index, uint32_t price,
                  uint8_t tax, bool npcLink, bool coin) {
    RequestWriter request({30, 3});
    request.U8(store).U16(serial).U8(amount).Table(table).U16(index).U32(price).U8(tax);
    return request.U32(TradeFlags(npcLink, coin)).Frame();
}

Bytes BuildReprice(uint8_t store, uint16_t serial, uint32_t price, uint32_t regist, uint8_t tax) {
    return RequestWriter({30, 9}).U8(store).U16(serial).U32(price).U32(regist).U8(tax).Frame();
}

Bytes BuildCancel(uint8_t store, uint16_t serial, uint32_t regist) {
    return RequestWriter({30, 11}).U8(store).U16(serial).U32(regist).Frame();
}

Bytes BuildTaxRate() {
    return RequestWriter({30, 23}).Frame();
}

Bytes BuildSearch(uint8_t store, uint8_t div, uint8_t cls, uint8_t sub, uint8_t sort, uint32_t ver, uint8_t page,
                  bool npcLink, AuctionCurrency filter) {
    RequestWriter request({30, 32});
    request.U8(store).U8(div).U8(cls).U8(sub).U8(sort).U32(ver).U8(page);
    return request.U32(SearchFlags(npcLink, filter)).Frame();
}

Bytes BuildBuy(uint8_t div, uint8_t cls, uint8_t sub, uint32_t ver, uint8_t store, std::span<const CartEntry> cart,
               bool npcLink, bool coin) {
    constexpr size_t EntrySize = 8;

    cart = AtMost(CartMax, cart);
    RequestWriter request({30, 30});
    request.U8(div).U8(cls).U8(sub).U32(ver).U8(store).Count(cart.size());
    for (const CartEntry& entry : cart) {
        request.U32(entry.Regist).U32(entry.Price);
    }
    return request.Zeros((CartMax - cart.size()) * EntrySize).U32(TradeFlags(npcLink, coin)).Frame();
}

Bytes BuildReRegist(uint8_t tax, std::span<const ReRegistRow> rows) {
    constexpr size_t RowSize = 15;

    rows = AtMost(PageRows, rows);
    RequestWriter request({30, 34});
    request.U8(tax).Count(rows.size());
    for (const ReRegistRow& row : rows) {
        request.Bool(row.Regist).U16(row.Serial).U8(row.Amount).Table(row.Table).U16(row.Index);
        request.U32(row.Price).U32(row.RegistSerial);
    }
    return request.Zeros((PageRows - rows.size()) * RowSize).Frame();
}

}  // namespace zq::ZqAuctionFeed
