/*
 * Holds the state of the auction house, the search and the cart in public fields that the message
 * handlers fill and readers look at directly. Listings are known by two numbers: Serial ties one
 * to an item in the bag, Regist identifies the listing itself and decides through CoinIds whether
 * its price is in credits. Methods that change the state emit Changed; code that writes a field
 * directly has to call Touch for the same effect.
 */
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "Base/Signal.h"
#include "Net/Feeds/Services/AuctionListings.h"
#include "Protocol/Records/MarketRecords.h"

namespace zq {

struct InvItem;

/// A listing in the shopping cart, with the search under which it was found.
struct AuctionCartItem {
    AuctionListing L;
    uint8_t Division = 0;
    uint8_t Class = 0;
    uint8_t SubClass = 0;
};

/// One of the player's listings.
struct AuctionOwn {
    uint16_t Serial = 0;
    uint32_t Regist = 0;
    // Counted in credits if IsCoin holds for Regist, otherwise in race currency.
    uint32_t Price = 0;
    // Chosen for re-registering; ReRegisterFee adds up these entries.
    bool Picked = false;
};

/// The auction house of one session as the server tells it: the own listings and those that ran out, the options,
/// fee and tax rates and the listings priced in credits, with the rules of listing. The controller sends; the
/// auction windows read it.
class ZqAuction {
public:
    // Bounds Own and Expired separately; entries beyond it are dropped.
    static constexpr int Rows = 10;
    static constexpr int CartMax = 10;
    static constexpr int PageRows = 10;
    static constexpr int PageButtons = 100;
    // Also the ceiling of CoinCosts::Gross, which keeps that amount within 32 bits.
    static constexpr uint32_t MaxPrice = 2000000000;
    static constexpr int64_t SearchCooldownMs = 500;
    // Server item tables, used as Cat::ItemTable; Listable accepts both numbers.
    static constexpr int Ore = 17;
    static constexpr int Res = 18;

    enum class RegCheck : int32_t { Ok, Ignore, NotBag, Full, Already, Untradeable };
    // Added and Removed report a finished toggle, the others a refusal that leaves the cart as it
    // was.
    enum class CartCheck : int32_t { Added, Removed, Own, Full, NoSpace, NoMoney, CoinAlone, NoCredits };

    /// Division, class, sub-class, sort and page.
    using Key = std::array<uint8_t, 5>;

    /// One entry of a class or sub-class list of the search.
    struct Cat {
        // A value of -1 means unset. The factories below fill one source each, and Name relies on
        // that.
        int32_t Text = -1;
        int32_t ItemTable = -1;
        int32_t ItemIndex = -1;
        std::optional<std::string> Label;

        static Cat T(int32_t text) { return {.Text = text}; }
        static Cat I(int32_t table, int32_t index) { return {.ItemTable = table, .ItemIndex = index}; }
        static Cat L(std::string label) { return {.Label = std::move(label)}; }
        std::string Name() const;
    };

    // The index is the division number, and the array's size is the bound in RequestOf. A new
    // division also needs its cases in Classes and SubClasses.
    static constexpr std::array<int32_t, 10> DivisionTexts = {1649, 1189, 1650, 97, 1651, 1652, 1653, 1654, 1737, 1190};
    // The index is the sub-class in divisions 0, 1 and 3, so "31-40" is sub-class 2.
    static constexpr std::array<std::string_view, 5> Levels = {"1-20", "21-30", "31-40", "41-50", "51-55"};

    struct CoinCosts {
        uint64_t Gross = 0;
        uint64_t Fee = 0;
        uint64_t Tax = 0;

        bool operator==(const CoinCosts&) const = default;
    };

    using OwnPtr = std::shared_ptr<AuctionOwn>;

    // CheckRegister applies this to new listings; lists from the server are bounded by Rows.
    int Limit() const { return Specialist ? 10 : 5; }
    // The mode has no flag of its own: it lasts as long as Expired holds an entry.
    bool ReRegisterMode() const { return !Expired.empty(); }
    bool RemoteAllowed() const { return Options && Options->Remote(); }
    // The switch alone is not enough: with a rate of 0 every price in credits would convert to
    // nothing, and with a highest price of 0 none could be asked.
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
    // Expired listings count too, because OwnOf searches both lists.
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
    void OnReRegistered(std::span<const _unmannedtrader_re_regist_result_zocl___list> results);

    static std::vector<Cat> Classes(int division);
    static std::vector<Cat> SubClasses(int division, int cls);
    static std::vector<int32_t> SortTexts(int division);
    static int ColumnMode(int division);
    static int32_t ColumnText(int mode);
    static bool RequestOf(int division, int cls, int subClass, int sort, uint8_t& d, uint8_t& c, uint8_t& s,
                          uint8_t& so);
    uint32_t VersionOf(const Key& key) const;
    const AuctionPage* OnSearch(const AuctionPage* page, const Key& key, int64_t nowMs);
    const AuctionPage* ShownPage() const;
    bool SetFilter(AuctionCurrency filter);
    bool InCart(uint32_t regist) const;
    uint64_t CartTotal() const;
    bool CartIsCoin() const;
    CartCheck Toggle(const AuctionListing* listing, uint8_t division, uint8_t cls, uint8_t subClass, int32_t freeSlots,
                     int64_t rizazi, uint32_t selfSerial, int64_t credits);
    static int32_t CartCheckText(CartCheck check);
    std::vector<std::pair<uint32_t, uint32_t>> BuyLines() const;

    static int32_t ResultText(int code);
    static int32_t BuyReasonText(uint8_t reason);
    static std::optional<std::string> CoinErrorText(int code);
    static std::string CurrencyChoiceText(bool coin);
    static std::string FilterText(AuctionCurrency filter);

    uint8_t StoreIndex = 255;
    bool NpcLink = false;
    // In thousandths of the price, so 1 is 0.1 percent.
    uint8_t FeeRate = 1;
    bool Specialist = false;
    // Shared pointers keep an entry alive for whoever still holds it after it has left the list.
    std::vector<OwnPtr> Own;
    std::vector<OwnPtr> Expired;
    // While set, CheckRegister answers Ignore. OnRegistered, OnReRegistered, OnSearch and Clear
    // reset it.
    bool Busy = false;
    int64_t BusySinceMs = 0;
    // The search selection, with -1 for nothing chosen. RequestOf turns it into bytes.
    int32_t Division = -1, Class = -1, SubClass = -1, Sort = -1;
    // The key answered last, set even when the answer brought no page.
    std::optional<Key> Shown;
    // The key leaves out Filter, so SetFilter has to empty this map.
    std::map<Key, AuctionPage> Cache;
    std::vector<AuctionCartItem> Cart;
    // Far enough in the past that the first search is clear of the cooldown, yet small enough that
    // subtracting it from a present time does not overflow, as the lowest int64_t would.
    int64_t LastResultMs = -(int64_t{1} << 62);
    Signal<> Changed;
    std::optional<market_options> Options;
    // In percent; CoinCost holds it between 0 and 50.
    uint8_t TaxRate = 0;
    bool TaxKnown = false;
    std::set<uint32_t> CoinIds;
    AuctionCurrency Filter = AuctionCurrency::All;
};

}  // namespace zq
