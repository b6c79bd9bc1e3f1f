/*
 * Moves items between the ground, the bag and the worn slots, and carries out potion use and money
 * pickup. Ground boxes live in _boxes: Place adds and announces them, Tick frees and expires them,
 * and Remove takes them away, also after a pickup. Requests pass through Living first, are checked
 * against the record, and are answered with a result code when refused. An item entering the bag
 * needs a free slot and then a new serial, in that order. Changes to the character's items, points
 * or purse are followed by Accounts.Changed.
 */
#include "server/People/ItemFeature.h"

#include <cmath>

#include "Base/Numbers.h"
#include "Game/Exchange/ZqExchange.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/BagRequests.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/StorageRecords.h"
#include "server/World/MoveFeature.h"
#include "server/Zone/EntryFeature.h"

namespace zq {
namespace {

// Item tables 0 to 7 can be worn, and the table's number is also the number of the worn slot.
constexpr uint8_t WornTables = 8;

// The amount field holds one byte, so a stack of 300 is announced as 255. The box itself keeps the
// full amount, and that is what a taker receives.
Bytes BoxCreate(const LootBox& box) {
    return ZqWire::Build(itembox_create{
        .byItemTableCode = box.Item.Table,
        .wItemRecIndex = box.Item.Index,
        .byAmount = static_cast<uint8_t>(std::min<uint32_t>(box.Item.Dur, 255)),
        .wBoxIndex = box.Index,
        .dwOwerSerial = box.Owner,
        .byState = box.BoxState,
        .zPos = {WholeCoordinate(box.Pos[0]), WholeCoordinate(box.Pos[1]), WholeCoordinate(box.Pos[2])},
        .byThrowerRace = box.ThrowerRace,
    });
}

}  // namespace

// The handlers capture this and stay registered with the context, so the feature must live as long
// as the context can call them.
ItemFeature::ItemFeature(ServerContext& context, LooksFeature& looks)
    : _context(context), _clients(*context.Clients), _looks(looks), _loot(context.Content) {
    Router& router = context.ZoneRouter;
    router.Take(Op::itembox_take_request_clzo, [this](Peer& peer, ByteView body) { OnTake(peer, body); });
    router.Take(Op::throw_storage_request_clzo, [this](Peer& peer, ByteView body) { OnThrow(peer, body); });
    router.Take(Op::equip_part_request_clzo, [this](Peer& peer, ByteView body) { OnEquip(peer, body); });
    router.Take(Op::off_part_request_clzo, [this](Peer& peer, ByteView body) { OnUnequip(peer, body); });
    router.Take(Op::use_potion_request_clzo, [this](Peer& peer, ByteView body) { OnPotion(peer, body); });
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
    // The character list told the client of the purse, but not of one that a creation in this session filled.
    context.EnteredHandlers.push_back([this](ZoneClient& client) { AddMoney(client, 0, 0); });
    // Drink times are keyed by peer and potion kind. Dropping the peer's entries on close keeps
    // the map from growing with each connection.
    context.ClosedHandlers.push_back([this](Peer& peer) {
        std::erase_if(_drunkMs, [&](const auto& drunk) { return drunk.first.first == peer.Id; });
    });
}

// Checks the cooldown and, on success, starts the next one, so it should run once per use and
// after the other checks on the item. Each kind has its own clock. With a cooldown of 2000 and a
// grace of 200, a second use passes from 1800 ms on. A refused try leaves the stored time alone
// and so does not lengthen the wait.
bool ItemFeature::PotionReady(Peer& peer, const StoredItem& potion) {
    const ZqItemUse::Data::PotionEntry entry = ZqItemUse::Data::Potion(potion.Index);
    const int64_t now = _context.NowMs();
    const auto key = std::pair{peer.Id, entry.Kind};
    if (const auto drunk = _drunkMs.find(key);
        drunk != _drunkMs.end() && now - drunk->second < entry.CooldownMs - PotionGraceMs) {
        _context.Violations.Report(peer, Format("potion kind {0} again after {1} ms of its {2}", entry.Kind,
                                                now - drunk->second, entry.CooldownMs));
        return false;
    }
    _drunkMs[key] = now;
    return true;
}

// Shared entry check of the request handlers. They use client.Character without a test of their
// own, so they rely on InWorld being true only when a character is loaded.
ZoneClient& ItemFeature::Living(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("an item request outside the world");
    return client;
}

// The pointer leads into the Items vector, so adding or erasing an item can leave it dangling.
// Callers must finish with it, or copy what they need, before they do either.
StoredItem* ItemFeature::Find(ZoneClient& client, uint8_t storage, uint16_t serial) {
    for (StoredItem& item : client.Character->Items) {
        if (item.Storage == storage && item.Serial == serial) return &item;
    }
    return nullptr;
}

namespace {

// The storage has to be compared too, because worn items use the same Slot field: a piece worn in
// slot 3 does not occupy bag slot 3.
bool BagSlotTaken(const CharacterRecord& character, int slot) {
    return std::ranges::any_of(
        character.Items, [&](const StoredItem& item) { return item.Storage == StorageCode::Bag && item.Slot == slot; });
}

}  // namespace

// Returns the lowest free slot, or nothing when the bags are full or the character has none.
std::optional<int> ItemFeature::FreeBagSlot(const CharacterRecord& character) const {
    for (int slot = 0; slot < character.BagNum * BagSlots; ++slot)
        if (!BagSlotTaken(character, slot)) return slot;
    return std::nullopt;
}

// Counts by walking the slots instead of subtracting the number of items, so two items that share
// a slot take up one place here.
int ItemFeature::FreeBagSlots(const CharacterRecord& character) const {
    int free = 0;
    for (int slot = 0; slot < character.BagNum * BagSlots; ++slot)
        free += BagSlotTaken(character, slot) ? 0 : 1;
    return free;
}

// Hands out the current serial and moves the counter on, and SerialLimit itself is never given.
// The hot bar feature treats a bag serial below this counter as one already given, so the counter
// must not go backwards within a session.
std::optional<uint16_t> ItemFeature::NextSerial(ZoneClient& client) {
    if (client.NextSerial >= SerialLimit) return std::nullopt;
    return client.NextSerial++;
}

// An owner of 0 makes the box free from the start, otherwise it stays owned until FreeMs. The item
// still carries its old storage, slot and serial, and OnTake overwrites these when the box is
// picked up. The box is stored before it is announced.
LootBox& ItemFeature::Place(StoredItem item, int map, const Point3& at, uint32_t owner, uint8_t throwerRace) {
    const uint16_t index = _nextBox++;
    LootBox& box = _boxes[index];
    const int64_t now = _context.NowMs();
    box = {.Index = index,
           .Item = item,
           .Map = map,
           .Pos = at,
           .Owner = owner,
           .BoxState = owner != 0 ? LootBox::Owned : LootBox::Free,
           .ThrowerRace = throwerRace,
           .FreeMs = now + OwnedForMs,
           .VanishMs = now + BoxLifeMs};
    ToViewers(box, BoxCreate(box));
    return box;
}

// The range is measured when the frame is sent, so a client that comes closer later gets nothing
// from this call.
void ItemFeature::ToViewers(const LootBox& box, const Bytes& frame) {
    _clients.ForEach([&](ZoneClient& client) {
        if (client.InWorld() && client.Character->Map == box.Map &&
            GroundDistance(client.Character->Pos, box.Pos) <= WorldPresence::ViewRange) {
            client.Link.Send(frame);
        }
    });
}

// Owner 0 together with AnyRace lets anybody take the pouch. Place announces the box first and
// FillPouch then sends the money for the same box index, so a client knows the box before it hears
// of its content.
LootBox& ItemFeature::DropPouch(const ZoneClient& client, uint8_t tier, uint8_t currency, uint32_t amount) {
    const ServerContent::ItemName pouch = _loot.PouchItem;
    LootBox& box = Place({.Table = pouch.Table, .Index = pouch.Index, .Dur = 1}, client.Character->Map,
                         client.Character->Pos, 0, LootBox::AnyRace);
    FillPouch(box, tier, currency, amount);
    return box;
}

// PouchAmount is what marks a box as money: OnTake hands a box with an amount above 0 to
// TakePouch, and treats one with 0 as an ordinary item.
void ItemFeature::FillPouch(LootBox& box, uint8_t tier, uint8_t currency, uint32_t amount) {
    box.PouchTier = tier;
    box.PouchCurrency = currency;
    box.PouchAmount = amount;
    ToViewers(box, ZqWire::Build(
                       money_box{.wBoxIndex = box.Index, .byTier = tier, .byCurrency = currency, .dwAmount = amount}));
}

void ItemFeature::TakePouch(ZoneClient& client, LootBox& box) {
    CharacterRecord& character = *client.Character;
    const bool gold = box.PouchCurrency == 1;
    uint32_t& purse = gold ? character.Gold : character.Rizazi;
    // A purse holds no more than its cap, as the exchange and the client's purse reckon it; a pouch that would
    // carry it over stays on the ground.
    const int64_t cap = gold ? ZqExchange::MaxGold : ZqExchange::MaxRizazi;
    // The sum is taken in 64 bits so that it cannot wrap around. With a cap of 1000 and a purse of
    // 900, a pouch of 100 still fits and one of 150 stays on the ground.
    const bool full = int64_t{purse} + box.PouchAmount > cap;
    if (!full) purse += box.PouchAmount;
    // Sent after the addition, so dwTotal is the new purse on success and the unchanged one on
    // refusal.
    client.Link.Send(money_take{.byResult = full ? WalletFull : PouchTaken,
                                .byTier = box.PouchTier,
                                .byCurrency = box.PouchCurrency,
                                .dwAmount = box.PouchAmount,
                                .dwTotal = purse});
    if (full) return;
    // The pouch's answer leaves the purse to the money message that follows it.
    AddMoney(client, 0, 0);
    // This erases the box that the reference points to, so it has to come last.
    Remove(box.Index);
}

// A monster without a kind rolls its loot as level 1. The killer owns the box at first, and once
// it is freed anybody may take it, since its race is AnyRace. The pouch amount is multiplied in a
// wider type and then capped: 3,000,000,000 times 2 becomes 4,294,967,295 instead of wrapping to a
// smaller sum.
LootBox& ItemFeature::DropLoot(const Monster& monster, const ZoneClient& killer) {
    const LootTable::Drop drop = _loot.Next(monster.Kind ? monster.Kind->Level : 1, killer.Character->Serial);
    LootBox& box = Place({.Table = drop.Item.Table, .Index = drop.Item.Index, .Dur = drop.Amount}, monster.Map,
                         monster.Pos, killer.AvatarSerial, LootBox::AnyRace);
    if (drop.PouchAmount > 0)
        FillPouch(box, drop.PouchTier, drop.PouchCurrency,
                  Saturate<uint32_t>(uint64_t{drop.PouchAmount} * _context.Options.LootMoney));
    return box;
}

// Drops at the character's feet with no owner and no race limit, so the box is free to everybody
// at once.
LootBox& ItemFeature::DropAt(const ZoneClient& client, uint8_t table, uint16_t index, uint32_t amount) {
    return Place({.Table = table, .Index = index, .Dur = amount}, client.Character->Map, client.Character->Pos, 0,
                 LootBox::AnyRace);
}

// An unknown index is ignored, so removing a box twice does no harm. The notice goes to the whole
// map and not just to those in view, so a client that saw the box and walked away is told as well.
// The erase follows the loop because the loop still reads the box's map.
void ItemFeature::Remove(uint16_t index) {
    const auto found = _boxes.find(index);
    if (found == _boxes.end()) return;
    const Bytes frame = ZqWire::Build(itembox_destroy{.wIndex = index});
    _clients.ForEach([&](ZoneClient& client) {
        if (client.InWorld() && client.Character->Map == found->second.Map) client.Link.Send(frame);
    });
    _boxes.erase(found);
}

// The predicate does the work: it runs once for each item, so each bag item gets one delete
// message and is counted once. Worn items stay.
int ItemFeature::ClearBag(ZoneClient& client) {
    int cleared = 0;
    std::erase_if(client.Character->Items, [&](const StoredItem& item) {
        if (item.Storage != StorageCode::Bag) return false;
        client.Link.Send(_delete_storage_inform_zocl{.byStorageCode = item.Storage, .wSerial = item.Serial});
        ++cleared;
        return true;
    });
    _context.Accounts.Changed(*client.Login);
    return cleared;
}

// Each sum is made in 64 bits and stops at the largest 32-bit value. Calling it with 0 and 0
// changes nothing and just sends the purse again, which the entry handler and TakePouch use. The
// lower purse caps are checked in TakePouch, not here.
void ItemFeature::AddMoney(ZoneClient& client, uint32_t rizazi, uint32_t gold) {
    CharacterRecord& character = *client.Character;
    character.Rizazi = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{character.Rizazi} + rizazi, UINT32_MAX));
    character.Gold = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{character.Gold} + gold, UINT32_MAX));
    client.Link.Send(_alter_money_inform_zocl{.dwGold = character.Gold, .dwRizazi = character.Rizazi});
    _context.Accounts.Changed(*client.Login);
}

