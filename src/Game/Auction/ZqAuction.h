#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "Base/Signal.h"
#include "Net/Feeds/Services/AuctionRecords.h"

namespace zq {

struct InvItem;

/// One of the player's listings.
struct AuctionOwn {
    uint16_t Serial = 0;
    uint32_t Regist = 0;
    uint32_t Price = 0;
    bool Picked = false;
};

/// The auction house of one session as the server tells it: the own listings and those that ran out, the options,
/// fee and tax rates and the listings priced in credits, with the rules of listing. The controller sends; the
/// auction windows read it.
class ZqAuction {
public:
    static constexpr int Rows = 10;
    static constexpr int CartMax = 10;
    static constexpr int PageRows = 10;
    static constexpr int PageButtons = 100;
    static constexpr uint32_t MaxPrice = 2000000000;
    static constexpr int64_t SearchCooldownMs = 500;
    static constexpr int Ore = 17;
    static constexpr int Res = 18;

    enum class RegCheck : int32_t { Ok, Ignore, NotBag, Full, Already, Untradeable };

    struct CoinCosts {
        uint64_t Gross = 0;
        uint64_t Fee = 0;
        uint64_t Tax = 0;

        bool operator==(const CoinCosts&) const = default;
    };

    using OwnPtr = std::shared_ptr<AuctionOwn>;

    int Limit() const { return Specialist ? 10 : 5; }
    bool ReRegisterMode() const { return !Expired.empty(); }
    bool RemoteAllowed() const { return Options && Options->Remote(); }
    bool CoinAllowed() const {
        return Options && Options->Coin() && Options->CoinRizazi != 0 && Options->CoinMaxPrice != 0;
    }
    uint32_t CoinMaxPrice() const { return Options ? Options->CoinMaxPrice : 0; }
    int OrphanCoinIds() const;
    static std::string CreditUnit();

    void Touch() { Changed.Emit(); }
    void Clear();
    bool IsCoin(uint32_t regist) const { return CoinIds.contains(regist); }
    bool IsCoin(const AuctionListing* listing) const { return listing != nullptr && IsCoin(listing->Regist); }
    void OnCoinIds(std::span<const uint32_t> ids);
    OwnPtr OwnOf(uint16_t serial) const;
    bool IsListed(uint16_t serial) const { return OwnOf(serial) != nullptr; }
    bool IsOwnListing(uint32_t regist) const;
    RegCheck CheckRegister(const InvItem* item) const;
    static int32_t RegCheckText(RegCheck check);
    static bool Listable(int serverTable);
    static int32_t MaxAmount(const InvItem* item, int maxPerOp);
    static uint64_t Fee(uint64_t price, uint8_t rate);
    uint64_t Fee(uint64_t price) const { return Fee(price, FeeRate); }
    static CoinCosts CoinCost(uint64_t credits, uint32_t coinRizazi, uint8_t taxPercent);
    CoinCosts CoinCost(uint64_t credits) const;
    uint64_t FeeOf(const AuctionOwn* listing) const;
    uint64_t ReRegisterFee() const;
    bool CoinSale(uint16_t serial, uint32_t sell, uint32_t tax, uint32_t& credits) const;

    /// Entries of (serial, regist, price, and two the model does not use).
    void OnRegistInform(std::span<const std::tuple<uint16_t, uint32_t, uint32_t, uint32_t, uint32_t>> list);
    void OnRegistered(uint16_t serial, uint32_t regist, uint32_t price);
    OwnPtr RemoveOwn(uint32_t regist, uint16_t serial);
    void OnExpired(std::span<const std::tuple<uint16_t, uint32_t, uint32_t>> list);
    void OnReRegistered(std::span<const AuctionReRegistResult> results);

    static int32_t ResultText(int code);
    static int32_t BuyReasonText(uint8_t reason);
    static std::optional<std::string> CoinErrorText(int code);
    static std::string CurrencyChoiceText(bool coin);
    static std::string FilterText(AuctionCurrency filter);

    uint8_t StoreIndex = 255;
    bool NpcLink = false;
    uint8_t FeeRate = 1;
    bool Specialist = false;
    std::vector<OwnPtr> Own;
    std::vector<OwnPtr> Expired;
    bool Busy = false;
    int64_t BusySinceMs = 0;
    int32_t Division = -1, Class = -1, SubClass = -1, Sort = -1;
    int64_t LastResultMs = -(int64_t{1} << 62);
    Signal<> Changed;
    std::optional<AuctionOptions> Options;
    uint8_t TaxRate = 0;
    bool TaxKnown = false;
    std::set<uint32_t> CoinIds;
    AuctionCurrency Filter = AuctionCurrency::All;
};

}  // namespace zq
