#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "Base/Bytes.h"
#include "Net/Connection/RecvRule.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Records/CashRecords.h"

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

/// One item of a purchase, as its answer's record lays it out.
using CashBought = _result_csi_buy_zocl___item;

enum class CashEventKind { Discount, OnePlusOne, Set };

/// One sales event: which one, its state and when it runs, as the server's two event messages tell it.
struct CashEventInfo {
    CashEventKind Kind = CashEventKind::Discount;
    uint8_t Status = 0;
    _cash_event_period Period;
};

/// The wire side of the shop that sells for credits. Each parser gives nothing for a body that does not fit.
namespace ZqCashShopFeed {

constexpr size_t MaxBuyLines = 10;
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

RecvRuleList Rules();

bool IsPremium(const CashGood& good);

// The answers, each read from its record; nothing for a body that does not fit.

/// A part of the catalogue (90,4); nothing also for a part that cannot be.
std::optional<CatalogPart> ParseCatalog(ByteView body);
/// The credits and the shop's events (57,2).
std::optional<_result_csi_goods_list_zocl> ParseGoodsList(ByteView body);
/// The answer to a purchase (57,4).
std::optional<_result_csi_buy_zocl> ParseBuy(ByteView body);
/// The shop-wide sale (57,7).
std::optional<CashEventInfo> ParseDiscountEvent(ByteView body);
/// The set and one-plus offers (57,8); nothing also for an offer of an unknown type.
std::optional<CashEventInfo> ParseCashEvent(ByteView body);

/// Names up to eight goods by their store numbers.
Bytes BuildGoodsList(std::span<const uint16_t> visible = {});
/// Nothing for no lines, for too many, and for a premium package that is not bought on its own.
std::optional<Bytes> BuildBuy(std::span<const BuyLine> lines, uint8_t setKind);
/// Nothing for a good that is no premium package.
std::optional<Bytes> BuildPremiumBuy(const CashGood& good);

}  // namespace ZqCashShopFeed
}  // namespace zq
