/*
 * Keeps the character's held items in step with the server: downloads fill the model's item
 * collection, and later answers look an item up by serial to change or remove it. InitBase empties
 * that collection and restarts the serial counter, so it has to run before the other downloads,
 * which draw from the same counter. Requests go out through the model's SendFrame and change no
 * item themselves; the matching answer handler does that. Bag slots chosen on this side are queued
 * in SlotReports.
 */
#include "Game/Character/Step3Items.h"

#include <algorithm>

#include "Base/Clock.h"
#include "Base/Text.h"
#include "Game/Character/Step3Model.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqItemResults.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/World/ZqGameFeed.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

// Stands for no pending item, and equals the value the pending fields start with in the header.
constexpr uint16_t None = 0xFFFF;

std::string GameTextOr(int32_t id, std::string_view fallback) {
    std::string text = ZqStep3Data::Text(id);
    return text.empty() ? std::string(fallback) : text;
}

}  // namespace

// Only builds the item. The caller must still put it into the model's collection.
HeldItem Step3Items::Make(uint8_t storage, ServerItemTable table, uint16_t index, uint16_t serial, uint32_t dur,
                          uint32_t upt, int32_t slot, uint8_t cs, uint32_t lendT) const {
    return std::make_shared<InvItem>(InvItem{.Storage = storage,
                                             .Table = table,
                                             .Index = index,
                                             .Serial = serial,
                                             .Dur = dur,
                                             .Upt = upt,
                                             .Slot = slot,
                                             .CsMethod = cs,
                                             .LendT = lendT});
}

void Step3Items::InitBase(const BaseInfo& b, uint32_t rizazi, uint32_t gold) {
    _m.Items.Clear();
    // Restarting at 0 relies on the collection having just been cleared; otherwise new items would
    // share serials with old ones.
    _serial = 0;
    SlotReports.clear();
    _m.Store.Cart.Clear();
    InventoryLoaded = false;
    _pendingOff = None;
    _pendingOffSlot = -1;
    _m.Rizazi = rizazi;
    _m.Gold = gold;
    for (size_t i = 0; i < BaseInfo::EquipCount; ++i) {
        // A negative table marks an empty place and is skipped before a serial is drawn, so tables
        // 0, -1, 2 give two items with serials 0 and 1.
        if (b.EquipTable[i] < 0) continue;
        const auto table = static_cast<ServerItemTable>(b.EquipTable[i]);
        // A worn item's slot is its table number, the same rule Insert follows.
        _m.Items.Put(Make(StorageCode::Worn, table, b.EquipIndex[i], AllocSerial(), 0, b.EquipUpt[i], b.EquipTable[i],
                          b.EquipCs[i], b.EquipT[i]));
    }
    for (size_t i = 0; i < BaseInfo::EmbellishCount; ++i) {
        if (b.EmbTable[i] < 0) continue;
        // Without a slot of its own, an embellishment takes its position in the list.
        const int slot = b.EmbSlot[i] < 0 ? static_cast<int>(i) : b.EmbSlot[i];
        _m.Items.Put(Make(StorageCode::Embellishment, static_cast<ServerItemTable>(b.EmbTable[i]), b.EmbIndex[i],
                          AllocSerial(), b.EmbNum[i], 0, slot, b.EmbCs[i], b.EmbT[i]));
    }
    _m.Bump();
}

