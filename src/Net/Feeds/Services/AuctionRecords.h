#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Net/Feeds/Common/ItemCodes.h"

// Throughout, `Serial` is an item's serial in the bag, `Regist` a listing's registration serial,
// `Rizazi` the race currency that the player holds afterwards, and `Ret` 0 means done.
namespace zq {

/// The currency filter of a search.
enum class AuctionCurrency : uint8_t { All, Race, Credits };

/// One listing of a search page.
struct AuctionListing {
    uint32_t Regist = 0;
    ServerItemTable Table{};
    uint16_t Index = 0;
    uint32_t Dur = 0;
    uint32_t Upt = 0;
    uint32_t Price = 0;
    uint32_t Owner = 0;
    std::string OwnerName;
    uint32_t LeftSec = 0;

    bool operator==(const AuctionListing&) const = default;
};

/// One page of search results, with the search key that the server echoes.
struct AuctionPage {
    uint8_t Ret = 0;
    uint32_t ListIndex = 0;
    uint8_t Division = 0;
    uint8_t Class = 0;
    uint8_t SubClass = 0;
    uint8_t Sort = 0;
    uint8_t Page = 0;
    uint32_t Ver = 0;  ///< The version of the server's list, which a purchase echoes.
    uint32_t MaxPage = 0;
    std::vector<AuctionListing> Items;
};

/// One line of a purchase.
struct AuctionBought {
    uint8_t Ret = 0;
    uint32_t Price = 0;
    uint16_t Serial = 0;
    ServerItemTable Table{};
    uint16_t Index = 0;
    uint32_t Dur = 0;
    uint32_t Lv = 0;
};

/// The answer to a purchase; a refusal carries `Ret` alone.
struct AuctionPurchase {
    uint8_t Ret = 0;
    uint32_t Pay = 0;
    uint32_t Rizazi = 0;
    std::vector<AuctionBought> Items;
};

/// One line of the answer to putting expired listings up again.
struct AuctionReRegistResult {
    uint8_t Ret = 0;
    bool Regist = false;  ///< The player's choice to list it again, echoed.
    uint16_t Serial = 0;
    uint32_t Price = 0;
    uint32_t Regist2 = 0;  ///< The new registration serial.
    uint32_t ListIndex = 0;
    uint32_t Tax = 0;
};

struct AuctionReRegistered {
    uint32_t Rizazi = 0;
    std::vector<AuctionReRegistResult> Items;
};

/// An own listing was sold just now.
struct AuctionSold {
    uint16_t Serial = 0;
    uint32_t Add = 0;
    uint32_t Tax = 0;
    uint32_t Rizazi = 0;
};

/// The report of the own listings that were sold while the player was away.
struct AuctionSalesReport {
    struct Sale {
        uint16_t Serial = 0;
        uint32_t Sell = 0;
        uint32_t Tax = 0;
    };

    uint32_t Total = 0;
    uint32_t Tax = 0;
    uint32_t Rizazi = 0;
    std::vector<Sale> Items;
};

struct AuctionRepriced {
    uint8_t Ret = 0;
    uint8_t TaxRate = 0;
    uint32_t Rizazi = 0;
    uint32_t Tax = 0;
    uint16_t Serial = 0;
    uint32_t Price = 0;
    uint32_t Regist = 0;
};

struct AuctionCancelled {
    uint8_t Ret = 0;
    uint16_t Serial = 0;
    uint32_t Regist = 0;
};

/// The tax in percent, with the emblem and name of the guild that sets it.
struct AuctionTaxRate {
    uint8_t Rate = 0;
    uint32_t Back = 0;
    uint32_t Mark = 0;
    std::string Guild;
};

/// An own listing that is on sale.
struct AuctionOwnListing {
    uint16_t Serial = 0;
    uint32_t Regist = 0;
    uint32_t Price = 0;
    uint32_t LeftSec = 0;
    uint32_t ListIndex = 0;
};

/// An own listing whose time has run out.
struct AuctionExpired {
    uint16_t Serial = 0;
    uint32_t Regist = 0;
    uint32_t Price = 0;
};

struct AuctionRegistered {
    uint16_t Serial = 0;
    uint32_t Price = 0;
    uint32_t Regist = 0;
    uint32_t ListIndex = 0;
    uint32_t Tax = 0;
    uint32_t Rizazi = 0;
    uint16_t SepaSerial = 0;  ///< The part split off a stack, or `NoItemSerial`.
    uint8_t SepaAmount = 0;
};

struct AuctionRegistError {
    uint8_t Ret = 0;
    uint16_t Serial = 0;
    uint32_t Param = 0;
};

/// What this server's auction allows.
struct AuctionOptions {
    static constexpr uint8_t OptRemote = 1;
    static constexpr uint8_t OptCoin = 2;

    uint8_t Ver = 0;
    uint8_t Flags = 0;
    uint32_t CoinRizazi = 0;  ///< What one credit is worth in the race currency.
    uint32_t CoinMaxPrice = 0;

    /// Trading is allowed away from the auction's NPC.
    bool Remote() const { return (Flags & OptRemote) != 0; }
    /// Listings may be priced in credits.
    bool Coin() const { return (Flags & OptCoin) != 0; }
};

/// The answer to a purchase in credits.
struct AuctionCoinBuy {
    uint8_t Ver = 0;
    uint8_t Ret = 0;
    uint32_t Regist = 0;
    uint32_t Price = 0;
    int32_t Balance = 0;  ///< The credits left; negative when the server does not say.
};

}  // namespace zq
