/*
 * Holds the auction's listings in memory, ordered by registration, and writes each change through
 * to `auction_listings`. The constructor reads the rows back and works out each shelf anew from
 * the item's definition, since the table does not store it. ShelfOf puts an item on a shelf, Finds
 * matches a shelf to a search, and Search sorts the matches and cuts out a page. Add, Update and
 * Remove raise the version of the listing's division, by which an outdated page can be told. A lot
 * changed through Find or OfSeller must go through Update, or the row and the version stay behind.
 */
#include "server/People/AuctionBook.h"

#include <algorithm>

#include "server/State/AccountRows.h"

namespace zq {
namespace {

constexpr SqlText SelectLots =
    "SELECT registration, seller, account, seller_name, item_table, item_index, dur, upt, price, coin, listed_at, "
    "ends_at, state, tax FROM auction_listings";
constexpr SqlText InsertLot =
    "INSERT INTO auction_listings (registration, seller, account, seller_name, item_table, item_index, dur, upt, "
    "price, coin, listed_at, ends_at, state, tax) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr SqlText UpdateLot =
    "UPDATE auction_listings SET price = ?, listed_at = ?, ends_at = ?, state = ?, tax = ? WHERE registration = ?";
constexpr SqlText DeleteLot = "DELETE FROM auction_listings WHERE registration = ?";

constexpr uint8_t Ore = 17, Resource = 18;

/// The resources of the client's resource lists, by class: where an index stands gives its sub-class.
int PlaceIn(std::initializer_list<std::pair<int, int>> runs, int index) {
    int place = 0;
    for (const auto& [from, to] : runs) {
        if (index >= from && index <= to) return place + index - from;
        // A run passed over adds its length: in {34, 45}, {64, 67} the index 65 gives 12 + 65 - 64
        // = 13.
        place += to - from + 1;
    }
    return -1;
}

}  // namespace

AuctionBook::AuctionBook(StateDatabase& state) : _state(state) {
    SqlDatabase& db = state.Read();
    for (SqlStatement& row = db.Prepare(SelectLots); row.Step();) {
        AuctionLot lot{.Regist = row.Get<uint32_t>(0),
                       .Seller = row.Get<uint32_t>(1),
                       .Account = row.Get<uint32_t>(2),
                       .SellerName = row.Text(3),
                       .Table = row.Get<uint8_t>(4),
                       .Index = row.Get<uint16_t>(5),
                       .Dur = row.Get<uint32_t>(6),
                       .Upt = row.Get<uint32_t>(7),
                       .Price = row.Get<uint32_t>(8),
                       .Coin = row.Int(9) != 0,
                       .ListedAt = row.Int(10),
                       .EndsAt = row.Int(11),
                       .Now = static_cast<AuctionLot::State>(row.Int(12)),
                       .Tax = row.Get<uint32_t>(13)};
        const ItemDef* def = ZqStep3Data::ItemOf(static_cast<ServerItemTable>(lot.Table), lot.Index);
        // An item without a definition or a shelf keeps its listing, on the default shelf 0, 0, 0.
        if (const auto shelf = def ? ShelfOf(*def, lot.Table) : std::nullopt) lot.Shelf = *shelf;
        _lots.emplace(lot.Regist, lot);
    }
    _nextRegist = static_cast<uint32_t>(db.Scalar("SELECT value FROM counters WHERE name = 'next_auction'", 1));
    // The map is ordered, so its last key is the highest registration; a counter that lags behind
    // the rows cannot hand out a number in use.
    if (!_lots.empty()) _nextRegist = std::max(_nextRegist, _lots.rbegin()->first + 1);
}

uint8_t AuctionBook::LevelBand(int level) {
    if (level <= 20) return 0;
    if (level <= 30) return 1;
    if (level <= 40) return 2;
    if (level <= 50) return 3;
    return 4;
}

std::optional<AuctionShelf> AuctionBook::ShelfOf(const ItemDef& def, uint8_t table) {
    const uint8_t band = LevelBand(def.Level);
    const auto shelf = [](int division, int cls, int sub) {
        return AuctionShelf{static_cast<uint8_t>(division), static_cast<uint8_t>(cls), static_cast<uint8_t>(sub)};
    };
    switch (table) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: return shelf(1, table, band);
        // Shields and cloaks, which no class of the armour names, stand among the supplies, each in the class named
        // after it; draughts and tonics in the potions' division, which has one class.
        case 5: return shelf(2, 0, 0);
        case 7: return shelf(2, 1, 0);
        // A weapon of type 0 goes to class 1 and one of type 8 or above to class 9; a negative
        // type goes to class 0, which a search reads as every weapon.
        case 6: return shelf(0, def.WeaponType >= 0 ? 1 + std::min(def.WeaponType, 8) : 0, band);
        case 13: return shelf(7, 0, 0);
        case 8:
        case 9: return shelf(8, 0, 0);
        case 10: return shelf(9, 0, 0);
        case 15:
            // An element outside 0 to 5 goes to class 6, and grades 1 to 4 become sub-classes 0 to
            // 3, with lower and higher grades held at the ends.
            return shelf(6, def.Element >= 0 && def.Element < 6 ? def.Element : 6, std::clamp(def.Grade - 1, 0, 3));
        case 20:
        case 29: return shelf(5, 2, 0);
        case 24: return shelf(3, 0, band);
        case Ore:
            if (def.Index >= 0 && def.Index < 20) return shelf(5, 0, def.Index);
            return std::nullopt;
        case Resource:
            // The runs do not overlap, so at most one class gives a place. Index 52 is in none of
            // these three and comes from the list below as 20 + 52 - 51 = 21; 61 to 63 stand in no
            // list and are not taken.
            for (const auto& [cls, place] :
                 {std::pair{0, PlaceIn({{20, 33}}, def.Index)}, std::pair{1, PlaceIn({{46, 50}}, def.Index)},
                  std::pair{2, PlaceIn({{34, 45}, {64, 67}}, def.Index)}}) {
                if (place >= 0) return shelf(4, cls, place);
            }
            if (const int place = PlaceIn({{0, 19}, {51, 60}}, def.Index); place >= 0) return shelf(5, 1, place);
            return std::nullopt;
        default: return std::nullopt;
    }
}

