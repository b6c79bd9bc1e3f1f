#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "Base/Bytes.h"
#include "Net/Connection/RecvRule.h"
#include "Net/Feeds/Common/ItemCodes.h"

namespace zq {

/// One good of the cash shop's catalogue.
struct CashGood {
    uint16_t Store = 0;  ///< The good's number in the shop.
    ServerItemTable Table{};
    uint16_t Index = 0;
    int32_t Price = 0;  ///< In credits.
    uint8_t Discount = 0;
    uint8_t View = 0;                ///< Not 0 when it is shown.
    uint8_t Method = 0;              ///< Not 0 when it is rented.
    int32_t Lend = 0;                ///< The rental time in seconds.
    std::array<int32_t, 8> Event{};  ///< Echoed in a purchase.

    bool operator==(const CashGood&) const = default;
};

/// One item of a purchase.
struct CashBought {
    ServerItemTable Table{};
    uint16_t Index = 0;
    uint32_t Dur = 0;  ///< Durability or amount.
    uint32_t Up = 0;   ///< The upgrade word.
    uint32_t Serial = 0;
    uint8_t CsMethod = 0;
    uint32_t T = 0;  ///< The item's time value.

    bool operator==(const CashBought&) const = default;
};

enum class CashEventKind { Discount, OnePlusOne, Set };

/// One sales event. The fields ending in 0 give its beginning, those ending in 1 its end.
struct CashEventInfo {
    CashEventKind Kind = CashEventKind::Discount;
    uint8_t Status = 0;
    uint16_t Year0 = 0;
    uint16_t Year1 = 0;
    uint8_t Month0 = 0;
    uint8_t Month1 = 0;
    uint8_t Day0 = 0;
    uint8_t Day1 = 0;
    uint8_t Hour0 = 0;
    uint8_t Hour1 = 0;
    uint8_t Minute0 = 0;
    uint8_t Minute1 = 0;

    bool operator==(const CashEventInfo&) const = default;
};

/// The wire side of the shop that sells for credits. Each parser gives nothing for a body that does not fit.
namespace ZqCashShopFeed {

constexpr ZqOp Error{57, 0};
constexpr ZqOp GoodsListReq{57, 1};
constexpr ZqOp GoodsList{57, 2};
constexpr ZqOp BuyReq{57, 3};
constexpr ZqOp BuyResult{57, 4};
constexpr ZqOp DiscountEvent{57, 7};
constexpr ZqOp CashEvent{57, 8};
constexpr ZqOp Catalog{90, 4};

constexpr size_t CatalogHeader = 10;
constexpr size_t CatalogEntry = 48;
constexpr size_t CatalogPerPart = 40;
constexpr size_t LineBytes = 44;
constexpr size_t MaxBuyLines = 10;
constexpr size_t BoughtItem = 20;
constexpr ServerItemTable PremiumTable = ServerItemTable::Premium;
/// Premium packages have store numbers above this.
constexpr uint16_t PremiumStoreBase = 0xFF00;

struct BuyLine {
    CashGood Good;
    uint8_t Count = 0;
    uint8_t EventType = 0;  ///< The event under which it is bought.
};

/// The catalogue comes in `Parts` pieces, which hold `Total` goods between them.
struct CatalogPart {
    uint32_t Version = 0;
    int Total = 0;
    int Part = 0;
    int Parts = 0;
    std::vector<CashGood> Goods;
};

/// The player's credits and the sales events that are running.
struct ShopState {
    int32_t Credits = 0;
    bool Discount = false;
    bool OnePlus = false;
    bool Set = false;
    std::array<uint8_t, 4> SetRates{};
};

struct Purchase {
    int32_t Credits = 0;  ///< What is left.
    std::vector<CashBought> Items;
};

RecvRuleList Rules();

bool IsPremium(const CashGood& good);
bool CatalogLayoutOk(ByteView body);

std::optional<CatalogPart> ParseCatalog(ByteView body);
std::optional<ShopState> ParseGoodsList(ByteView body);
std::optional<Purchase> ParseBuy(ByteView body);
std::optional<CashEventInfo> ParseDiscountEvent(ByteView body);
/// Nothing also for an event of an unknown type.
std::optional<CashEventInfo> ParseCashEvent(ByteView body);

/// Names up to eight goods by their store numbers.
Bytes BuildGoodsList(std::span<const uint16_t> visible = {});
/// Nothing for no lines, for too many, and for a premium package that is not bought on its own.
std::optional<Bytes> BuildBuy(std::span<const BuyLine> lines, uint8_t setKind);
/// Nothing for a good that is no premium package.
std::optional<Bytes> BuildPremiumBuy(const CashGood& good);

}  // namespace ZqCashShopFeed
}  // namespace zq