// Places the listed items in two passes. An item keeps its slot if that is in range and not yet
// claimed; the others then get the lowest free slots. With room in the bags, listed slots 3, 3 and
// 0 become 3, 1 and 0, and only the second item is reported.
void Step3Items::OnInventory(uint8_t bagNum, const std::vector<NetItem>& items) {
    _m.BagNum = bagNum;
    const int slots = _m.BagNum * Step3Model::BagSlots;
    std::vector<HeldItem> listed;
    listed.reserve(items.size());
    for (const NetItem& n : items) {
        HeldItem item =
            Make(StorageCode::Bag, n.Table, n.Index, AllocSerial(), n.Dur, n.Upt, n.Slot, n.CsMethod, n.LendT);
        _m.Items.Put(item);
        listed.push_back(std::move(item));
    }
    std::vector<bool> taken(static_cast<size_t>(std::max(0, slots)), false);
    std::vector<HeldItem> aside;
    for (const HeldItem& item : listed) {
        // The range test must come first, because the slot is used as an index into taken.
        if (item->Slot >= 0 && item->Slot < slots && !taken[item->Slot]) {
            taken[item->Slot] = true;
        } else {
            aside.push_back(item);
        }
    }
    // Runs after every valid claim is marked, so a moved item cannot take a slot that a later
    // entry rightly holds. When nothing is free, the item keeps its listed slot and no report is
    // queued.
    for (const HeldItem& item : aside) {
        const auto free = std::ranges::find(taken, false);
        if (free == taken.end()) continue;
        *free = true;
        item->Slot = static_cast<int32_t>(free - taken.begin());
        SlotReports.push_back({0, item->Serial, static_cast<uint8_t>(item->Slot)});
    }
    InventoryLoaded = true;
    _m.Bump();
}

// The cumulative values run parallel to the forces; a force beyond the end of that list starts at
// 0.
void Step3Items::OnForces(const std::vector<NetItem>& forces, const std::vector<uint32_t>& cum) {
    for (size_t i = 0; i < forces.size(); ++i) {
        _m.Items.Put(Make(StorageCode::Force, ServerItemTable::Force, forces[i].Index, AllocSerial(),
                          i < cum.size() ? cum[i] : 0, 0, static_cast<int32_t>(i), 0, 0));
    }
    _m.Bump();
}

void Step3Items::OnAnimusItems(const std::vector<std::tuple<int32_t, uint32_t, uint32_t>>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& [index, value, upt] = list[i];
        _m.Items.Put(Make(StorageCode::Animus, ServerItemTable::Animus, static_cast<uint16_t>(index), AllocSerial(),
                          value, upt, static_cast<int32_t>(i), 0, 0));
    }
    _m.Bump();
}

// Returns true only when a new item was inserted. For a serial already held, the amount replaces
// the old one (5 held and 8 received gives 8, not 13), and a different table or index changes
// nothing.
bool Step3Items::Received(ServerItemTable table, uint16_t index, uint16_t serial, uint32_t amount, uint32_t upt,
                          uint8_t csMethod, uint32_t lendT) {
    if (const HeldItem held = _m.Items.Find(serial)) {
        if (held->Table != table || held->Index != index) return false;
        held->Dur = amount;
        _m.Bump();
        return false;
    }
    Insert(StorageCode::Bag, table, index, serial, amount);
    if (const HeldItem item = _m.Items.Find(serial)) {
        item->Upt = upt;
        item->CsMethod = csMethod;
        item->LendT = lendT;
    }
    return true;
}

// Besides held items, a purchase waiting in the cart and an item on its way off the body each hold
// a slot. With no take-off pending the reserved slot is -1, which no real slot matches.
bool Step3Items::SlotTaken(int slot) const {
    return BagAt(slot) != nullptr || _m.Store.Cart.BuyAt(slot) != nullptr || slot == _pendingOffSlot;
}

// Searches from slot 0 upwards and gives -1 when every slot is taken.
int Step3Items::FreeBagSlot() const {
    for (int slot = 0; slot < _m.BagNum * Step3Model::BagSlots; ++slot) {
        if (!SlotTaken(slot)) return slot;
    }
    return -1;
}

int Step3Items::FreeBagSlots() const {
    int count = 0;
    for (int slot = 0; slot < _m.BagNum * Step3Model::BagSlots; ++slot)
        count += SlotTaken(slot) ? 0 : 1;
    return count;
}

