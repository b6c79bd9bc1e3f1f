#pragma once

#include <optional>
#include <span>

#include "Base/Bytes.h"
#include "Net/Connection/RecvRule.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Net/Feeds/Services/AuctionListings.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/MarketRecords.h"

/// The wire side of the auction house, with its extension for listings priced in credits.
namespace zq::ZqAuctionFeed {

constexpr size_t PageRows = 10;
constexpr size_t CartMax = 10;

// Bits of the requests' flag word
constexpr uint32_t FlagNpcLink = 1;  ///< Opened through an NPC link, not at the NPC.
constexpr uint32_t FlagCoin = 2;     ///< Listing or buying: priced in credits.
constexpr uint32_t FlagOnlyRace = 2;
constexpr uint32_t FlagOnlyCoin = 4;

// Result codes of the credit extension
constexpr uint8_t ErrCoinAlone = 70;  ///< A listing in credits must be bought on its own.
constexpr uint8_t ErrNoCredits = 71;
constexpr uint8_t ErrCoinOff = 72;
constexpr uint8_t ErrCoinDb = 73;  ///< The credit service is unavailable.
constexpr uint8_t ErrCoinPrice = 74;
constexpr uint8_t ErrCoinOwnAccount = 75;

struct CartEntry {
    uint32_t Regist = 0;
    uint32_t Price = 0;
};

/// The player's decision on one expired listing.
struct ReRegistRow {
    bool Regist = false;  ///< List it again.
    uint16_t Serial = 0;
    uint8_t Amount = 0;
    ServerItemTable Table{};
    uint16_t Index = 0;
    uint32_t Price = 0;
    uint32_t RegistSerial = 0;
};

RecvRuleList Rules();

Bytes BuildRegist(uint8_t store, uint16_t serial, uint8_t amount, ServerItemTable table, uint16_t index, uint32_t price,
                  uint8_t tax, bool npcLink, bool coin);
Bytes BuildReprice(uint8_t store, uint16_t serial, uint32_t price, uint32_t regist, uint8_t tax);
Bytes BuildCancel(uint8_t store, uint16_t serial, uint32_t regist);
Bytes BuildTaxRate();
/// `ver` is the list version of the previous answer, 0 at first.
Bytes BuildSearch(uint8_t store, uint8_t div, uint8_t cls, uint8_t sub, uint8_t sort, uint32_t ver, uint8_t page,
                  bool npcLink, AuctionCurrency filter);
/// Entries after the tenth are not sent, here and in `BuildReRegist`.
Bytes BuildBuy(uint8_t div, uint8_t cls, uint8_t sub, uint32_t ver, uint8_t store, std::span<const CartEntry> cart,
               bool npcLink, bool coin);
Bytes BuildReRegist(uint8_t tax, std::span<const ReRegistRow> rows);
uint32_t SearchFlags(bool npcLink, AuctionCurrency filter);

// The answers, each read from its record (`MarketRecords.h`); nothing for a body that does not fit.

/// A page of search results (30,33).
std::optional<AuctionPage> ParseSearch(ByteView body);
/// A listing of the player's sold (30,9).
inline std::optional<a_trade_sell_inform> ParseSellInform(ByteView body) {
    return ZqMessages::TryRead<a_trade_sell_inform>(body);
}
/// The answer to a new price (30,10).
inline std::optional<_a_trade_adjust_price_result_zocl> ParseReprice(ByteView body) {
    return ZqMessages::TryRead<_a_trade_adjust_price_result_zocl>(body);
}
/// The answer to a listing taken back (30,12).
inline std::optional<_a_trade_clear_item_result_zocl> ParseCancel(ByteView body) {
    return ZqMessages::TryRead<_a_trade_clear_item_result_zocl>(body);
}
/// The sale tax and who sets it (30,24).
inline std::optional<_atrade_taxrate_result_zocl> ParseTaxRate(ByteView body) {
    return ZqMessages::TryRead<_atrade_taxrate_result_zocl>(body);
}
/// The player's listings at the world entry (30,25).
inline std::optional<_unmannedtrader_Regist_item_inform_zocl> ParseRegistInform(ByteView body) {
    return ZqMessages::TryRead<_unmannedtrader_Regist_item_inform_zocl>(body);
}
/// What was sold while the player was away (30,26).
inline std::optional<unmannedtrader_sell_wait_item_inform> ParseSellWait(ByteView body) {
    return ZqMessages::TryRead<unmannedtrader_sell_wait_item_inform>(body);
}
/// A listing whose time ran out (30,27).
inline std::optional<_unmannedtrader_close_item_inform_zocl> ParseClose(ByteView body) {
    return ZqMessages::TryRead<_unmannedtrader_close_item_inform_zocl>(body);
}
/// A listing taken (30,28).
inline std::optional<_unmannedtrader_regist_item_success_result_zocl> ParseRegistOk(ByteView body) {
    return ZqMessages::TryRead<_unmannedtrader_regist_item_success_result_zocl>(body);
}
/// A listing refused (30,29).
inline std::optional<unmannedtrader_regist_item_error_result> ParseRegistError(ByteView body) {
    return ZqMessages::TryRead<unmannedtrader_regist_item_error_result>(body);
}
/// The answer to a purchase (30,31).
inline std::optional<_unmannedtrader_buy_item_result_zocl> ParseBuy(ByteView body) {
    return ZqMessages::TryRead<_unmannedtrader_buy_item_result_zocl>(body);
}
/// The answer to expired listings put up again (30,37).
inline std::optional<_unmannedtrader_re_regist_result_zocl> ParseReRegist(ByteView body) {
    return ZqMessages::TryRead<_unmannedtrader_re_regist_result_zocl>(body);
}
/// A listing whose time ran out while it may still be put up again (30,38).
inline std::optional<_unmannedtrader_continue_item_inform_zocl> ParseContinue(ByteView body) {
    return ZqMessages::TryRead<_unmannedtrader_continue_item_inform_zocl>(body);
}
/// The credit market's options (90,26).
inline std::optional<market_options> ParseOptions(ByteView body) {
    return ZqMessages::TryRead<market_options>(body);
}
/// The listings priced in credits (90,27).
inline std::optional<market_coin_ids> ParseCoinIds(ByteView body) {
    return ZqMessages::TryRead<market_coin_ids>(body);
}
/// The answer to a purchase in credits (90,28).
inline std::optional<market_coin_buy> ParseCoinBuy(ByteView body) {
    return ZqMessages::TryRead<market_coin_buy>(body);
}

}  // namespace zq::ZqAuctionFeed
