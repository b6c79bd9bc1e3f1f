/*
 * Builds a fixed list of goods at construction, sends it with the event and premium messages
 * whenever a client enters the world, and answers goods-list, purchase and auto-loot requests. A
 * purchase names goods by store number; each line is checked against the list and priced, the
 * lines become bag entries, and once room and credits are settled the payment is taken and the
 * items are added. Premium packages branch off and lengthen the time in the account's wallet,
 * which is held in memory by login serial. Balances belong to CreditsFeature, so they are read and
 * paid there. Seeds from SeedFor wait by character name until OnCreated uses them up.
 */
#include "server/People/CreditShopFeature.h"

#include <algorithm>
#include <ctime>
#include <span>
#include <stdexcept>

#include "Game/CashShop/ZqCashShop.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CashRecords.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/ServiceRequests.h"
#include "server/People/ItemFeature.h"
#include "server/Zone/LobbyFeature.h"

namespace zq {
namespace {

// SendEvents tells the set and one-plus kinds as running and the shop-wide sale as over.
constexpr uint8_t EventRunning = 2, EventOver = 5, SetEventKind = 0, OnePlusEventKind = 1;
// SwitchState goes with the state sent on entry; the other two answer a request, by whether it
// altered the stored wish.
constexpr uint8_t SwitchState = 0, SwitchChanged = 1, SwitchSame = 2;
/// The premium packages: days and price.
constexpr std::pair<uint16_t, int32_t> Packages[] = {{7, 1500}, {30, 4500}};
constexpr uint8_t CatalogLayout = 1;
// How a purchase line asks to be priced, read from its byEventType. The client chooses and OnBuy
// grants the choice if the good qualifies, so a discounted good asked for at PlainPrice costs its
// full price.
constexpr uint8_t PlainPrice = 0, SalePrice = 1, SetPrice = 2, OnePlusPrice = 3;
/// The catalogue's event slot that marks a good of the one-plus offer.
constexpr size_t OnePlusSlot = 1;
// All bits set. Bought items carry it as Upt, except those of the Animus table, which carry 0.
constexpr uint32_t NoUpgrades = 0xFFFFFFFF;
constexpr int32_t Week = 7 * 86400;

/// A good of the stand-in's shop, by the client's item table and key.
struct Offer {
    int Table = 0;
    // Looked up when the shop is built; an offer whose key is not found is left out of the
    // catalogue.
    uint32_t Key = 0;
    // Credits for one piece, before any reduction.
    int32_t Price = 0;
    uint8_t Discount = 0;  ///< Percent off while the good is on sale.
    uint8_t Method = 0;    ///< Not 0 for a rented good.
    // Sent in the catalogue as it stands and in the purchase answer as T, where a negative value
    // becomes 0.
    int32_t Lend = 0;
    int32_t SetRow = 0;    ///< 1 to 3 for the rows of the set offer, 0 for none.
    bool OnePlus = false;  ///< Bought once, given twice.
};

// The potions stack, the rest take a slot each; one good costs more than a new account's credits.
constexpr Offer Offers[] = {
    {13, 0, 20, 0, 0, 0, 1},    {13, 3, 30, 0, 0, 0, 1},  {13, 6, 120, 20, 0, 0, 1}, {13, 7, 150, 0, 0, 0, 0, true},
    {13, 5, 60, 0, 0, 0, 0},    {6, 1, 900, 0, 0, 0, 2},  {6, 5, 1200, 10, 0, 0, 2}, {7, 0, 500, 0, 0, 0, 2},
    {8, 0, 400, 0, 1, Week, 3}, {9, 0, 700, 0, 0, 0, 3},  {10, 0, 800, 0, 0, 0, 3},  {14, 3, 1500, 0, 0, 0, 0, true},
    {17, 20, 2000, 0, 0, 0, 0}, {6, 7, 9000, 0, 0, 0, 0},
};

// Can be null: Cheapest passes over such a good, and OnBuy refuses it before using the definition.
const ItemDef* DefOf(const CashGood& good) {
    return ZqStep3Data::ItemOf(good.Table, good.Index);
}

// Needs both the percentage and the event mark; the constructor sets the mark from the percentage,
// so the two agree for every offer.
bool OnSale(const CashGood& good) {
    return good.Discount != 0 && good.Event[ZqCashShop::SaleOnSlot] != 0;
}

}  // namespace

// The order of adding is the catalogue order. The list is not changed afterwards, which lets OnBuy
// keep pointers into it.
CreditShopFeature::CreditShopFeature(ServerContext& context, ZoneClients& clients, CreditsFeature& credits)
    : _context(context), _clients(clients), _credits(credits) {
    uint16_t store = 1;
    for (const Offer& offer : Offers) {
        const ItemDef* def = ZqStep3Data::ItemByKey(static_cast<ClientItemTable>(offer.Table), offer.Key);
        // Skipping happens before the store number is used up, so the numbers of the offers run
        // from 1 without gaps.
        if (!def) continue;
        CashGood good{.Store = store++,
                      .Table = ZqStep3Data::ServerTable(def->Table),
                      .Index = static_cast<uint16_t>(def->Index),
                      .Price = offer.Price,
                      .Discount = offer.Discount,
                      .View = 1,
                      .Method = offer.Method,
                      .Lend = offer.Lend};
        // Slot 0 holds the set row, which OnBuy compares with the bySetKind of the request.
        good.Event[0] = offer.SetRow;
        good.Event[OnePlusSlot] = offer.OnePlus ? 1 : 0;
        good.Event[ZqCashShop::SaleOnSlot] = offer.Discount != 0 ? 1 : 0;
        _goods.push_back(good);
    }
    uint16_t package = ZqCashShopFeed::PremiumStoreBase + 1;
    // A package has no item behind it: its Index carries the number of days, which BuyPremium
    // turns into seconds.
    for (const auto& [days, price] : Packages)
        _goods.push_back(
            {.Store = package++, .Table = ZqCashShopFeed::PremiumTable, .Index = days, .Price = price, .View = 1});
    Router& router = context.ZoneRouter;
    router.Take(Op::goods_list, [this](Peer& peer, ByteView) { OnGoodsList(peer); });
    router.Take(Op::buy, [this](Peer& peer, ByteView body) { OnBuy(peer, body); });
    router.Take(Op::auto_loot_set, [this](Peer& peer, ByteView body) { OnAutoLoot(peer, body); });
    // The client never asks for the catalogue, the premium or the switch; they come with every entry to the world.
    context.CreatedHandlers.push_back(
        [this](Account& account, CharacterRecord& character) { OnCreated(account.Serial, character); });
    // The switch goes out as the player last set it, even without premium, while SendPremium shows
    // auto-loot as on only during an active premium.
    context.EnteredHandlers.push_back([this](ZoneClient& client) {
        SendCatalog(client);
        SendEvents(client);
        SendPremium(client);
        client.Link.Send(auto_loot_state{.Ver = 1,
                                         .Wanted = static_cast<uint8_t>(WalletOf(client).AutoLoot ? 1 : 0),
                                         .Available = 1,
                                         .Result = SwitchState});
    });
}

// An account met for the first time gets an empty wallet, with no premium and auto-loot off.
// References stay valid while other wallets are added, because a map does not move its elements,
// so callers may hold one across further calls.
CreditShopFeature::Wallet& CreditShopFeature::WalletOf(const ZoneClient& client) {
    if (!client.Login) throw std::runtime_error("cash shop before a login");
    return _wallets[client.Login->Serial];
}

int64_t CreditShopFeature::PremiumUntil(const ZoneClient& client) {
    const Wallet& wallet = WalletOf(client);
    return std::max(wallet.PremiumUntil, wallet.GrantedUntil);
}

// A new grant replaces the earlier one instead of adding to it: 7 days followed by 3 leaves 3 days
// from the second call. The wallet must change before SendPremium, which reads it.
void CreditShopFeature::GrantPremium(ZoneClient& client, int days) {
    WalletOf(client).GrantedUntil = days > 0 ? std::time(nullptr) + int64_t{days} * 86400 : 0;
    SendPremium(client);
}

// The enum value is the index into the rules array, so a new rule needs a longer array; `at`
// throws for a value beyond it.
void CreditShopFeature::SetRule(Rule rule, bool on) {
    _rules.at(static_cast<size_t>(rule)) = on;
}

bool CreditShopFeature::RuleOn(Rule rule) const {
    return _rules.at(static_cast<size_t>(rule));
}

// A second seed for the same name replaces the one still waiting.
void CreditShopFeature::SeedFor(const std::string& name, Seed seed) {
    if (seed.Free < 0) throw std::invalid_argument("free slots are 0 or more");
    _seeds[name] = seed;
}

int32_t CreditShopFeature::Cheapest() const {
    int32_t cheapest = 0;
    for (const CashGood& good : _goods) {
        // Zero doubles as "nothing found yet", so the first priced item is taken whatever it costs
        // and later ones only when cheaper.
        if (good.Price > 0 && DefOf(good) && (cheapest == 0 || good.Price < cheapest)) cheapest = good.Price;
    }
    return cheapest;
}

void CreditShopFeature::OnCreated(uint32_t account, CharacterRecord& character) {
    const auto found = _seeds.find(character.Name);
    if (found == _seeds.end()) return;
    // Copied because the erase destroys the map's element. Erasing makes the seed work once, so a
    // later character of that name starts as usual.
    const Seed seed = found->second;
    _seeds.erase(found);
    // The filling is the starter weapon, one to a slot, in the lowest free slots.
    const int slots = character.BagNum * BagSlots;
    const auto taken = [&character](int slot) {
        return std::ranges::any_of(character.Items, [slot](const StoredItem& item) {
            return item.Storage == StorageCode::Bag && item.Slot == slot;
        });
    };
    // Counted first, since the character may already have items in the bag.
    int free = 0;
    for (int slot = 0; slot < slots; ++slot)
        free += taken(slot) ? 0 : 1;
    // With 20 slots, 2 of them taken, and a seed of 5, 18 are free and 13 weapons are added. A bag
    // that already has no more free slots than the seed asks for is left as it is.
    for (int slot = 0; slot < slots && free > seed.Free; ++slot) {
        if (taken(slot)) continue;
        character.Items.push_back({.Storage = StorageCode::Bag,
                                   .Table = StarterKit::WeaponTable,
                                   .Index = StarterKit::WeaponIndex,
                                   .Slot = slot});
        --free;
    }
    // Uses the slots really left free, which can be fewer than the seed asked for. With 3 free and
    // a cheapest good of 20 the account gets (3 + 2) * 20 = 100 credits.
    _credits.Set(account, static_cast<uint32_t>((int64_t{free} + 2) * Cheapest()));
    _context.Log.Info("cash", "{0} seeded: {1} free slots, {2} credits", character.Name, free,
                      _credits.Balance(account));
}

void CreditShopFeature::SendEvents(ZoneClient& client) {
    // The set offer and the one-plus offer run from the start of this year to its end, and so does each good's own
    // sale; the shop-wide sale does not run, for while it runs the client takes no good at the one-plus offer.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm_year counts from 1900. The year is taken in UTC, so it turns at midnight UTC and not at
    // the server's local midnight.
    const auto year = static_cast<uint16_t>(utc.tm_year + 1900);
    const _cash_event_period period{.Year0 = year,
                                    .Year1 = year,
                                    .Month0 = 1,
                                    .Month1 = 12,
                                    .Day0 = 1,
                                    .Day1 = 31,
                                    .Hour0 = 0,
                                    .Hour1 = 23,
                                    .Minute0 = 0,
                                    .Minute1 = 59};
    client.Link.Send(_cash_discount_event_inform_zocl{.Status = EventOver, .Period = period});
    for (const uint8_t kind : {SetEventKind, OnePlusEventKind})
        client.Link.Send(_cash_event_inform_zocl{.byEventType = kind, .Status = EventRunning, .Period = period});
}

void CreditShopFeature::SendPremium(ZoneClient& client) {
    const int64_t now = std::time(nullptr);
    const Wallet& wallet = WalletOf(client);
    const int64_t until = PremiumUntil(client);
    // A premium that ends in this very second is already over, so Remain is at least 1 whenever
    // Active is set.
    const bool active = until > now;
    premium_info info{.Ver = 1,
                      .Active = static_cast<uint8_t>(active ? 1 : 0),
                      .Until = active ? static_cast<uint32_t>(until) : 0,
                      .Remain = active ? static_cast<uint32_t>(until - now) : 0,
                      .AutoLoot = static_cast<uint8_t>(active && wallet.AutoLoot ? 1 : 0)};
    // The bonuses in hundredths: half again the experience and the masteries, the rest as usual.
    constexpr std::array<uint16_t, 8> Bonuses = {150, 100, 150, 150, 100, 100, 100, 100};
    // 100 is the usual rate, so without premium every bonus reads as no change.
    for (size_t kind = 0; kind < Bonuses.size(); ++kind)
        info.Bonus[kind] = active ? Bonuses[kind] : 100;
    client.Link.Send(info);
}

void CreditShopFeature::OnAutoLoot(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("an auto-loot switch outside the world");
    Wallet& wallet = WalletOf(client);
    const bool wanted = ZqWire::Read<auto_loot_set>(body).byWanted != 0;
    // Compared before the wallet is overwritten; afterwards the two would be equal and every
    // answer would be SwitchSame.
    const uint8_t result = wanted == wallet.AutoLoot ? SwitchSame : SwitchChanged;
    wallet.AutoLoot = wanted;
    peer.Send(
        auto_loot_state{.Ver = 1, .Wanted = static_cast<uint8_t>(wanted ? 1 : 0), .Available = 1, .Result = result});
    // The premium status repeats the auto-loot flag, so it is sent again once the wallet holds the
    // new wish.
    SendPremium(client);
}

void CreditShopFeature::SendCatalog(ZoneClient& client) {
    // Rounds up: 16 goods at 5 a part give (16 + 4) / 5 = 4 parts, the last holding one good. An
    // empty list still makes one part with a count of 0.
    const size_t parts = std::max<size_t>(1, (_goods.size() + PartGoods - 1) / PartGoods);
    for (size_t part = 0; part < parts; ++part) {
        const size_t from = part * PartGoods;
        // Limiting `from` to the size keeps the unsigned subtraction from wrapping round.
        const size_t count = std::min(PartGoods, _goods.size() - std::min(from, _goods.size()));
        cash_catalog out{.Ver = CatalogLayout,
                         .Version = CatalogVersion,
                         .Total = static_cast<uint16_t>(_goods.size()),
                         .Part = static_cast<uint8_t>(part),
                         .Parts = static_cast<uint8_t>(parts),
                         .Count = static_cast<uint8_t>(count)};
        for (size_t i = 0; i < count; ++i) {
            const CashGood& good = _goods[from + i];
            out.Goods[i] = {.Store = good.Store,
                            .Table = static_cast<uint8_t>(good.Table),
                            .Index = good.Index,
                            .Price = good.Price,
                            .Discount = good.Discount,
                            .View = good.View,
                            .Method = good.Method,
                            .Lend = good.Lend,
                            .Event = good.Event};
        }
        client.Link.Send(ZqWire::BuildCounted(out, &cash_catalog::Goods, count));
    }
}

void CreditShopFeature::OnGoodsList(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a goods list outside the world");
    ++GoodsLists;
    // The goods' own sales, the set offer and the one-plus offer run all the time; the shop-wide sale never does.
    peer.Send(_result_csi_goods_list_zocl{
        .nCredits = _credits.Told(client), .byDiscountOn = 0, .byOnePlusOn = 1, .bySetOn = 1, .bySetRate = SetRates});
}

void CreditShopFeature::BuyPremium(ZoneClient& client, const CashGood& package) {
    Wallet& wallet = WalletOf(client);
    // Pay both checks and takes the price, so a refusal here leaves the premium untouched.
    if (!_credits.Pay(client, static_cast<uint32_t>(package.Price))) return Refuse(client, NoCredits);
    const int64_t now = std::time(nullptr);
    // Time still running is kept: with 3 bought days left, a 7-day package ends 10 days from now,
    // while a lapsed premium counts from now. Granted time plays no part.
    wallet.PremiumUntil = std::max(wallet.PremiumUntil, now) + int64_t{package.Index} * 86400;
    ++Purchases;
    _context.Log.Info("cash", "{0} bought {1} premium days, {2} credits left", client.Character->Name, package.Index,
                      _credits.Balance(client));
    // No item changes hands, so the answer lists none and serves to tell the new balance.
    client.Link.Send(
        ZqWire::BuildCounted(_result_csi_buy_zocl{.nCredits = _credits.Told(client)}, &_result_csi_buy_zocl::item, 0));
    SendPremium(client);
}

// Returns nothing, which lets the handlers end with `return Refuse(...)` in one step.
void CreditShopFeature::Refuse(ZoneClient& client, Error error) {
    ++Refusals;
    client.Link.Send(result_csi_error{.byErrCode = error});
}

// Up to the payment, an item purchase works on local data, so a refusal at any line leaves bag and
// balance as they were. After the payment nothing is refused any more. Checks added later belong
// before it.
void CreditShopFeature::OnBuy(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a cash purchase outside the world");
    const auto purchase = ZqWire::Read<_request_csi_buy_clzo>(body);
    const uint8_t setKind = purchase.bySetKind;

    struct Line {
        const CashGood* Good = nullptr;
        uint32_t Pieces = 1;
        uint32_t Given = 1;  ///< Twice the pieces under the one-plus offer.
    };
    std::vector<Line> lines;
    int64_t price = 0;
    std::vector<int32_t> rows;
    // One line that fails refuses the whole purchase; there are no partial ones.
    for (const _request_csi_buy_clzo____item& line : std::span(purchase.item).first(purchase.byNum)) {
        const int32_t linePrice = line.nPrice;
        const uint8_t discount = line.byDiscount;
        const auto table = static_cast<ServerItemTable>(line.byTableCode);
        const uint16_t index = line.wItemIndex;
        const uint16_t store = line.wStoreIndex;
        const uint8_t pieces = line.byCount;
        const uint8_t eventType = line.byEventType;
        const auto found = std::ranges::find(_goods, store, &CashGood::Store);
        if (found == _goods.end()) return Refuse(client, NotSold);
        const CashGood& good = *found;
        // A client that shows other prices or items than the shop has an old catalogue.
        const bool samePrice = good.Price == linePrice || !RuleOn(Rule::Price);
        // Lifting the price rule forgives a differing price and nothing else, and the sum below
        // still uses the shop's own price.
        if (good.Table != table || good.Index != index || !samePrice || good.Discount != discount)
            return Refuse(client, Outdated);
        // Handled before the item definition is looked up. As the package must be the sole line,
        // no priced lines are dropped by returning here.
        if (ZqCashShopFeed::IsPremium(good)) {
            // A package is bought alone, once, at its list price.
            if (purchase.byNum != 1 || pieces != 1 || eventType != PlainPrice) return Refuse(client, BadRequest);
            return BuyPremium(client, good);
        }
        const ItemDef* def = DefOf(good);
        if (!def) return Refuse(client, NotSold);
        // The most pieces in one line: a stack's limit for a stacking good, 1 for any other, so
        // two of those need two lines.
        const uint32_t most = def->Overlap() ? std::min<uint32_t>(99, _context.Options.StackCap) : 1;
        if (pieces < 1 || pieces > most) return Refuse(client, TooMany);
        const int64_t base = int64_t{good.Price} * pieces;
        uint32_t given = pieces;
        if (eventType == OnePlusPrice && good.Event[OnePlusSlot] != 0) {
            given = 2 * pieces;
            // The doubled amount must fit one stack: with a limit of 99, 49 pieces give 98 and
            // pass, while 50 would give 100 and are refused. Pieces that do not stack get a slot
            // each and need no such check.
            if (def->Overlap() && given > most) return Refuse(client, TooMany);
            price += base;
        } else if (eventType == PlainPrice) {
            price += base;
        } else if (eventType == SalePrice && OnSale(good)) {
            // The reduction is rounded down, in the shop's favour: a good of 120 at 20 percent
            // costs 120 - 24 = 96. The floor of 1 keeps a sale good from becoming free.
            price += std::max<int64_t>(1, base - base * good.Discount / 100);
        } else if (eventType == SetPrice && setKind >= 1 && setKind <= 4 && good.Event[0] >= 1 && pieces == 1 &&
                   (setKind == 4 || good.Event[0] == setKind)) {
            // Kinds 1 to 3 take goods of that row alone, kind 4 goods of any row. The rate is
            // taken from the list price, without the good's own sale: kind 2 on a good of 900
            // takes 10 percent and costs 810.
            price += base - base * SetRates[setKind - 1] / 100;
            rows.push_back(good.Event[0]);
        } else {
            // Reached by a price kind the good does not qualify for, such as one-plus on an
            // unmarked good or a set price for two pieces, and by unknown kinds.
            return Refuse(client, Outdated);
        }
        lines.push_back({&good, pieces, given});
    }
    // A set of one from each row holds each row once.
    std::ranges::sort(rows);
    if (std::ranges::adjacent_find(rows) != rows.end() && setKind == 4) return Refuse(client, BadRequest);

    // A good that does not stack comes as one entry for each piece given, a stacking one as one stack.
    struct Entry {
        const CashGood* Good;
        // The amount for a stack; otherwise 0 or 1, depending on the item table.
        uint32_t Dur;
    };
    std::vector<Entry> entries;
    for (const Line& line : lines) {
        // Not null here, since the first loop refused goods without a definition.
        const ItemDef& def = *DefOf(*line.Good);
        const bool worn = static_cast<uint8_t>(line.Good->Table) < 8;
        if (def.Overlap()) {
            entries.push_back({line.Good, line.Given});
        } else {
            for (uint32_t i = 0; i < line.Given; ++i)
                entries.push_back({line.Good, worn ? 0u : 1u});
        }
    }
    // The answer lists every item given and holds no more than ten, so a purchase that would give more is refused
    // before it is paid for.
    if (entries.size() > _result_csi_buy_zocl::MaxItems) return Refuse(client, TooMany);
    CharacterRecord& character = *client.Character;
    // New items are not merged into stacks already in the bag, so each entry needs a slot of its
    // own.
    const auto held = std::ranges::count(character.Items, StorageCode::Bag, &StoredItem::Storage);
    // Lifting the room rule waives the slot count alone; running out of serial numbers still
    // refuses, with the same code.
    if ((RuleOn(Rule::Room) && held + std::ssize(entries) > character.BagNum * BagSlots) ||
        client.NextSerial + entries.size() > ItemFeature::SerialLimit) {
        return Refuse(client, NoRoom);
    }
    if (price > _credits.Balance(client)) {
        if (RuleOn(Rule::Credits)) return Refuse(client, NoCredits);
        // With the credits rule lifted the purchase costs what the account has, so the payment
        // below succeeds and leaves 0.
        price = _credits.Balance(client);
    }
    // The result can be ignored because the price is at most the balance by now, which also makes
    // it fit the unsigned type.
    _credits.Pay(client, static_cast<uint32_t>(price));
    _result_csi_buy_zocl out{.byNum = static_cast<uint8_t>(entries.size())};
    for (const Entry& entry : entries) {
        // Searches from 0 for each entry, as the entries before it have just taken slots. With the
        // room rule lifted and the bag full, the search runs on past the last slot.
        int slot = 0;
        while (std::ranges::any_of(character.Items, [&](const StoredItem& item) {
            return item.Storage == StorageCode::Bag && item.Slot == slot;
        })) {
            ++slot;
        }
        const CashGood& good = *entry.Good;
        const uint32_t upt = good.Table == ServerItemTable::Animus ? 0 : NoUpgrades;
        character.Items.push_back({.Storage = StorageCode::Bag,
                                   .Table = static_cast<uint8_t>(good.Table),
                                   .Index = good.Index,
                                   .Dur = entry.Dur,
                                   .Upt = upt,
                                   .Slot = slot,
                                   .Serial = client.NextSerial++});
        // The loop goes by reference, so the entry's address gives its position and the answer
        // keeps the order of the purchase. The serial is read back from the stored item, so client
        // and bag agree on it.
        out.item[&entry - entries.data()] = {.Table = static_cast<uint8_t>(good.Table),
                                             .Index = good.Index,
                                             .Dur = entry.Dur,
                                             .Up = upt,
                                             .Serial = character.Items.back().Serial,
                                             .CsMethod = good.Method,
                                             .T = static_cast<uint32_t>(std::max(0, good.Lend))};
    }
    // Read after the payment, so that the client is told the new balance.
    out.nCredits = _credits.Told(client);
    ++Purchases;
    // Reported once all items are in the character's list.
    _context.Accounts.Changed(*client.Login);
    _context.Log.Info("cash", "{0} bought {1} good(s) for {2} credits, {3} left", character.Name, entries.size(), price,
                      _credits.Balance(client));
    peer.Send(ZqWire::BuildCounted(out, &_result_csi_buy_zocl::item, out.byNum));
}

}  // namespace zq