// Adds an item under the given serial. A bag item gets the wanted slot if that is in range, empty
// and not reserved for a take-off, otherwise the first free one; the default of -1 always leads to
// the search.
void Step3Items::Insert(uint8_t storage, ServerItemTable table, uint16_t index, uint16_t serial, uint32_t dur,
                        int32_t bagSlot, uint32_t upt) {
    int32_t slot = storage == StorageCode::Worn ? static_cast<int32_t>(table) : 0;
    if (storage == StorageCode::Bag) {
        const bool inRange = bagSlot >= 0 && bagSlot < _m.BagNum * Step3Model::BagSlots;
        slot = inRange && !BagAt(bagSlot) && bagSlot != _pendingOffSlot ? bagSlot : FreeBagSlot();
        // With full bags the slot is -1: the item is still stored, but there is no slot to report.
        if (slot >= 0) SlotReports.push_back({0, serial, static_cast<uint8_t>(slot)});
    }
    _m.Items.Put(Make(storage, table, index, serial, dur, upt, slot, 0, 0));
    // Keeps the counter above serials that came from outside, so AllocSerial does not repeat them:
    // at counter 12, inserting serial 40 moves it to 41.
    if (serial >= _serial) _serial = serial + 1;
    _m.Bump();
}

std::vector<HeldItem> Step3Items::InStorage(uint8_t storage) const {
    std::vector<HeldItem> items;
    _m.Items.ForEach([&](const HeldItem& item) {
        if (item->Storage == storage) items.push_back(item);
    });
    return items;
}

HeldItem Step3Items::BagAt(int clientSlot) const {
    return _m.Items.FindIf([&](const InvItem& it) { return it.Storage == StorageCode::Bag && it.Slot == clientSlot; });
}

HeldItem Step3Items::EquipOf(ServerItemTable table) const {
    return _m.Items.FindIf([&](const InvItem& it) { return it.Storage == StorageCode::Worn && it.Table == table; });
}

// True means that a request was sent, not that the item was used. Potions may be used from any
// storage, everything else only from the bag; kind, index and serial go into the potion request
// alone.
bool Step3Items::Use(const HeldItem& it, CombatKind kind, uint16_t index, uint32_t serial) {
    if (!it || !_m.Send) return false;
    const int table = static_cast<int>(it->Table);
    if (table == Step3Model::PotionTable) {
        if (!_m.SendFrame(ZqStep3Feed::BuildUsePotion(kind, index, serial, it->Storage, it->Serial))) return false;
        ++Potions;
        return true;
    }
    if (it->Storage != StorageCode::Bag) return false;
    if (table < 11) return _m.SendFrame(ZqGameFeed::BuildEquip(it->Serial, StorageCode::Bag));
    if (it->Table == ServerItemTable::Force) {
        // The answer carries only an error code, so the item it concerns has to be remembered here
        // for OnForceInven.
        _pendingForce = it->Serial;
        return _m.SendFrame(ZqItemUse::BuildForceInvenChange(it->Serial));
    }
    return false;
}

void Step3Items::OnForceInven(uint8_t err) {
    if (err != 0) {
        _m.Note(ReplaceAll(ZqStep3Data::Text(ZqItemUse::InvenChangeText(err)), "%d", ToText(err)));
        _pendingForce = None;
        return;
    }
    if (const HeldItem item = _m.Items.Find(_pendingForce)) {
        item->Storage = StorageCode::Force;
        item->Slot = 0;
        item->Dur = 0;
    }
    _pendingForce = None;
    _m.Bump();
}

// Applies the answer to a potion use. A remaining count of 0 removes the item, and any other value
// becomes its new amount. The points are passed on even if the serial is no longer held.
void Step3Items::OnPotion(uint8_t err, uint16_t serial, uint16_t hp, uint16_t fp, uint16_t sp, uint8_t left) {
    if (err != 0) {
        ++PotionErrors;
        if (std::optional<std::string> text = ZqItemResults::Text(Op::use_potion_result_zocl, err)) _m.Note(*text);
        return;
    }
    if (const HeldItem item = _m.Items.Find(serial)) {
        const ItemDef* def = item->Def();
        if (def != nullptr && static_cast<int>(def->Table) == Step3Model::PotionTable) {
            StartPotionEffect(item->Index, def);
        }
        if (left != 0)
            item->Dur = left;
        else
            _m.Items.Remove(serial);
    }
    if (_m.Points) _m.Points(hp, fp, sp);
    _m.Bump();
}

