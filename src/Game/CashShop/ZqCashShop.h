/*
 * Keeps the shop's state in public fields next to the rules that read it. State enters through
 * OnCatalogPart, OnGoodsList and SetCredits, and the const price queries work from the fields at
 * each call instead of caching results. Goods are handed out as pointers into the Goods vector,
 * while Selected and SetPick keep copies that outlive a catalogue change. The clock, the bag, the
 * purchase limit and the item lookup are function members, so the surroundings can be plugged in
 * or left at their defaults.
 */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Clock.h"
#include "Base/Format.h"
#include "Base/Signal.h"
#include "Game/Extension/PartAssembly.h"
#include "Net/Feeds/Services/ZqCashShopFeed.h"

namespace zq {

struct ItemDef;

/// The cash shop of one session: the catalogue assembled from its parts, the credit balance, the server's event
/// switches and every price rule (sales, one-plus offers, sets, premium days). The controller feeds it and the
/// cash shop views read it.
class ZqCashShop {
public:
    static constexpr int PerPage = 8;
    static constexpr int MaxCount = 99;
    // Numbers 0 to 14 have an entry in CategoryTexts; 15 to 18 lie past its end and must not be
    // used to index it. CatCount is one more than the highest number, which lets CategoryCounts
    // use the category as its index.
    static constexpr int CatWhole = 0, CatDiscount = 15, CatOnePlus = 16, CatRecent = 17, CatPremium = 18,
                         CatCount = 19;
    static constexpr int RecentMax = 12;
    // Both slots are positions in CashGood::Event: this one holds the end of the sale in seconds,
    // the next one a flag that is on when not 0.
    static constexpr int SaleEndSlot = 6;
    static constexpr int SaleOnSlot = 7;
    static constexpr std::array<int32_t, 15> CategoryTexts = {1128, 1654, 53,   2967, 1649, 1189, 97, 1650,
                                                              1651, 1652, 2968, 1653, 60,   2969, 49};
    static constexpr std::array<int32_t, 6> SortTexts = {1643, 2960, 2961, 2962, 2963, 2954};
    static constexpr std::array<int32_t, 2> OrderTexts = {2965, 2966};

    enum class SortKey : int32_t { Price, Level, Remaining, Discount, New, Rental };
    enum class Result : int32_t { None, Bought, Error };
    enum class Order : int32_t { Featured, PriceLow, PriceHigh, Newest, Discount };
    enum class BuyCheck : int32_t { Ok, Busy, Nothing, NoCredits };

    using TextFn = std::function<std::string(int32_t id)>;

    bool OnCatalogPart(ByteView body);
    const CashGood* Find(uint16_t store) const;
    bool OnGoodsList(ByteView body);
    void SetCredits(int32_t credits);
    // Changes nothing itself; it lets code that wrote the public fields directly tell the
    // listeners.
    void Bump() { Changed.Emit(); }

    // Null gives false, so a caller that must refuse null has to test for it separately, as the
    // price rules do.
    static bool IsPremium(const CashGood* good) { return good != nullptr && ZqCashShopFeed::IsPremium(*good); }
    bool SaleOn(const CashGood* good) const;
    uint8_t EventTypeOf(const CashGood* good) const;
    int32_t Badge(const CashGood* good) const;
    bool AnySale() const;
    std::optional<DateTime> SaleEnd(const CashGood* good) const;
    int64_t LineCost(const CashGood* good, int32_t count, uint8_t eventType, uint8_t setKind) const;
    int64_t Cost(const CashGood* good, int32_t count) const;
    static int64_t Discounted(int64_t total, int32_t percent);
    bool HasOldPrice(const CashGood* good) const;
    int32_t Receives(const CashGood* good, int32_t count) const;
    int32_t SlotsNeeded(const CashGood* good) const;
    bool BagRoom(const CashGood* good) const;
    bool Stackable(const CashGood* good) const;
    std::vector<const CashGood*> SetRow(int32_t slot) const;
    void SetSetMode(int32_t mode);
    void PickSet(int32_t slot, const CashGood* good);
    std::pair<int64_t, int64_t> SetTotals() const;
    std::string NameOf(const CashGood* good) const;
    static int32_t ErrorText(uint8_t code);
    static bool CatalogMismatch(uint8_t code);
    static std::string Fmt(std::string_view format, std::span<const FormatArg> args);