// Stores the item without telling the client, so the caller has to do that, for instance with
// TellReward. The item is taken by value: its new slot and serial are found on the last element of
// Items, not on the caller's copy.
bool ItemFeature::Insert(ZoneClient& client, StoredItem item) {
    const std::optional<int> slot = FreeBagSlot(*client.Character);
    // The slot is looked up first so that a full bag does not use up a serial.
    const std::optional<uint16_t> serial = slot ? NextSerial(client) : std::nullopt;
    if (!serial) return false;
    item.Storage = StorageCode::Bag;
    item.Slot = *slot;
    item.Serial = *serial;
    client.Character->Items.push_back(item);
    _context.Accounts.Changed(*client.Login);
    return true;
}

// Needs an item that already has its serial, because the client is told of the item under that
// number.
void ItemFeature::TellReward(ZoneClient& client, const StoredItem& placed, uint8_t reason) {
    client.Link.Send(_reward_add_item_zocl{.byTableCode = placed.Table,
                                           .wItemIndex = placed.Index,
                                           .dwDur = placed.Dur,
                                           .dwLv = placed.Upt,
                                           .wSerial = placed.Serial,
                                           .byReason = reason});
}

// Does the same as Insert but also announces the item to the client. Returns null, with nothing
// changed, when there is no free slot or no serial left. The returned pointer holds until Items
// next grows or shrinks.
StoredItem* ItemFeature::Give(ZoneClient& client, uint8_t table, uint16_t index, uint32_t amount, uint32_t upt) {
    CharacterRecord& character = *client.Character;
    const std::optional<int> slot = FreeBagSlot(character);
    const std::optional<uint16_t> serial = slot ? NextSerial(client) : std::nullopt;
    if (!serial) return nullptr;
    character.Items.push_back({.Storage = StorageCode::Bag,
                               .Table = table,
                               .Index = index,
                               .Dur = amount,
                               .Upt = upt,
                               .Slot = *slot,
                               .Serial = *serial});
    client.Link.Send(_insert_item_inform_zocl{.byStorageCode = StorageCode::Bag,
                                              .byTableCode = table,
                                              .wItemIndex = index,
                                              .dwDur = amount,
                                              .wSerial = *serial,
                                              .dwUpt = upt});
    _context.Accounts.Changed(*client.Login);
    return &character.Items.back();
}

