#pragma once

#include <optional>
#include <span>

#include "Base/Bytes.h"
#include "Net/Connection/RecvRule.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Net/Feeds/Services/AuctionListings.h"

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

/// A page of search results from its record, or nothing for a body that does not fit. The answers about listings
/// are read through their records (`MarketRecords.h`) where they are handled.
std::optional<AuctionPage> ReadSearch(ByteView body);

}  // namespace zq::ZqAuctionFeed