    // Browsing
    static int32_t CategoryOf(int32_t clientTable);
    int32_t CategoryOfGood(const CashGood& good) const;
    int64_t KeyOf(const CashGood& good) const;
    bool InCategory(const CashGood& good, int32_t category) const;
    bool MatchesSearch(const CashGood& good) const;
    std::vector<CashGood> Filtered() const;
    int32_t Pages() const;
    std::vector<CashGood> PageGoods();
    void SetCategory(int32_t category);
    void SetSearch(std::string_view text);
    void SetSort(SortKey key, bool descending);
    void SetOrder(Order order);
    void SetPage(int32_t page);
    Order CurrentOrder() const;
    std::array<int32_t, CatCount> CategoryCounts() const;
    std::vector<int32_t> VisibleCategories() const;

    // Choice and purchase
    void Select(const CashGood* good);
    int32_t CountLimit(const CashGood* good) const;
    void SetCount(int32_t n);
    int32_t MaxCountOf(const CashGood* good) const;
    int32_t MaxAffordable(const CashGood* good) const;
    bool CanAfford(const CashGood* good, int32_t count) const;
    int64_t Shortfall(const CashGood* good, int32_t count) const;
    // The busy state runs out by itself when the clock reaches BusyUntil. With the defaults, -1
    // against a clock of 0, the shop is not busy.
    bool Busy() const { return BusyUntil > Now(); }
    BuyCheck BuyNow(Bytes& frame);
    BuyCheck BuySet(Bytes& frame);
    bool OnBuy(ByteView body, std::vector<CashBought>& items);
    int32_t OnError(uint8_t code);
    void AddRecent(uint16_t store);
    static std::string LendText(int32_t seconds, const TextFn& text);
    std::vector<std::string> InfoLines(const CashGood* good, int32_t count, const TextFn& text, bool tradable) const;

    // Replaced as a whole when a catalogue is complete, which invalidates pointers from Find and
    // SetRow.
    std::vector<CashGood> Goods;
    uint32_t CatalogVersion = 0;
    bool CatalogFromServer = false;
    int32_t Credits = 0;
    // Tells a real balance of 0 from one that has not arrived yet.
    bool CreditsKnown = false;
    bool DiscountOn = false;
    bool OnePlusOn = false;
    bool SetOn = false;
    // Percentages by set kind, with kind 1 at index 0. SetTotals reaches the last entry through
    // SetMode 3.
    std::array<uint8_t, 4> SetRates = {5, 10, 15, 15};
    int32_t Category = 0;
    int32_t Page = 0;
    SortKey Sort = SortKey::Price;
    bool Descending = false;
    // A copy, refreshed by Store number when a new catalogue arrives and emptied if the good is no
    // longer offered.
    std::optional<CashGood> Selected;
    int32_t Count = 1;
    double BusyUntil = -1;
    int32_t Requests = 0;
    int32_t Answers = 0;
    // From 0 to 2 all slots use set SetMode + 1; at 3 each slot uses the set of its own position.
    int32_t SetMode = 3;
    // An empty slot adds nothing to SetTotals. The index matches the slot given to SetRow and
    // PickSet.
    std::array<std::optional<CashGood>, 3> SetPick;
    Signal<> Changed;
    std::string Search;
    std::vector<uint16_t> Recent;
    bool KeepSelection = false;
    bool EffectivePrice = false;
    std::function<int32_t()> PerBuyMax = [] { return MaxCount; };
    // May stay empty; a missing function or a negative result means the free room is unknown, and
    // BagRoom then answers yes.
    std::function<int32_t()> FreeBagSlots;
    Result LastResult = Result::None;
    int32_t LastErrorText = 0;
    double LastResultAt = -100;
    // When set, it replaces the ZqStep3Data lookup completely: a null answer is final and the
    // built-in tables are not tried afterwards.
    std::function<const ItemDef*(ServerItemTable, uint16_t)> ItemOf;
    // The default clock stands still at 0, so a real one must be plugged in before a BusyUntil
    // above 0 can run out.
    std::function<double()> Now = [] { return 0.0; };
    bool LastBoughtPremium = false;
    int32_t PremiumBoughtDays = 0;

private:
    const ItemDef* DefOf(const CashGood& good) const;

    int32_t _pendingStore = -1;
    bool _pendingPremium = false;
    int32_t _pendingPremiumDays = 0;
    // Collects the parts of the next catalogue while Goods still serves the previous one, and is
    // reset once the set is complete.
    PartAssembly<CashGood> _parts;
};

}  // namespace zq