void ItemFeature::OnTake(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    const auto request = ZqWire::Read<_itembox_take_request_clzo>(body);
    const uint16_t index = request.wItemBoxIndex;
    const uint16_t mergeInto = request.wAddSerial;
    const auto found = _boxes.find(index);
    const auto refuse = [&](Error error) {
        peer.Send(
            ZqWire::BuildThrough(itembox_take_new_result{.sErrorCode = error}, &itembox_take_new_result::sErrorCode));
    };
    // A box on another map is answered like a missing one, so the distance below is measured
    // between points of the same map.
    if (found == _boxes.end() || found->second.Map != client.Character->Map) return refuse(NoItem);
    LootBox& box = found->second;
    if (GroundDistance(box.Pos, client.Character->Pos) > Reach + MoveFeature::Slack) return refuse(TooFar);
    // While the box is owned, the owner's serial alone decides. Once free, the race decides:
    // AnyRace admits everybody, and a thrown item admits the thrower's race.
    const bool mayTake = box.BoxState == LootBox::Owned ? box.Owner == client.AvatarSerial
                                                        : box.ThrowerRace == LootBox::AnyRace ||
                                                              box.ThrowerRace == RaceOfCode(client.Character->RaceSex);
    if (!mayTake) return refuse(NotYours);
    // Money needs no bag slot or serial, so it leaves before the item path, and the Taken handlers
    // do not run for it.
    if (box.PouchAmount > 0) return TakePouch(client, box);

    // A serial here asks to merge into that bag stack, and NoItemSerial asks for a slot of its
    // own. A merge needs the same table and index and a total within StackCap: with a cap of 99,
    // 60 and 39 merge, while 60 and 40 are refused and the box stays. A missing stack gives a
    // total of 0 and is caught by the test on the pointer.
    if (mergeInto != NoItemSerial) {
        StoredItem* stack = Find(client, StorageCode::Bag, mergeInto);
        const uint32_t total = stack ? stack->Dur + box.Item.Dur : 0;
        if (!stack || stack->Table != box.Item.Table || stack->Index != box.Item.Index ||
            total > static_cast<uint32_t>(_context.Options.StackCap)) {
            peer.Send(ZqWire::BuildThrough(_itembox_take_add_result_zocl{.sErrorCode = Unfit},
                                           &_itembox_take_add_result_zocl::sErrorCode));
            return;
        }
        stack->Dur = total;
        // The answer gives the stack's new size, which the client takes as the stack's amount.
        peer.Send(_itembox_take_add_result_zocl{.sErrorCode = Ok,
                                                .wItemSerial = stack->Serial,
                                                .byAmount = static_cast<uint8_t>(std::min<uint32_t>(total, 255))});
        // That answer holds one byte: a larger stack's whole amount follows in the amount message.
        if (total > 255) {
            peer.Send(_adjust_amount_inform_zocl{
                .byStorageCode = StorageCode::Bag, .wSerial = stack->Serial, .dwNewDur = total});
        }
    } else {
        const std::optional<int> slot = FreeBagSlot(*client.Character);
        const std::optional<uint16_t> serial = slot ? NextSerial(client) : std::nullopt;
        if (!serial) return refuse(NoRoom);
        StoredItem item = box.Item;
        item.Storage = StorageCode::Bag;
        item.Slot = *slot;
        item.Serial = *serial;
        client.Character->Items.push_back(item);
        peer.Send(itembox_take_new_result{.sErrorCode = Ok,
                                          .byItemTableCode = item.Table,
                                          .wItemIndex = item.Index,
                                          .dwCurDurPoint = item.Dur,
                                          .dwUptInfo = item.Upt,
                                          .wItemSerial = item.Serial});
    }
    _context.Accounts.Changed(*client.Login);
    // Remove destroys the box, so its item is copied first for the handlers. They get the amount
    // picked up, not the size of the merged stack.
    const StoredItem taken = box.Item;
    Remove(index);
    for (const auto& told : Taken)
        told(client, taken, taken.Dur);
}

