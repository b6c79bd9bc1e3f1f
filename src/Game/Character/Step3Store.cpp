/*
 * Sends purchases and sales to the store and applies the answers to the model's money and bag.
 * Each request is first remembered in _buying or _selling, because the answer does not repeat what
 * was traded; a new request replaces the remembered one. Cart requests also set BuySent or
 * SellSent, which freezes that side of the cart until the answer. The answer handlers update money
 * and items, drop the remembered lines and end with Bump, so listeners see the finished state.
 */
#include "Game/Character/Step3Store.h"

#include <algorithm>

#include "Base/Text.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/Money.h"
#include "Game/Text/ZqLang.h"
#include "Game/Units/ZqUnitWire.h"

namespace zq {
namespace {

constexpr int UnitKeyClientTable = 19;

// The upgrade value that a good of this table gets at this store, 0 for an unknown store.
uint32_t StoreUpt(uint16_t store, ServerItemTable table) {
    const StoreEntry* entry = ZqTables::Store(store);
    return entry != nullptr ? entry->GoodUpt(table) : 0;
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    return text;
}

}  // namespace

bool Step3Store::Buy(uint16_t store, uint32_t good, ServerItemTable table, uint16_t index, uint8_t amount) {
    if (!_m.Send) return false;
    // Slot -1 means that no bag slot was chosen. The cart is left out of this purchase, so BuySent
    // stays as it is.
    _buying = {{table, index, amount, -1, StoreUpt(store, table)}};
    const ZqStep3Feed::BuyLine line{0, good, amount};
    return _m.SendFrame(ZqStep3Feed::BuildBuy(store, {&line, 1}));
}

bool Step3Store::BuyList(const std::vector<DefAmount>& defs, std::span<const ZqStep3Feed::BuyLine> list,
                         uint16_t store) {
    if (list.empty() || !_m.Send) return false;
    _buying.clear();
    // Marks cart lines already matched, so that equal goods get different slots. With one
    // definition in the cart on slots 3 and 7 and twice in the list, the first takes 3 and the
    // second 7; without the marks both would take 3.
    std::vector<bool> claimed(Cart.Buys.size(), false);
    for (const auto& [def, amount] : defs) {
        if (def == nullptr) continue;
        int slot = -1;
        for (size_t i = 0; i < Cart.Buys.size(); ++i) {
            if (!claimed[i] && Cart.Buys[i].Def == def) {
                claimed[i] = true;
                slot = Cart.Buys[i].Slot;
                break;
            }
        }
        const ServerItemTable table = ZqStep3Data::ServerTable(def->Table);
        // OnBuy pairs the answer's serials with these lines by position, so the order of the
        // definitions must be that of the sent list.
        _buying.push_back({table, static_cast<uint16_t>(def->Index), def->Overlap() ? amount : uint8_t{1}, slot,
                           StoreUpt(store, table)});
    }
    if (!_m.SendFrame(ZqStep3Feed::BuildBuy(store, list))) return false;
    // Set only after the frame went out; a failed send leaves the cart open for changes.
    if (!Cart.Buys.empty()) Cart.BuySent = true;
    return true;
}

// The Dur that a bought item starts with. For a stackable item it is the count, so 30 pieces give
// 30. Tables 0 to 7, forces and animus start at 0, and everything else at 1.
uint32_t Step3Store::BoughtDur(ServerItemTable table, uint16_t, uint8_t amount) {
    const int t = static_cast<int>(table);
    if (ZqLootRules::Overlap(t)) return amount;
    return t <= 7 || table == ServerItemTable::Force || table == ServerItemTable::Animus ? 0 : 1;
}

std::string Step3Store::TradeResultText(bool sell, bool ok, uint8_t err, const std::vector<SummaryLine>* lines,
                                        int64_t rizazi, int64_t gold, int raceSex) {
    const std::string what = ZqStep3Data::Text(sell ? 461 : 460);
    if (!ok) {
        // These two refusals have a full text of their own, but only for a purchase; the same
        // codes on a sale get the general failure text.
        if (!sell && err == 19) return ZqStep3Data::Text(2721);
        if (!sell && err == 20) return ZqStep3Data::Text(2722);
        std::string b = ZqLang::Printf(ZqStep3Data::Text(468), what);
        if (sell && err == 18) b += "\n" + ZqLang::T(901067, "Sale failed: the money limit would be exceeded.");
        return b;
    }
    std::string b = ZqLang::Printf(ZqStep3Data::Text(464), what);
    if (lines != nullptr) {
        int n = 0;
        // The text so far is itself the first argument of the pattern, so each pass wraps the
        // previous result and adds one numbered line.
        for (const auto& [name, amount] : *lines)
            b = ZqLang::Printf(ZqStep3Data::Text(465), b, ++n, name, amount);
    }
    // A currency that did not change is left out, and with both at 0 the whole money section is.
    if (rizazi != 0 || gold != 0) {
        b = ZqLang::Printf(ZqStep3Data::Text(3116), b);
        if (rizazi != 0) {
            b += ZqStep3Data::CurrencyName(raceSex) + " - " + Money(rizazi);
        }
        if (gold != 0) {
            if (rizazi != 0) b += "\n         ";
            b = ZqLang::Printf(ZqStep3Data::Text(3117), b, Money(gold));
        }
    }
    return TrimEnd(std::move(b));
}

void Step3Store::OnBuy(bool ok, uint32_t rizazi, uint32_t gold, const std::vector<uint16_t>& serials, uint8_t err) {
    // Kept in 64 bits so that the difference can go negative and be cut to 0. From 500 to 620
    // gives -120 and shows as 0; in unsigned 32 bits it would wrap to 4294967176.
    const int64_t oldRizazi = _m.Rizazi;
    const int64_t oldGold = _m.Gold;
    _m.Rizazi = rizazi;
    _m.Gold = gold;
    if (!ok) {
        ++StoreErrors;
        _m.Say(TradeResultText(false, false, err, nullptr, 0, 0, _m.RaceSex));
        _buying.clear();
        // The cart keeps its lines after a refusal and merely becomes editable again, so the
        // player can change them and retry.
        Cart.BuySent = false;
        _m.Bump();
        return;
    }
    ++Buys;
    std::vector<SummaryLine> lines;
    for (const Buying& line : _buying) {
        const ItemDef* def = ZqStep3Data::ItemOf(line.Table, line.Index);
        lines.emplace_back(def != nullptr ? def->Name() : std::string("?"), line.Amount);
    }
    // The lines in _buying carry their own copy of the slots, so the cart can give up its claims
    // before the items are placed.
    Cart.ClearBuys();
    for (size_t i = 0; i < serials.size() && i < _buying.size(); ++i) {
        const Buying& line = _buying[i];
        // 0xFFFF means no item for this line. A serial that is already held is skipped, so it is
        // not inserted a second time.
        if (serials[i] == 0xFFFF || _m.Items.Contains(serials[i])) continue;
        _m.Inventory.Insert(StorageCode::Bag, line.Table, line.Index, serials[i],
                            BoughtDur(line.Table, line.Index, line.Amount), line.Slot, line.Upt);
    }
    _buying.clear();
    // A trade's summary is a system line. A box would be modal and keep every key from the game until answered.
    _m.Say(TradeResultText(false, true, 0, &lines, std::max<int64_t>(0, oldRizazi - rizazi),
                           std::max<int64_t>(0, oldGold - gold), _m.RaceSex));
    _m.Bump();
}

std::vector<ZqStep3Feed::SellLine> Step3Store::SellLines(const HeldItem& it, int amount) const {
    if (!it) return {};
    const ItemDef* def = it->Def();
    // Limits a stack's amount to between 1 and what it holds: of a stack of 30, a request for 50
    // sells 30 and one for 0 sells 1. Other items always count as 1.
    const int n = def != nullptr && def->Overlap() ? std::max<int>(1, std::min<int64_t>(amount, it->Amount())) : 1;
    if (!_m.Inventory.LimitsKnown) {
        // The amount travels in one byte, so it is capped first: 300 becomes 255, where a bare
        // cast would give 44.
        return {{it->Storage, it->Serial, static_cast<uint8_t>(std::min(255, n))}};
    }
    std::vector<ZqStep3Feed::SellLine> lines;
    // A large stack becomes several lines with the same serial; OnSell joins them again for the
    // summary.
    for (const int chunk : ZqStackRules::Chunks(n, _m.Inventory.MaxPerOp())) {
        lines.push_back({it->Storage, it->Serial, static_cast<uint8_t>(chunk)});
    }
    return lines;
}

bool Step3Store::Sell(uint16_t store, const HeldItem& it) {
    if (!it || !_m.Send) return false;
    const std::vector<ZqStep3Feed::SellLine> lines = SellLines(it, static_cast<int>(it->Amount()));
    return SellList(store, lines);
}

std::optional<std::string> Step3Store::SellName(uint16_t serial) const {
    const HeldItem item = _m.Items.Find(serial);
    const ItemDef* def = item ? item->Def() : nullptr;
    return def != nullptr ? std::optional(def->Name()) : std::nullopt;
}

bool Step3Store::SellList(uint16_t store, std::span<const ZqStep3Feed::SellLine> list) {
    if (list.empty() || !_m.Send) return false;
    _selling.clear();
    // The name is taken now, since the item may have left the bag by the time the answer comes.
    for (const ZqStep3Feed::SellLine& line : list)
        _selling.push_back({line.Serial, line.Amount, SellName(line.Serial)});
    if (!_m.SendFrame(ZqStep3Feed::BuildSell(store, list))) return false;
    if (!Cart.Sells.empty()) Cart.SellSent = true;
    return true;
}

void Step3Store::OnSell(bool ok, uint32_t rizazi, uint32_t gold, uint8_t err) {
    const int64_t oldRizazi = _m.Rizazi;
    const int64_t oldGold = _m.Gold;
    _m.Rizazi = rizazi;
    _m.Gold = gold;
    std::string text;
    if (ok) {
        std::vector<SummaryLine> lines;
        std::vector<uint16_t> order;
        for (const Selling& line : _selling) {
            // The place in order is also the place in lines, so chunks of one stack add up: 50, 50
            // and 20 show as a single line of 120.
            const auto known = std::ranges::find(order, line.Serial);
            if (known != order.end()) {
                lines[known - order.begin()].second += line.Amount;
                continue;
            }
            order.push_back(line.Serial);
            lines.emplace_back(line.Name.value_or(SellName(line.Serial).value_or("?")), line.Amount);
        }
        for (const Selling& line : _selling) {
            const HeldItem item = _m.Items.Find(line.Serial);
            if (!item) continue;
            const ItemDef* def = item->Def();
            // Works line by line, not on the joined sums. A stack of 120 sold as 50, 50 and 20
            // falls to 70, then to 20, and the last line removes it because 20 is not more than
            // 20.
            if (def != nullptr && def->Overlap() && item->Amount() > static_cast<uint32_t>(line.Amount)) {
                item->Dur -= static_cast<uint32_t>(line.Amount);
            } else {
                _m.Items.Remove(line.Serial);
            }
        }
        _selling.clear();
        Cart.ClearSells();
        ++Sells;
        text = TradeResultText(true, true, err, &lines, std::max<int64_t>(0, rizazi - oldRizazi),
                               std::max<int64_t>(0, gold - oldGold), _m.RaceSex);
    } else {
        _selling.clear();
        Cart.SellSent = false;
        ++StoreErrors;
        text = TradeResultText(true, false, err, nullptr, 0, 0, _m.RaceSex);
    }
    _m.Say(text);
    _m.Bump();
}

// Sells a unit through its key item. The key's low Upt byte is the unit slot, 0 to 3, and that
// slot is what the request names. SellSent blocks a second request while one is open.
bool Step3Store::SellUnit(const HeldItem& key) {
    if (!key || !_m.Send || Cart.SellSent) return false;
    const ItemDef* def = key->Def();
    if (def == nullptr || static_cast<int>(def->Table) != UnitKeyClientTable) return false;
    const uint8_t slot = key->Upt & 0xFF;
    if (slot > 3) return false;
    _selling = {{key->Serial, 1, def->Name()}};
    if (!_m.SendFrame(ZqUnitWire::BuildSell(slot))) {
        _selling.clear();
        return false;
    }
    Cart.SellSent = true;
    return true;
}

void Step3Store::OnUnitSell(bool ok, uint32_t rizazi, uint32_t gold, uint16_t keySerial) {
    // Money is taken over only on success, unlike in OnSell, which adopts the reported amounts
    // either way.
    if (ok) {
        _m.Rizazi = rizazi;
        _m.Gold = gold;
        _m.Items.Remove(keySerial);
        for (const Selling& line : _selling)
            _m.Items.Remove(line.Serial);
        Cart.ClearSells();
    } else {
        Cart.SellSent = false;
    }
    _selling.clear();
    _m.Bump();
}

void Step3Store::OnShopOpen(uint16_t store, int) {
    // The store is set before the signal, so that listeners can already read it.
    ShopStore = store;
    ShopOpen = true;
    ShopOpened.Emit();
    _m.Changed.Emit();
}

}  // namespace zq
