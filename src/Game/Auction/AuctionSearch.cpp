/*
 * Builds the category lists and request bytes of an auction search, keeps the answered pages and
 * runs the shopping cart. RequestOf checks the chosen indices against the lists that Classes,
 * SubClasses and SortTexts return, so a list's order and length are part of the request. OnSearch
 * files an answer in Cache under its key and remembers that key in Shown, from which ShownPage
 * finds the page again. Toggle keeps the cart to race-currency listings or one listing priced in
 * credits, and BuyLines turns it into what is to be bought.
 */
#include <algorithm>

#include "Game/Auction/ZqAuction.h"
#include "Game/Tables/ZqStep3Data.h"

namespace zq {
namespace {

std::vector<ZqAuction::Cat> Texts(std::initializer_list<int32_t> ids) {
    std::vector<ZqAuction::Cat> cats;
    for (const int32_t id : ids)
        cats.push_back(ZqAuction::Cat::T(id));
    return cats;
}

// Both ends are included: 46 to 50 adds five entries.
void Items(std::vector<ZqAuction::Cat>& cats, int32_t table, int32_t from, int32_t to) {
    for (int32_t index = from; index <= to; ++index)
        cats.push_back(ZqAuction::Cat::I(table, index));
}

}  // namespace

// The first source that is set wins: text, then item, then label. An item missing from the tables
// gives an empty name.
std::string ZqAuction::Cat::Name() const {
    if (Text >= 0) return ZqStep3Data::Text(Text);
    if (ItemTable >= 0) {
        const ItemDef* item = ZqStep3Data::ItemOf(ServerItemTable{static_cast<uint8_t>(ItemTable)}, ItemIndex);
        return item != nullptr ? item->Name() : std::string();
    }
    return Label.value_or(std::string());
}

// An entry's position is the class number that RequestOf accepts, so reordering a list changes
// what is searched: in division 0, class 0 is text 18 and class 9 is text 21.
std::vector<ZqAuction::Cat> ZqAuction::Classes(int division) {
    switch (division) {
        case 0: return Texts({18, 17, 19, 20, 22, 23, 24, 25, 26, 21});
        case 1: return Texts({33, 34, 35, 36, 37});
        case 2: return Texts({39, 40, 2982});
        case 3:
        case 7:
        case 8:
        case 9: return Texts({103});
        case 4: return Texts({1925, 1926, 1927});
        case 5: return Texts({47, 1928, 49});
        case 6: return Texts({63, 64, 65, 66, 67, 68, 1931});
        default: return {};
    }
}

// The position is again the sub-class number. The class matters in divisions 4, 5 and 6; in 4 and
// 5 a class outside 0 to 2 leaves the list empty.
std::vector<ZqAuction::Cat> ZqAuction::SubClasses(int division, int cls) {
    std::vector<Cat> cats;
    switch (division) {
        case 0:
        case 1:
        case 3:
            for (const std::string_view level : Levels)
                cats.push_back(Cat::L(std::string(level)));
            return cats;
        case 2:
        case 7:
        case 8:
        case 9: return Texts({103});
        case 4:
            if (cls == 0) Items(cats, Res, 20, 33);
            if (cls == 1) Items(cats, Res, 46, 50);
            if (cls == 2) {
                // The two ranges form one run of numbers: items 34 to 45 become sub-classes 0 to
                // 11, items 64 to 67 become 12 to 15.
                Items(cats, Res, 34, 45);
                Items(cats, Res, 64, 67);
            }
            return cats;
        case 5:
            if (cls == 0) Items(cats, Ore, 0, 19);
            if (cls == 1) {
                Items(cats, Res, 0, 19);
                Items(cats, Res, 51, 60);
            }
            if (cls == 2) {
                for (int32_t id = 2738; id <= 2751; ++id)
                    cats.push_back(Cat::T(id));
            }
            return cats;
        // The fourth element reads the element text 73: text 985 titles the skill list's fourth grade.
        case 6: return cls >= 0 && cls <= 5 ? Texts({1932, 1933, 1934, 73}) : Texts({103});
        default: return {};
    }
}

std::vector<int32_t> ZqAuction::SortTexts(int division) {
    if (division == 0 || division == 1 || division == 3) return {1655, 1656, 1657, 1658};
    return {1655, 1656};
}

// Divisions past the table, and negative ones, get mode 4.
int ZqAuction::ColumnMode(int division) {
    constexpr std::array<int, 7> Modes = {0, 0, 1, 0, 4, 4, 3};
    return division >= 0 && division < static_cast<int>(Modes.size()) ? Modes[division] : 4;
}

int32_t ZqAuction::ColumnText(int mode) {
    switch (mode) {
        case 0:
        case 3: return 902;
        case 2: return 896;
        case 4: return 899;
        default: return -1;
    }
}

// The outputs are zeroed first and filled after the last check, so a refused request leaves all
// four at 0.
bool ZqAuction::RequestOf(int division, int cls, int subClass, int sort, uint8_t& d, uint8_t& c, uint8_t& s,
                          uint8_t& so) {
    d = c = s = so = 0;
    if (division < 0 || division >= static_cast<int>(DivisionTexts.size())) return false;
    // These divisions ignore the class, so an unselected -1 is replaced before the range check
    // would refuse it. The next line does the same for the sub-class.
    if (division == 3 || division == 7 || division == 8) cls = 0;
    if (division == 2 || division == 7 || division == 8) subClass = 0;
    if (cls < 0 || cls >= std::max<int>(1, static_cast<int>(Classes(division).size()))) return false;
    // The list depends on the class, which therefore has to be checked first.
    if (subClass < 0 || subClass >= std::max<int>(1, static_cast<int>(SubClasses(division, cls).size()))) return false;
    // An unselected sort of -1 means the first one, while -1 for a class or sub-class that counts
    // is refused.
    sort = std::max(0, sort);
    if (sort >= static_cast<int>(SortTexts(division).size())) return false;
    d = static_cast<uint8_t>(division);
    c = static_cast<uint8_t>(cls);
    s = static_cast<uint8_t>(subClass);
    so = static_cast<uint8_t>(sort);
    return true;
}

// A result of 0 stands for a page that is not cached.
uint32_t ZqAuction::VersionOf(const Key& key) const {
    const auto found = Cache.find(key);
    return found == Cache.end() ? 0 : found->second.Ver;
}

// A failed answer, or one for another division, class or sub-class, falls back to the page already
// cached under the key, or to null. Busy ends in either case.
const AuctionPage* ZqAuction::OnSearch(const AuctionPage* page, const Key& key, int64_t nowMs) {
    Busy = false;
    LastResultMs = nowMs;
    const AuctionPage* result = nullptr;
    if (page != nullptr && page->Ret == 0 && page->Division == key[0] && page->Class == key[1] &&
        page->SubClass == key[2]) {
        // The pointer leads into Cache. Adding other keys to the map leaves it valid, but
        // SetFilter and Clear end its life.
        result = &(Cache[key] = *page);
    } else if (const auto found = Cache.find(key); found != Cache.end()) {
        result = &found->second;
    }
    Shown = key;
    Changed.Emit();
    return result;
}

const AuctionPage* ZqAuction::ShownPage() const {
    if (!Shown) return nullptr;
    const auto found = Cache.find(*Shown);
    return found == Cache.end() ? nullptr : &found->second;
}

// The cached pages must go because the key does not contain the filter; otherwise pages of the old
// filter would be shown. Shown stays, so ShownPage gives null until that key is answered again.
bool ZqAuction::SetFilter(AuctionCurrency filter) {
    if (filter == Filter) return false;
    Filter = filter;
    Cache.clear();
    Changed.Emit();
    return true;
}

bool ZqAuction::InCart(uint32_t regist) const {
    return std::ranges::any_of(Cart, [regist](const AuctionCartItem& item) { return item.L.Regist == regist; });
}

uint64_t ZqAuction::CartTotal() const {
    uint64_t total = 0;
    for (const AuctionCartItem& item : Cart)
        total += item.L.Price;
    return total;
}

bool ZqAuction::CartIsCoin() const {
    return std::ranges::any_of(Cart, [this](const AuctionCartItem& item) { return IsCoin(item.L.Regist); });
}

// The order of the checks counts: removal comes before the limits, so a listing can still be taken
// out of a full cart. A null listing answers Removed and changes nothing.
ZqAuction::CartCheck ZqAuction::Toggle(const AuctionListing* listing, uint8_t division, uint8_t cls, uint8_t subClass,
                                       int32_t freeSlots, int64_t rizazi, uint32_t selfSerial, int64_t credits) {
    if (listing == nullptr) return CartCheck::Removed;
    // A selfSerial of 0 skips the comparison with the owner.
    if (IsOwnListing(listing->Regist) || (selfSerial != 0 && selfSerial == listing->Owner)) return CartCheck::Own;
    if (InCart(listing->Regist)) {
        std::erase_if(Cart, [&](const AuctionCartItem& item) { return item.L.Regist == listing->Regist; });
        Changed.Emit();
        return CartCheck::Removed;
    }
    const bool coin = IsCoin(listing->Regist);
    // A listing for credits needs an empty cart, and a cart that holds one takes nothing more.
    if (!Cart.empty() && (coin || CartIsCoin())) return CartCheck::CoinAlone;
    if (static_cast<int>(Cart.size()) >= CartMax) return CartCheck::Full;
    // Each listing needs a slot of its own: with 3 free slots the fourth is refused.
    if (static_cast<int>(Cart.size()) >= freeSlots) return CartCheck::NoSpace;
    if (coin) {
        // A negative balance skips this check.
        if (credits >= 0 && credits < listing->Price) return CartCheck::NoCredits;
    } else if (static_cast<int64_t>(CartTotal() + listing->Price) > rizazi) {
        // The whole cart has to be affordable: 700 in the cart plus 400 is refused with 1000 in
        // hand.
        return CartCheck::NoMoney;
    }
    // The listing is copied, so the cart outlives the cached page it came from.
    Cart.push_back({*listing, division, cls, subClass});
    Changed.Emit();
    return CartCheck::Added;
}

// Results without a text here, CoinAlone and NoCredits among them, give 0.
int32_t ZqAuction::CartCheckText(CartCheck check) {
    switch (check) {
        case CartCheck::Own: return 1746;
        case CartCheck::Full: return 480;
        case CartCheck::NoSpace: return 347;
        case CartCheck::NoMoney: return 1900;
        default: return 0;
    }
}

std::vector<std::pair<uint32_t, uint32_t>> ZqAuction::BuyLines() const {
    std::vector<std::pair<uint32_t, uint32_t>> lines;
    for (const AuctionCartItem& item : Cart) {
        // The first listing for credits goes alone even if others are in the cart, which can
        // happen when OnCoinIds names a listing after it was added.
        if (IsCoin(item.L.Regist)) return {{item.L.Regist, item.L.Price}};
    }
    for (const AuctionCartItem& item : Cart)
        lines.emplace_back(item.L.Regist, item.L.Price);
    return lines;
}

}  // namespace zq