// Throws all or part of a bag item to the ground. An item with a listing set is refused, as are an
// amount of 0 and an amount above what is held. An item whose Dur is 0 counts as a single piece,
// so throwing 1 of it is allowed.
void ItemFeature::OnThrow(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    const auto request = ZqWire::Read<_STORAGE_POS_INDIV>(body);
    const uint8_t storage = request.byStorageCode;
    const uint16_t serial = request.wItemSerial;
    const uint8_t amount = request.byNum;
    StoredItem* item = Find(client, storage, serial);
    if (!item || item->Listing != 0 || storage != StorageCode::Bag || amount == 0 ||
        amount > std::max<uint32_t>(item->Dur, 1)) {
        peer.Send(_throw_storage_result_zocl{.byRetCode = NoItem});
        return;
    }
    // The copy must be made before the item is reduced or erased, because item dangles after the
    // erase. Throwing 3 of 10 leaves 7 in the bag and puts 3 in the box, while throwing all 10
    // removes the entry. A piece with Dur 0 lies on the ground with an amount of 1.
    StoredItem thrown = *item;
    thrown.Dur = std::min<uint32_t>(amount, std::max<uint32_t>(item->Dur, 1));
    if (item->Dur > amount) {
        // The client takes the thrown part off the stack itself when the throw is answered.
        item->Dur -= amount;
    } else {
        std::erase_if(client.Character->Items, [&](const StoredItem& held) { return &held == item; });
        peer.Send(_delete_storage_inform_zocl{.byStorageCode = storage, .wSerial = serial});
    }
    peer.Send(_throw_storage_result_zocl{.byRetCode = Ok});
    _context.Accounts.Changed(*client.Login);
    // What a player throws away is free for the thrower's own race.
    Place(thrown, client.Character->Map, client.Character->Pos, 0, RaceOfCode(client.Character->RaceSex));
}