void Step3Items::OnPotionOther(uint8_t err, uint16_t potionIndex, uint32_t dstSerial, uint16_t hp, uint16_t fp,
                               uint16_t sp) {
    // Only potions aimed at the own character count here; no held item is touched, since the
    // answer names none.
    if (err != 0 || potionIndex == 255 || dstSerial != _m.SelfSerial) return;
    if (_m.Points) _m.Points(hp, fp, sp);
    StartPotionEffect(potionIndex, ZqStep3Data::Item(ClientItemTable{Step3Model::PotionTable}, potionIndex));
}

// Gives false for a potion without a duration. A new effect replaces a running one with neither
// the discharge message nor a count in PotionEffectsEnded.
bool Step3Items::StartPotionEffect(int potionIndex, const ItemDef* def) {
    const int32_t ms = ZqPotionEffects::DurationMs(potionIndex);
    if (ms <= 0) return false;
    Potion = PotionEffect{.ItemIndex = potionIndex,
                          .Name = def != nullptr ? def->Name() : std::string(),
                          .Def = def,
                          .Start = _m.RealNow(),
                          .Duration = static_cast<float>(ms) / 1000};
    ++PotionEffectsStarted;
    _m.Say(ZqLang::Printf(GameTextOr(ZqPotionEffects::TextApplied, "Apply %s of effectiveness"), Potion->Name));
    _m.Changed.Emit();
    return true;
}

// Expects the same real clock, in seconds, that StartPotionEffect stored: an effect of 5 seconds
// started at 100 ends on the first tick at 105 or later.
void Step3Items::TickPotion(float now) {
    if (!Potion || now - Potion->Start < Potion->Duration) return;
    // Has to come before the reset, because it reads the name from the effect.
    _m.Say(ZqLang::Printf(GameTextOr(ZqPotionEffects::TextDischarged, "%s effect is now discharged"), Potion->Name));
    Potion.reset();
    ++PotionEffectsEnded;
    _m.Changed.Emit();
}

std::string Step3Items::RentalExpiredText(const std::string& name) {
    return ReplaceAll(ZqStep3Data::Text(2801), "%s", name);
}

// Finds the item by serial alone. CsMethod 1 or 2 marks a rental, whose end is announced to the
// player.
void Step3Items::OnItemDelete(uint8_t, uint16_t serial) {
    const HeldItem item = _m.Items.Remove(serial);
    if (item && (item->CsMethod == 1 || item->CsMethod == 2)) {
        const ItemDef* def = item->Def();
        _m.Say(RentalExpiredText(def != nullptr ? def->Name() : std::string()));
    }
    _m.Bump();
    // Sent after the removal, so listeners already see the collection without the item.
    if (item && item->Storage == StorageCode::Worn) Unequipped.Emit(item);
}

void Step3Items::OnItemAmount(uint8_t storage, uint16_t serial, uint32_t dur) {
    if (const HeldItem item = _m.Items.Find(serial)) {
        item->Dur = dur;
        _m.Bump();
        return;
    }
    // A serial not held here is handed to the listeners together with its storage.
    OtherAmount.Emit(storage, serial, dur);
}

void Step3Items::OnItemLimits(int maxOverlap) {
    // With the override set, both the cap and LimitsKnown stay as they are.
    if (IgnoreItemLimits) return;
    OverlapCap = ZqStackRules::Cap(maxOverlap);
    LimitsKnown = true;
    _m.Bump();
}

}  // namespace zq
