/*
 * Assembles the goods catalogue from numbered parts, takes over the server's balance and event
 * switches, and derives prices, badges and text lines from them. A parsed part goes into a
 * collector and reaches Goods only when the set is complete; goods held elsewhere are then looked
 * up again. SaleOn is the root of the price rules: EventTypeOf asks it first, and LineCost turns
 * the resulting type into credits. State changes here emit Changed after their last write, so
 * listeners read finished state.
 */
#include "Game/CashShop/ZqCashShop.h"

#include <algorithm>

#include "Base/Text.h"
#include "Game/Premium/ZqPremium.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Protocol/Catalogue/Messages.h"

namespace zq {

bool ZqCashShop::OnCatalogPart(ByteView body) {
    const std::optional<ZqCashShopFeed::CatalogPart> part = ZqCashShopFeed::ParseCatalog(body);
    // A part that does not parse or that the collector refuses leaves Goods as it was, so the
    // previous catalogue stays in use.
    if (!part || !_parts.Add(part->Version, part->Part, part->Parts, part->Goods)) return false;
    if (!_parts.Complete()) return true;
    Goods.clear();
    for (const CashGood& good : _parts.All()) {
        // Goods with View 0 never enter Goods, so Find cannot return them and a held copy of one
        // is emptied below.
        if (good.View != 0) Goods.push_back(good);
    }
    _parts = {};
    CatalogVersion = part->Version;
    CatalogFromServer = true;
    // Selected and SetPick hold copies, which survive the clear above but may carry old prices.
    // Each is replaced by the new entry with the same Store, or emptied when that number is gone.
    const auto again = [this](std::optional<CashGood>& held) {
        if (!held) return;
        const CashGood* now = Find(held->Store);
        held = now != nullptr ? std::optional(*now) : std::nullopt;
    };
    again(Selected);
    for (std::optional<CashGood>& pick : SetPick)
        again(pick);
    Changed.Emit();
    return true;
}

// The pointer leads into Goods and dangles once the next complete catalogue rebuilds that vector,
// so it must not be stored.
const CashGood* ZqCashShop::Find(uint16_t store) const {
    const auto found = std::ranges::find(Goods, store, &CashGood::Store);
    return found == Goods.end() ? nullptr : &*found;
}

bool ZqCashShop::OnGoodsList(ByteView body) {
    const auto state = ZqCashShopFeed::ParseGoodsList(body);
    if (!state) return false;
    Credits = state->nCredits;
    CreditsKnown = true;
    DiscountOn = state->byDiscountOn != 0;
    OnePlusOn = state->byOnePlusOn != 0;
    SetOn = state->bySetOn != 0;
    // While sets are off the earlier rates stay, so SetRates keeps its last usable values.
    if (SetOn) SetRates = state->bySetRate;
    Changed.Emit();
    return true;
}

void ZqCashShop::SetCredits(int32_t credits) {
    // A negative balance is ignored and does not make the credits known; 0 is accepted as a real
    // balance.
    if (credits < 0) return;
    Credits = credits;
    CreditsKnown = true;
    Changed.Emit();
}

// A discount must be present in either case; after that the global switch or the good's own flag
// is enough.
bool ZqCashShop::SaleOn(const CashGood* good) const {
    if (good == nullptr || IsPremium(good) || good->Discount == 0) return false;
    return DiscountOn || good->Event[SaleOnSlot] != 0;
}

// Yields 1 for a sale, 3 for a one-plus offer and 0 for the plain price. Type 2, the set price, is
// never returned here; SetTotals passes it to LineCost itself. A sale wins over a one-plus offer.
uint8_t ZqCashShop::EventTypeOf(const CashGood* good) const {
    if (good == nullptr || IsPremium(good)) return 0;
    if (SaleOn(good)) return 1;
    if (DiscountOn || !OnePlusOn) return 0;
    return good->Event[1] != 0 ? 3 : 0;
}

int32_t ZqCashShop::Badge(const CashGood* good) const {
    if (good == nullptr || IsPremium(good)) return -1;
    if (SaleOn(good)) return 0;
    return OnePlusOn && good->Event[1] != 0 ? 1 : -1;
}

bool ZqCashShop::AnySale() const {
    return std::ranges::any_of(Goods, [this](const CashGood& good) { return SaleOn(&good); });
}

std::optional<DateTime> ZqCashShop::SaleEnd(const CashGood* good) const {
    if (!SaleOn(good) || good->Event[SaleEndSlot] < 1) return std::nullopt;
    // Widened before the multiplication, because a value above 2147483 times 1000 no longer fits
    // 32 bits.
    return DateTime::Utc(int64_t{good->Event[SaleEndSlot]} * 1000);
}

// The reduction is rounded down, so the buyer pays the fraction: 99 at 15 percent loses 14 and
// costs 85. The percentage is held to 0..99, and a positive total never falls below 1.
int64_t ZqCashShop::Discounted(int64_t total, int32_t percent) {
    if (total < 1) return 0;
    return std::max<int64_t>(1, total - total * std::clamp(percent, 0, 99) / 100);
}

// Negative prices and counts are taken as 0. The reduction applies to the whole line, not to each
// piece: 3 pieces at 15 with 10 percent off cost 45 - 4 = 41, whereas rounding each piece would
// give 42.
int64_t ZqCashShop::LineCost(const CashGood* good, int32_t count, uint8_t eventType, uint8_t setKind) const {
    if (good == nullptr) return 0;
    const int64_t base = int64_t{std::max(0, good->Price)} * std::max(0, count);
    if (eventType == 2) {
        // The kind is a 1-based index into SetRates; outside 1..4 the full price applies.
        if (setKind < 1 || setKind > 4) return base;
        return base - base * SetRates[setKind - 1] / 100;
    }
    if (eventType == 1) return Discounted(base, good->Discount);
    return base;
}

int64_t ZqCashShop::Cost(const CashGood* good, int32_t count) const {
    return good == nullptr ? 0 : LineCost(good, count, EventTypeOf(good), 0);
}

// The last test hides reductions lost to rounding: a price of 5 at 10 percent still costs 5, so
// there is no old price to show.
bool ZqCashShop::HasOldPrice(const CashGood* good) const {
    return good != nullptr && EventTypeOf(good) == 1 && good->Discount != 0 && Cost(good, 1) < good->Price;
}

int32_t ZqCashShop::Receives(const CashGood* good, int32_t count) const {
    return good != nullptr && EventTypeOf(good) == 3 ? count * 2 : count;
}

// The extra piece of a one-plus offer takes a slot of its own, while premium goods take none.
int32_t ZqCashShop::SlotsNeeded(const CashGood* good) const {
    if (good == nullptr || IsPremium(good)) return 0;
    return EventTypeOf(good) == 3 ? 2 : 1;
}

// With no callback, or a negative answer from it, the room counts as unknown and the purchase is
// not held back.
bool ZqCashShop::BagRoom(const CashGood* good) const {
    if (!FreeBagSlots) return true;
    const int32_t free = FreeBagSlots();
    return free < 0 || free >= SlotsNeeded(good);
}

bool ZqCashShop::Stackable(const CashGood* good) const {
    if (good == nullptr) return false;
    const ItemDef* def = ItemOf ? ItemOf(good->Table, good->Index) : ZqStep3Data::ItemOf(good->Table, good->Index);
    return def != nullptr && def->Stackable();
}

// In mode 3 each slot draws from its own set, slot 0 from set 1 up to slot 2 from set 3. In modes
// 0 to 2 every slot shares one set, so mode 1 lists set 2.
std::vector<const CashGood*> ZqCashShop::SetRow(int32_t slot) const {
    std::vector<const CashGood*> row;
    const int32_t set = (SetMode == 3 ? slot : SetMode) + 1;
    for (const CashGood& good : Goods) {
        if (!IsPremium(&good) && good.Event[0] == set) row.push_back(&good);
    }
    return row;
}

void ZqCashShop::SetSetMode(int32_t mode) {
    SetMode = std::clamp(mode, 0, 3);
    // The rows depend on the mode, so picks made under the former mode are dropped.
    SetPick.fill(std::nullopt);
    Changed.Emit();
}

void ZqCashShop::PickSet(int32_t slot, const CashGood* good) {
    if (slot < 0 || slot >= static_cast<int32_t>(SetPick.size())) return;
    SetPick[slot] = good != nullptr ? std::optional(*good) : std::nullopt;
    Changed.Emit();
}

// Returns the list price first and the set price second. SetMode + 1 gives 1..4, the range
// LineCost accepts. Rounding happens per pick: three goods at 10 with 15 percent off cost 9 each,
// 27 in all, not 26.
std::pair<int64_t, int64_t> ZqCashShop::SetTotals() const {
    int64_t list = 0;
    int64_t cost = 0;
    for (const std::optional<CashGood>& pick : SetPick) {
        if (!pick) continue;
        list += pick->Price;
        cost += LineCost(&*pick, 1, 2, static_cast<uint8_t>(SetMode + 1));
    }
    return {list, cost};
}

std::string ZqCashShop::NameOf(const CashGood* good) const {
    if (good == nullptr) return {};
    if (IsPremium(good)) return ZqPremium::GoodName(good->Index);
    const ItemDef* def = ItemOf ? ItemOf(good->Table, good->Index) : ZqStep3Data::ItemOf(good->Table, good->Index);
    return def != nullptr ? def->Name() : std::string();
}

// Codes 1 to 16 map to texts 2834 to 2849 in order; 0, 17 and anything above 18 share the general
// text 2850.
int32_t ZqCashShop::ErrorText(uint8_t code) {
    if (code >= 1 && code <= 16) return code + 2833;
    return code == 18 ? 3213 : 2850;
}

bool ZqCashShop::CatalogMismatch(uint8_t code) {
    return code == 5 || code == 7 || code == 11 || code == 18;
}

std::string ZqCashShop::Fmt(std::string_view format, std::span<const FormatArg> args) {
    return FillList(FillStyle::CashShop, format, args);
}

std::string ZqCashShop::LendText(int32_t seconds, const TextFn& text) {
    if (seconds < 1 || !text) return {};
    if (seconds < 60) return Fmt(text(2612), {});
    if (seconds < 3600) {
        const std::array<FormatArg, 1> minutes = {seconds / 60};
        return Fmt(text(2045), minutes);
    }
    // Leftover seconds are dropped: 5400 gives 1 hour and 30 minutes, while 7230 leaves only 30
    // seconds and is shown as 2 hours.
    if (seconds % 3600 >= 60) {
        const std::array<FormatArg, 2> both = {seconds / 3600, seconds % 3600 / 60};
        return Fmt(text(2613), both);
    }
    const std::array<FormatArg, 1> hours = {seconds / 3600};
    return Fmt(text(2670), hours);
}

std::vector<std::string> ZqCashShop::InfoLines(const CashGood* good, int32_t count, const TextFn& text,
                                               bool tradable) const {
    std::vector<std::string> lines;
    if (good == nullptr || !text) return lines;
    const auto line = [&](int32_t id, const std::vector<FormatArg>& args) { lines.push_back(Fmt(text(id), args)); };
    line(2713, {good->Price});
    if (count > 0) {
        line(2714, {count});
        line(2715, {int64_t{good->Price} * count});
        line(2716, {text(tradable ? 886 : 887)});
    }
    if (good->Lend > 0) {
        if (good->Method == 1 || good->Method == 2) line(2717, {text(good->Method == 1 ? 2718 : 2719)});
        if (good->Method != 0) line(2720, {LendText(good->Lend, text)});
    }
    // SaleOn holds here, so passing event type 1 gives the same amount as Cost.
    if (count > 0 && SaleOn(good)) {
        line(3114, {good->Discount});
        line(3115, {LineCost(good, count, 1, 0)});
    }
    return lines;
}

}  // namespace zq