void ItemFeature::OnEquip(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    const auto request = ZqWire::Read<_STORAGE_POS_INDIV>(body);
    const uint8_t storage = request.byStorageCode;
    StoredItem* item = Find(client, storage, request.wItemSerial);
    // The table test also guards the slot arithmetic below, where the table number is used as the
    // worn slot.
    if (!item || storage != StorageCode::Bag || item->Table >= WornTables) {
        peer.Send(_equip_part_result_zocl{.byErrCode = Unfit});
        return;
    }
    // The client keeps a right press on an item of another race or above the wearer's level to itself, but a drag
    // asks anyway.
    const ItemDef* def = ZqStep3Data::ItemOf(ServerItemTable{item->Table}, item->Index);
    if (def && !ZqItemUse::RaceOk(def->Code, client.Character->RaceSex)) {
        peer.Send(_equip_part_result_zocl{.byErrCode = EquipRaceRefused});
        return;
    }
    if (def && ZqItemUse::LevelTooLow(*def, EquipLevel(*client.Character))) {
        peer.Send(_equip_part_result_zocl{.byErrCode = EquipLevelLow});
        return;
    }
    // What was worn there goes to the bag slot that the new piece leaves.
    const int bagSlot = item->Slot;
    for (StoredItem& worn : client.Character->Items) {
        if (worn.Storage == StorageCode::Worn && worn.Slot == item->Table) {
            worn.Storage = StorageCode::Bag;
            worn.Slot = bagSlot;
        }
    }
    item->Storage = StorageCode::Worn;
    item->Slot = item->Table;
    _context.Accounts.Changed(*client.Login);
    peer.Send(_equip_part_result_zocl{.byErrCode = Ok});
    // Comes after the record is updated, so that the looks feature finds the new piece in place.
    _looks.PartChanged(client, item->Table);
}

