/*
 * Keeps the player's running and expired listings in step with the server's messages, decides
 * which items may be listed and works out fees and taxes. The message handlers move entries
 * between Own and Expired, and Changed fires once a handler has finished its changes. While
 * Expired holds anything, the house is in re-register mode and CheckRegister ignores new items
 * until OnReRegistered or Clear empties it. The remaining functions turn result codes into text
 * numbers or texts.
 */
#include "Game/Auction/ZqAuction.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Game/Items/InvItem.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Text/ZqLang.h"

namespace zq {

std::string ZqAuction::CreditUnit() {
    return ZqLang::T(905404, "credits");
}

// Counts the ids priced in credits that match no entry in Own or Expired; CoinSale falls back on
// this.
int ZqAuction::OrphanCoinIds() const {
    return static_cast<int>(std::ranges::count_if(CoinIds, [this](uint32_t id) { return !IsOwnListing(id); }));
}

// Drops the listings, the search and the cart, but leaves Options, the rates, CoinIds and Filter
// as they are.
void ZqAuction::Clear() {
    Own.clear();
    Expired.clear();
    Cache.clear();
    Cart.clear();
    Shown.reset();
    Busy = false;
    Division = Class = SubClass = Sort = -1;
    Changed.Emit();
}

// Adds to the known ids instead of replacing them; an id that comes twice is kept once.
void ZqAuction::OnCoinIds(std::span<const uint32_t> ids) {
    CoinIds.insert(ids.begin(), ids.end());
    Changed.Emit();
}

// Own is searched before Expired. The result shares the entry with the list, so a change to Picked
// through it shows there too.
ZqAuction::OwnPtr ZqAuction::OwnOf(uint16_t serial) const {
    for (const auto* list : {&Own, &Expired}) {
        for (const OwnPtr& own : *list) {
            if (own->Serial == serial) return own;
        }
    }
    return nullptr;
}

bool ZqAuction::IsOwnListing(uint32_t regist) const {
    const auto has = [regist](const OwnPtr& own) { return own->Regist == regist; };
    return std::ranges::any_of(Own, has) || std::ranges::any_of(Expired, has);
}

// The first failing check decides the answer. A character without Specialist is told Full once
// five listings run, whatever the item is.
ZqAuction::RegCheck ZqAuction::CheckRegister(const InvItem* item) const {
    if (item == nullptr || ReRegisterMode() || Busy) return RegCheck::Ignore;
    if (item->Storage != StorageCode::Bag) return RegCheck::NotBag;
    if (static_cast<int>(Own.size()) >= Limit()) return RegCheck::Full;
    if (IsListed(item->Serial)) return RegCheck::Already;
    const ItemDef* def = item->Def();
    return def != nullptr && def->Tradable && Listable(static_cast<int>(item->Table)) ? RegCheck::Ok
                                                                                      : RegCheck::Untradeable;
}

// Ok and Ignore have no text and give 0.
int32_t ZqAuction::RegCheckText(RegCheck check) {
    switch (check) {
        case RegCheck::NotBag: return 1894;
        case RegCheck::Full: return 1895;
        case RegCheck::Already: return 1536;
        case RegCheck::Untradeable: return 1897;
        default: return 0;
    }
}

bool ZqAuction::Listable(int t) {
    if (t >= 0 && t <= 10) return true;
    return t == 13 || t == 15 || t == 17 || t == 18 || t == 20 || t == 24 || t == 29;
}

// The limit per operation is held between 1 and 255: a stack of 40 with a limit of 500 gives 40,
// and a limit of 0 counts as 1. An item that does not stack, or has no definition, gives 1.
int32_t ZqAuction::MaxAmount(const InvItem* item, int maxPerOp) {
    if (item == nullptr) return 0;
    const ItemDef* def = item->Def();
    if (def == nullptr || !def->Stackable()) return 1;
    return static_cast<int32_t>(
        std::min<uint32_t>(item->Amount(), static_cast<uint32_t>(std::min(255, std::max(1, maxPerOp)))));
}

// The rate is in thousandths and the fraction is dropped: a price of 1999 at rate 1 costs 1, and a
// price of 500 costs nothing.
uint64_t ZqAuction::Fee(uint64_t price, uint8_t rate) {
    const double fee = static_cast<double>(price) * rate * 0.001;
    return fee > 0 ? static_cast<uint64_t>(fee) : 0;
}

// Thirty credits at 50000 each make a gross of 1500000, a fee of 1500 and, at 5 percent, a tax of
// 75000. The fee is a fixed thousandth of the gross and does not use FeeRate.
ZqAuction::CoinCosts ZqAuction::CoinCost(uint64_t credits, uint32_t coinRizazi, uint8_t taxPercent) {
    // The product is formed wide, so a large credit price cannot wrap below the cap.
    const unsigned __int128 product = static_cast<unsigned __int128>(credits) * coinRizazi;
    const uint64_t gross = static_cast<uint64_t>(std::min<unsigned __int128>(product, MaxPrice));
    // A tax above 50 percent counts as 50.
    const double rate = std::clamp<int>(taxPercent, 0, 50);
    return {gross, gross / 1000, static_cast<uint64_t>(std::floor(rate / 100 * static_cast<double>(gross)))};
}

// Without Options the rate is 0, and so are all three amounts.
ZqAuction::CoinCosts ZqAuction::CoinCost(uint64_t credits) const {
    return CoinCost(credits, Options ? Options->CoinRizazi : 0, TaxRate);
}

// The price of a listing for credits is a number of credits, so its fee comes from the converted
// gross and not from the price itself.
uint64_t ZqAuction::FeeOf(const AuctionOwn* listing) const {
    if (listing == nullptr) return 0;
    return IsCoin(listing->Regist) ? CoinCost(listing->Price).Fee : Fee(listing->Price);
}

// Counts the picked entries; OnExpired creates them unpicked, so the sum starts at 0.
uint64_t ZqAuction::ReRegisterFee() const {
    uint64_t total = 0;
    for (const OwnPtr& own : Expired) {
        if (own->Picked) total += FeeOf(own.get());
    }
    return total;
}

// Call it before RemoveOwn: it looks the listing up by serial to learn its price in credits.
bool ZqAuction::CoinSale(uint16_t serial, uint32_t sell, uint32_t tax, uint32_t& credits) const {
    credits = 0;
    if (const OwnPtr own = OwnOf(serial)) {
        if (!IsCoin(own->Regist)) return false;
        credits = own->Price;
        return true;
    }
    // With no such listing, a sale with neither proceeds nor tax counts as one for credits if an
    // unmatched id exists; credits then stays 0.
    return sell == 0 && tax == 0 && OrphanCoinIds() > 0;
}

// The list replaces Own entirely. It is cut at Rows, not at Limit, so listings beyond the present
// limit are still shown.
void ZqAuction::OnRegistInform(std::span<const std::tuple<uint16_t, uint32_t, uint32_t, uint32_t, uint32_t>> list) {
    Own.clear();
    for (const auto& [serial, regist, price, unused1, unused2] : list) {
        if (static_cast<int>(Own.size()) >= Rows) break;
        Own.push_back(std::make_shared<AuctionOwn>(AuctionOwn{serial, regist, price}));
    }
    Changed.Emit();
}

void ZqAuction::OnRegistered(uint16_t serial, uint32_t regist, uint32_t price) {
    // Removing the same id first makes a repeated message replace the entry instead of doubling
    // it.
    std::erase_if(Own, [regist](const OwnPtr& own) { return own->Regist == regist; });
    if (static_cast<int>(Own.size()) < Rows)
        Own.push_back(std::make_shared<AuctionOwn>(AuctionOwn{serial, regist, price}));
    Busy = false;
    Changed.Emit();
}

// The serial is tried when no entry has the id. The removed entry is handed back, or null if
// neither matched.
ZqAuction::OwnPtr ZqAuction::RemoveOwn(uint32_t regist, uint16_t serial) {
    auto found = std::ranges::find_if(Own, [regist](const OwnPtr& own) { return own->Regist == regist; });
    if (found == Own.end())
        found = std::ranges::find_if(Own, [serial](const OwnPtr& own) { return own->Serial == serial; });
    OwnPtr removed;
    if (found != Own.end()) {
        removed = *found;
        Own.erase(found);
    }
    Changed.Emit();
    return removed;
}

void ZqAuction::OnExpired(std::span<const std::tuple<uint16_t, uint32_t, uint32_t>> list) {
    for (const auto& [serial, regist, price] : list) {
        const auto same = [regist](const OwnPtr& own) { return own->Regist == regist; };
        // The listing leaves both lists before it is added, so it cannot stand in Own and Expired
        // at once or twice in Expired.
        std::erase_if(Own, same);
        std::erase_if(Expired, same);
        if (static_cast<int>(Expired.size()) < Rows) {
            Expired.push_back(std::make_shared<AuctionOwn>(AuctionOwn{serial, regist, price}));
        }
    }
    Changed.Emit();
}

void ZqAuction::OnReRegistered(std::span<const _unmannedtrader_re_regist_result_zocl___list> results) {
    for (const auto& result : results) {
        auto found = std::ranges::find_if(Expired, [&](const OwnPtr& own) { return own->Regist == result.Regist2; });
        if (found == Expired.end()) {
            found = std::ranges::find_if(Expired, [&](const OwnPtr& own) { return own->Serial == result.Serial; });
        }
        // The new entry keeps the serial of the expired one and takes id and price from the
        // result. A result that matches no expired entry adds nothing.
        if (result.Ret == 0 && result.Regist && found != Expired.end() && static_cast<int>(Own.size()) < Rows) {
            Own.push_back(std::make_shared<AuctionOwn>(AuctionOwn{(*found)->Serial, result.Regist2, result.Price}));
        }
    }
    // Everything expired goes, refused entries included, which ends re-register mode. It has to
    // follow the loop, which still looks entries up here.
    Expired.clear();
    Busy = false;
    Changed.Emit();
}

int32_t ZqAuction::ResultText(int code) {
    static const std::map<int, int32_t> Table = {
        {26, 2884}, {27, 2885}, {28, 2884}, {29, 2886}, {30, 2887},  {36, 2888},  {37, 2889},  {38, 2890},
        {40, 2891}, {41, 2892}, {42, 2893}, {43, 2894}, {45, 2895},  {46, 2905},  {47, 2906},  {48, 2907},
        {49, 2908}, {50, 2896}, {51, 2909}, {52, 2910}, {60, 2897},  {61, 2898},  {62, 2899},  {63, 2900},
        {64, 494},  {65, 494},  {95, 2903}, {99, 2904}, {200, 3222}, {201, 3223}, {202, 3224},
    };
    if (code == 0) return 0;
    // The first codes run parallel to their texts: 1 gives 2859 and 25 gives 2883.
    if (code >= 1 && code <= 25) return code + 2858;
    const auto found = Table.find(code);
    // An unlisted code gets the general text 2737.
    return found == Table.end() ? 2737 : found->second;
}

// An unknown reason gives -1, which keeps it apart from reason 0, whose entry is 0.
int32_t ZqAuction::BuyReasonText(uint8_t reason) {
    static const std::map<int, int32_t> Table = {
        {0, 0},     {8, 2725},  {31, 2734}, {32, 2735}, {33, 2736}, {34, 2732}, {35, 2726}, {37, 2731},
        {38, 2727}, {39, 2724}, {40, 1748}, {41, 2728}, {44, 2729}, {45, 2730}, {99, 2733},
    };
    const auto found = Table.find(reason);
    return found == Table.end() ? -1 : found->second;
}

// An empty result tells the caller that the code is not one of these.
std::optional<std::string> ZqAuction::CoinErrorText(int code) {
    switch (code) {
        case 70: return ZqLang::T(905420, "A listing priced in credits is bought on its own.");
        case 71: return ZqLang::T(905421, "Not enough credits.");
        case 72: return ZqLang::T(905422, "Listings for credits are switched off.");
        case 73: return ZqLang::T(905423, "The credit service is unavailable. Try again later.");
        case 74: return ZqLang::T(905424, "The price in credits is out of the allowed range.");
        case 75: return ZqLang::T(905425, "You cannot buy from another character of your own account.");
        default: return std::nullopt;
    }
}

std::string ZqAuction::CurrencyChoiceText(bool coin) {
    return coin ? ZqLang::T(905403, "Credits") : ZqLang::T(905402, "Race currency");
}

std::string ZqAuction::FilterText(AuctionCurrency filter) {
    switch (filter) {
        case AuctionCurrency::Race: return ZqLang::T(905402, "Race currency");
        case AuctionCurrency::Credits: return ZqLang::T(905403, "Credits");
        default: return ZqLang::T(905405, "All currencies");
    }
}

}  // namespace zq