bool AuctionBook::Finds(const AuctionShelf& shelf, uint8_t division, uint8_t cls, uint8_t subClass) {
    if (shelf.Division != division) return false;
    switch (division) {
        case 0: return (cls == 0 || cls == shelf.Class) && subClass == shelf.SubClass;
        case 3: return subClass == shelf.SubClass;
        case 1:
        case 4:
        case 5: return cls == shelf.Class && subClass == shelf.SubClass;
        case 2: return cls == shelf.Class;
        default: return true;
    }
}

AuctionBook::Page AuctionBook::Search(const AuctionShelf& shelf, uint8_t sort, uint8_t page, Currency currency,
                                      int64_t now) const {
    std::vector<const AuctionLot*> found;
    for (const auto& [regist, lot] : _lots) {
        // A lot past its end is left out even before AuctionHouse::Tick has marked it expired.
        if (lot.Now != AuctionLot::OnSale || lot.EndsAt <= now) continue;
        if (currency == Currency::Race && lot.Coin) continue;
        if (currency == Currency::Credits && !lot.Coin) continue;
        if (Finds(lot.Shelf, shelf.Division, shelf.Class, shelf.SubClass)) found.push_back(&lot);
    }
    const auto by = [sort](const AuctionLot* a, const AuctionLot* b) {
        switch (sort) {
            case Dearest:
                if (a->Price != b->Price) return a->Price > b->Price;
                break;
            case Newest:
                if (a->ListedAt != b->ListedAt) return a->ListedAt > b->ListedAt;
                break;
            case EndingSoon:
                if (a->EndsAt != b->EndsAt) return a->EndsAt < b->EndsAt;
                break;
            default:
                if (a->Price != b->Price) return a->Price < b->Price;
        }
        // Registrations are unique, so equal prices or times still have one fixed order and a lot
        // does not wander between pages.
        return a->Regist < b->Regist;
    };
    std::ranges::sort(found, by);
    Page result;
    result.Version = Version(shelf);
    // Rounded up: 21 lots make 3 pages, none still makes 1, and the limit of 100 leaves lots past
    // the first 1,000 off the pages. Thus Pages - 1 below cannot wrap.
    result.Pages = std::clamp<uint32_t>(static_cast<uint32_t>((found.size() + PageRows - 1) / PageRows), 1, MaxPages);
    result.At = static_cast<uint8_t>(std::min<uint32_t>(page, result.Pages - 1));
    const size_t first = size_t{result.At} * PageRows;
    for (size_t at = first; at < found.size() && at < first + PageRows; ++at)
        result.Lots.push_back(found[at]);
    return result;
}

// Versions are kept in memory and not in the database; a division without a change since the start
// counts as 1, and its first change makes it 2.
uint32_t AuctionBook::Version(const AuctionShelf& shelf) const {
    const auto found = _versions.find(shelf.Division);
    return found == _versions.end() ? 1 : found->second;
}

void AuctionBook::Bump(const AuctionShelf& shelf) {
    _versions[shelf.Division] = Version(shelf) + 1;
}

AuctionLot* AuctionBook::Find(uint32_t regist) {
    const auto found = _lots.find(regist);
    return found == _lots.end() ? nullptr : &found->second;
}

std::vector<AuctionLot*> AuctionBook::OfSeller(uint32_t seller) {
    std::vector<AuctionLot*> lots;
    for (auto& [regist, lot] : _lots) {
        if (lot.Seller == seller) lots.push_back(&lot);
    }
    return lots;
}

AuctionLot& AuctionBook::Add(AuctionLot lot) {
    lot.Regist = _nextRegist++;
    SqlDatabase& db = _state.Write();
    db.Run(InsertLot, lot.Regist, lot.Seller, lot.Account, lot.SellerName, lot.Table, lot.Index, lot.Dur, lot.Upt,
           lot.Price, lot.Coin ? 1 : 0, lot.ListedAt, lot.EndsAt, static_cast<int>(lot.Now), lot.Tax);
    db.Run(AccountRows::SetCounter, "next_auction", _nextRegist);
    Bump(lot.Shelf);
    // The map's nodes stay put, so the reference holds until Remove takes this lot.
    return _lots[lot.Regist] = std::move(lot);
}

void AuctionBook::Update(AuctionLot& lot) {
    _state.Write().Run(UpdateLot, lot.Price, lot.ListedAt, lot.EndsAt, static_cast<int>(lot.Now), lot.Tax, lot.Regist);
    Bump(lot.Shelf);
}

void AuctionBook::Remove(uint32_t regist) {
    const auto found = _lots.find(regist);
    if (found == _lots.end()) return;
    _state.Write().Run(DeleteLot, regist);
    // The shelf is read from the lot, so the version goes up before the lot is erased.
    Bump(found->second.Shelf);
    _lots.erase(found);
}

}  // namespace zq