// The level used for wearing is the character's own plus the bonus from items carried in the bag.
// Worn items do not count, and a negative bonus is treated as 0. Stackable items pass on their
// amount, while others count as 1, since their Dur is not a number of pieces.
int ItemFeature::EquipLevel(const CharacterRecord& character) {
    std::vector<ZqItemUse::CarriedItem> carried;
    for (const StoredItem& item : character.Items) {
        if (item.Storage != StorageCode::Bag) continue;
        const ItemDef* def = ZqStep3Data::ItemOf(ServerItemTable{item.Table}, item.Index);
        carried.push_back({def, item.Slot, item.Serial, def && def->Stackable() ? item.Dur : 1});
    }
    const int bonus = static_cast<int>(ZqItemUse::CarriedEffect(std::move(carried), ZqItemUse::EquipLevelEffect));
    return character.Level + std::max(0, bonus);
}

void ItemFeature::OnUnequip(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    const auto request = ZqWire::Read<_STORAGE_POS_INDIV>(body);
    const uint8_t storage = request.byStorageCode;
    StoredItem* item = Find(client, storage, request.wItemSerial);
    // Unlike a swap in OnEquip, taking a piece off leaves no slot behind in the bag, so a free one
    // is needed before anything changes.
    const std::optional<int> slot = FreeBagSlot(*client.Character);
    if (!item || storage != StorageCode::Worn || !slot) {
        peer.Send(_off_part_result_zocl{.byErrCode = item ? NoRoom : NoItem});
        return;
    }
    // The worn slot is saved because Slot is about to become the bag slot, and the looks feature
    // needs the part that was emptied.
    const auto part = static_cast<uint8_t>(item->Slot);
    item->Storage = StorageCode::Bag;
    item->Slot = *slot;
    _context.Accounts.Changed(*client.Login);
    peer.Send(_off_part_result_zocl{.byErrCode = Ok});
    _looks.PartChanged(client, part);
}

