/*
 * Filters, sorts and pages the goods of the shop and carries a purchase from request to answer.
 * Category, search and sort decide what `Filtered` returns, and changing one of them goes back to
 * page 0 and emits `Changed`. `BuyNow` and `BuySet` only build a frame for the caller and start
 * the busy time; `OnBuy` or `OnError` then ends it and records the result.
 */
#include <algorithm>

#include "Base/Text.h"
#include "Game/CashShop/ZqCashShop.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Messages.h"

namespace zq {
namespace {

// Indexed by client table less one: table 11 reads entry 10 and gives category 10. Tables outside
// 1 to 33 fall into 14.
constexpr std::array<int32_t, 33> Categories = {5,  5,  5, 5,  5, 4,  6,  5,  7,  7, 10, 14, 1, 14, 2,  9, 8,
                                                11, 14, 9, 14, 3, 12, 11, 13, 13, 4, 3,  14, 1, 14, 14, 13};
// Sets `BusyUntil` from the moment of a request; an answer resets it earlier.
constexpr double BusySeconds = 10;

}  // namespace

const ItemDef* ZqCashShop::DefOf(const CashGood& good) const {
    // A set `ItemOf` takes the place of the table lookup. The result can be null, which the users
    // below test for.
    return ItemOf ? ItemOf(good.Table, good.Index) : ZqStep3Data::ItemOf(good.Table, good.Index);
}

int32_t ZqCashShop::CategoryOf(int32_t clientTable) {
    return clientTable >= 1 && clientTable <= 33 ? Categories[clientTable - 1] : 14;
}

int32_t ZqCashShop::CategoryOfGood(const CashGood& good) const {
    if (IsPremium(&good)) return CatPremium;
    return CategoryOf(static_cast<int32_t>(ZqStep3Data::ClientTable(good.Table)));
}

// Sort keys without a case give 0 for every good, which leaves the order to the store number. A
// good without an item definition sorts as level 0.
int64_t ZqCashShop::KeyOf(const CashGood& good) const {
    switch (Sort) {
        case SortKey::Price: return EffectivePrice ? std::min<int64_t>(Cost(&good, 1), INT32_MAX) : good.Price;
        case SortKey::Level: {
            const ItemDef* def = DefOf(good);
            return def != nullptr ? def->Level : 0;
        }
        case SortKey::Discount: return good.Discount;
        case SortKey::New: return good.Store;
        case SortKey::Rental: return good.Method != 0 ? good.Lend : 0;
        default: return 0;
    }
}

// The special categories overlap with the item ones, so a good on sale shows up both under its own
// category and under the discounts.
bool ZqCashShop::InCategory(const CashGood& good, int32_t category) const {
    switch (category) {
        case CatWhole: return true;
        case CatDiscount: return SaleOn(&good);
        case CatOnePlus: return good.Event[1] != 0;
        case CatRecent: return std::ranges::find(Recent, good.Store) != Recent.end();
        default: return category == CategoryOfGood(good);
    }
}

// Every word must occur, in any order, but each may be found in either name: one in the shown
// name, another in the English one. Case is ignored.
bool ZqCashShop::MatchesSearch(const CashGood& good) const {
    const std::vector<std::string_view> words = Split(Search, " \t", EmptyParts::Skip);
    if (words.empty()) return true;
    const ItemDef* def = IsPremium(&good) ? nullptr : DefOf(good);
    const std::string shown = IsPremium(&good) ? NameOf(&good) : def != nullptr ? def->Name() : std::string();
    std::string english = def != nullptr ? def->NameEn : std::string();
    // Premium goods have no item definition to search, so the fixed word stands in as their
    // English name.
    if (IsPremium(&good) || english.empty()) english = IsPremium(&good) ? "Premium" : "";
    const std::string a = ToLower(shown);
    const std::string b = ToLower(english);
    return std::ranges::all_of(words, [&](std::string_view word) {
        const std::string w = ToLower(word);
        return a.find(w) != std::string::npos || b.find(w) != std::string::npos;
    });
}

std::vector<CashGood> ZqCashShop::Filtered() const {
    std::vector<CashGood> goods;
    for (const CashGood& good : Goods) {
        if (InCategory(good, Category) && MatchesSearch(good)) goods.push_back(good);
    }
    // Premium goods first, then the key (reversed when descending), then the store number, never reversed.
    std::ranges::sort(goods, [this](const CashGood& x, const CashGood& y) {
        const bool px = IsPremium(&x);
        const bool py = IsPremium(&y);
        if (px != py) return px;
        const int64_t kx = KeyOf(x);
        const int64_t ky = KeyOf(y);
        if (kx != ky) return Descending ? kx > ky : kx < ky;
        // The sort is not stable, so this tie-break is what keeps goods with equal keys in the
        // same order from call to call. Without it they could move between pages.
        return x.Store < y.Store;
    });
    return goods;
}

int32_t ZqCashShop::Pages() const {
    // Adding `PerPage` - 1 rounds up, so one good beyond a full page opens another. An empty
    // result still counts as one page.
    return std::max<int32_t>(1, (static_cast<int32_t>(Filtered().size()) + PerPage - 1) / PerPage);
}

std::vector<CashGood> ZqCashShop::PageGoods() {
    const std::vector<CashGood> goods = Filtered();
    const int32_t pages = std::max<int32_t>(1, (static_cast<int32_t>(goods.size()) + PerPage - 1) / PerPage);
    // `SetPage` stores any number, so the range is enforced here, which also covers a list that
    // has shrunk since the page was chosen.
    if (Page < 0 || Page >= pages) Page = 0;
    const size_t from = static_cast<size_t>(Page) * PerPage;
    return {goods.begin() + static_cast<ptrdiff_t>(std::min(from, goods.size())),
            goods.begin() + static_cast<ptrdiff_t>(std::min(from + PerPage, goods.size()))};
}

void ZqCashShop::SetCategory(int32_t category) {
    if (category == Category) return;
    Category = category;
    Page = 0;
    Changed.Emit();
}

void ZqCashShop::SetSearch(std::string_view text) {
    if (text == Search) return;
    Search = text;
    Page = 0;
    Changed.Emit();
}

void ZqCashShop::SetSort(SortKey key, bool descending) {
    if (key == Sort && descending == Descending) return;
    Sort = key;
    Descending = descending;
    Page = 0;
    Changed.Emit();
}

// Featured and unlisted orders keep the defaults, ascending store number; Newest is the same key
// reversed.
void ZqCashShop::SetOrder(Order order) {
    SortKey key = SortKey::New;
    bool descending = false;
    switch (order) {
        case Order::PriceLow: key = SortKey::Price; break;
        case Order::PriceHigh: key = SortKey::Price, descending = true; break;
        case Order::Newest: descending = true; break;
        case Order::Discount: key = SortKey::Discount, descending = true; break;
        default: break;
    }
    SetSort(key, descending);
}

void ZqCashShop::SetPage(int32_t page) {
    Page = page;
    Changed.Emit();
}

// The inverse of `SetOrder`. Sorting by level or rental has no order of its own and reads as
// Featured.
ZqCashShop::Order ZqCashShop::CurrentOrder() const {
    if (Sort == SortKey::Price) return Descending ? Order::PriceHigh : Order::PriceLow;
    if (Sort == SortKey::New) return Descending ? Order::Newest : Order::Featured;
    return Sort == SortKey::Discount ? Order::Discount : Order::Featured;
}

// Counts follow the search but not the chosen category. One good can raise several: on sale in
// category 5, it adds to the whole, to 5 and to the discounts.
std::array<int32_t, ZqCashShop::CatCount> ZqCashShop::CategoryCounts() const {
    std::array<int32_t, CatCount> counts{};
    for (const CashGood& good : Goods) {
        if (!MatchesSearch(good)) continue;
        ++counts[CatWhole];
        ++counts[CategoryOfGood(good)];
        if (SaleOn(&good)) ++counts[CatDiscount];
        if (good.Event[1] != 0) ++counts[CatOnePlus];
        if (std::ranges::find(Recent, good.Store) != Recent.end()) ++counts[CatRecent];
    }
    return counts;
}

// Looks at all goods regardless of the search, so typing a search does not remove categories.
std::vector<int32_t> ZqCashShop::VisibleCategories() const {
    std::vector<int32_t> shown = {CatWhole};
    const auto any = [this](const auto& test) { return std::ranges::any_of(Goods, test); };
    if (any([](const CashGood& g) { return IsPremium(&g); })) shown.push_back(CatPremium);
    for (int32_t category = 1; category <= 14; ++category) {
        if (any([&](const CashGood& g) { return CategoryOfGood(g) == category; })) shown.push_back(category);
    }
    if (AnySale()) shown.push_back(CatDiscount);
    if (OnePlusOn && any([](const CashGood& g) { return g.Event[1] != 0; })) shown.push_back(CatOnePlus);
    if (any([this](const CashGood& g) { return std::ranges::find(Recent, g.Store) != Recent.end(); })) {
        shown.push_back(CatRecent);
    }
    return shown;
}

void ZqCashShop::Select(const CashGood* good) {
    // Keeps a copy, so the selection does not depend on the good staying in `Goods`.
    Selected = good != nullptr ? std::optional(*good) : std::nullopt;
    Count = 1;
    Changed.Emit();
}

int32_t ZqCashShop::CountLimit(const CashGood* good) const {
    if (good == nullptr) return 0;
    if (!Stackable(good)) return 1;
    // The upper bound of 255 matches the single byte that carries the count in a buy line.
    return std::clamp(PerBuyMax ? PerBuyMax() : MaxCount, 1, 255);
}

void ZqCashShop::SetCount(int32_t n) {
    // With nothing selected the limit is 0; raising it to 1 keeps the upper bound of the clamp
    // from falling below the lower one, which is undefined.
    const int32_t count = std::clamp(n, 1, std::max(1, CountLimit(Selected ? &*Selected : nullptr)));
    if (count == Count) return;
    Count = count;
    Changed.Emit();
}

// Works from the plain price, without `Cost`. With 1000 credits and a price of 300 it gives 3;
// with 100 credits it still gives 1, so 1 does not mean that the good is affordable.
int32_t ZqCashShop::MaxCountOf(const CashGood* good) const {
    if (good == nullptr) return 0;
    if (!Stackable(good)) return 1;
    return good->Price > 0 ? std::clamp(Credits / good->Price, 1, 99) : 99;
}

int32_t ZqCashShop::MaxAffordable(const CashGood* good) const {
    // Tries each count from the limit down, asking `Cost` for the total each time. The result 1 is
    // also the fallback when even one is too dear or there is no good.
    for (int32_t count = CountLimit(good); count >= 2; --count) {
        if (Cost(good, count) <= Credits) return count;
    }
    return 1;
}

bool ZqCashShop::CanAfford(const CashGood* good, int32_t count) const {
    return good != nullptr && CreditsKnown && Credits >= Cost(good, count);
}

int64_t ZqCashShop::Shortfall(const CashGood* good, int32_t count) const {
    return good == nullptr ? 0 : std::max<int64_t>(0, Cost(good, count) - Credits);
}

// The frame is filled only on Ok; on any other result it is empty and no request is counted.
ZqCashShop::BuyCheck ZqCashShop::BuyNow(Bytes& frame) {
    frame.clear();
    if (Busy()) return BuyCheck::Busy;
    if (!Selected || Count <= 0) return BuyCheck::Nothing;
    const CashGood& good = *Selected;
    const uint8_t eventType = EventTypeOf(&good);
    std::optional<Bytes> built;
    if (IsPremium(&good)) {
        Count = 1;
        if (Credits < LineCost(&good, 1, eventType, 0)) return BuyCheck::NoCredits;
        built = ZqCashShopFeed::BuildPremiumBuy(good);
    } else {
        if (Credits < LineCost(&good, Count, eventType, 0)) return BuyCheck::NoCredits;
        const ZqCashShopFeed::BuyLine line{good, static_cast<uint8_t>(std::clamp(Count, 1, 255)), eventType};
        built = ZqCashShopFeed::BuildBuy(std::span(&line, 1), 0);
    }
    if (!built) return BuyCheck::Nothing;
    frame = std::move(*built);
    // Remembered until the answer, where `OnBuy` uses them to update the recent goods and the
    // premium result.
    _pendingPremium = IsPremium(&good);
    _pendingStore = good.Store;
    _pendingPremiumDays = _pendingPremium ? good.Index : 0;
    ++Requests;
    BusyUntil = Now() + BusySeconds;
    return BuyCheck::Ok;
}

ZqCashShop::BuyCheck ZqCashShop::BuySet(Bytes& frame) {
    frame.clear();
    if (Busy()) return BuyCheck::Busy;
    std::vector<ZqCashShopFeed::BuyLine> lines;
    for (const std::optional<CashGood>& pick : SetPick) {
        if (pick) lines.push_back({*pick, 1, 2});
    }
    if (lines.empty()) return BuyCheck::Nothing;
    if (Credits < SetTotals().second) return BuyCheck::NoCredits;
    // A single purchase passes 0 here, so the mode is shifted by one to keep set mode 0 apart from
    // it.
    std::optional<Bytes> built = ZqCashShopFeed::BuildBuy(lines, static_cast<uint8_t>(SetMode + 1));
    if (!built) return BuyCheck::Nothing;
    frame = std::move(*built);
    ++Requests;
    BusyUntil = Now() + BusySeconds;
    return BuyCheck::Ok;
}

bool ZqCashShop::OnBuy(ByteView body, std::vector<CashBought>& items) {
    const auto purchase = ZqCashShopFeed::ParseBuy(body);
    // A body that does not parse changes nothing, so the busy time keeps running.
    if (!purchase) return false;
    const auto bought = EntriesOf(purchase->item, purchase->byNum);
    items.assign(bought.begin(), bought.end());
    BusyUntil = -1;
    Credits = purchase->nCredits;
    CreditsKnown = true;
    ++Answers;
    // A negative store number means that no single purchase is pending. The value is reset below,
    // so a further answer does not add the same good again.
    if (_pendingStore >= 0) AddRecent(static_cast<uint16_t>(_pendingStore));
    LastBoughtPremium = _pendingPremium;
    if (_pendingPremium) PremiumBoughtDays = _pendingPremiumDays;
    _pendingStore = -1;
    _pendingPremium = false;
    LastResult = Result::Bought;
    LastResultAt = Now();
    if (!KeepSelection) Selected.reset();
    Count = 1;
    Changed.Emit();
    return true;
}

// Ends the wait like a purchase does, but leaves the credits and the recent goods as they were.
int32_t ZqCashShop::OnError(uint8_t code) {
    BusyUntil = -1;
    _pendingStore = -1;
    ++Answers;
    _pendingPremium = false;
    LastResult = Result::Error;
    LastErrorText = ErrorText(code);
    LastResultAt = Now();
    if (!KeepSelection) Selected.reset();
    Count = 1;
    Changed.Emit();
    return LastErrorText;
}

void ZqCashShop::AddRecent(uint16_t store) {
    // Removing the number first moves a repeated purchase to the front instead of listing it
    // twice: 4 added to 7, 4, 9 gives 4, 7, 9. The oldest drop off the end.
    std::erase(Recent, store);
    Recent.insert(Recent.begin(), store);
    while (Recent.size() > RecentMax)
        Recent.pop_back();
}

}  // namespace zq