// Checks the potion and its cooldown, applies the effect, and then takes one off the stack. The
// answer reads the points when it is sent, so it must follow the healing to show the new values.
void ItemFeature::OnPotion(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    const auto request = ZqWire::Read<_use_potion_request_clzo>(body);
    const uint8_t storage = request.Item.byStorageCode;
    const uint16_t serial = request.Item.wItemSerial;
    StoredItem* potion = Find(client, storage, serial);
    CharacterRecord& character = *client.Character;
    const auto answer = [&](uint8_t code, uint32_t left) {
        peer.Send(_use_potion_result_zocl{.byErrCode = code,
                                          .wPotionSerial = serial,
                                          .wHP = static_cast<uint16_t>(character.Hp),
                                          .wFP = static_cast<uint16_t>(character.Fp),
                                          .wSP = static_cast<uint16_t>(character.Sp),
                                          .byLeftNum = static_cast<uint8_t>(std::min<uint32_t>(left, 255))});
    };
    const bool usable = potion && potion->Table == PotionTable && potion->Dur > 0;
    // PotionReady runs just for a usable potion, so a wrong serial neither starts a cooldown nor
    // gets reported as drunk too soon.
    if (!usable || !PotionReady(peer, *potion)) return answer(usable ? TooSoon : NoItem, 0);
    // The potion's kind says which points it mends: hit, force or stamina; the refine capsule mends none.
    const int kind = ZqItemUse::Data::Potion(potion->Index).Kind;
    if (kind == RefineKind) {
        // The reset is tried before the potion is used up. With no handler set, or when the
        // handler declines, the answer gives the full amount still held.
        if (!ResetClass || !ResetClass(client)) return answer(Unfit, potion->Dur);
    } else {
        // Kind 1 mends force, kind 2 stamina and any other kind health. The reference lets one
        // line do the capped addition for all three.
        int& points = kind == 1 ? character.Fp : kind == 2 ? character.Sp : character.Hp;
        points = std::min(points + PotionHeal, EntryFeature::MaxPoints(character.Level));
    }
    // The usable test guarantees at least 1 here, so the count cannot wrap below 0. It is copied
    // out because the erase below leaves the pointer dangling, and the answer still needs the
    // number.
    const uint32_t left = --potion->Dur;
    if (left == 0) std::erase_if(character.Items, [&](const StoredItem& held) { return &held == potion; });
    answer(Ok, left);
    _context.Accounts.Changed(*client.Login);
}

// The owner's serial stays in the box and in the message, but OnTake no longer looks at it once
// the state is Free. The whole map is told, as in Remove.
void ItemFeature::Freed(LootBox& box) {
    box.BoxState = LootBox::Free;
    const Bytes frame = ZqWire::Build(
        itembox_state_change{.wItemBoxIndex = box.Index, .dwOwerSerial = box.Owner, .byState = box.BoxState});
    _clients.ForEach([&](ZoneClient& client) {
        if (client.InWorld() && client.Character->Map == box.Map) client.Link.Send(frame);
    });
}

void ItemFeature::Tick(int64_t nowMs) {
    // Expired boxes are collected first because Remove erases from _boxes, which would disturb the
    // loop running over it.
    std::vector<uint16_t> due;
    for (auto& [index, box] : _boxes) {
        if (nowMs >= box.VanishMs) due.push_back(index);
        // The state test makes this happen once per box, and boxes that were free from the start
        // never get here although they carry a FreeMs too.
        if (box.BoxState == LootBox::Owned && nowMs >= box.FreeMs) Freed(box);
    }
    for (const uint16_t index : due)
        Remove(index);
}

}  // namespace zq
