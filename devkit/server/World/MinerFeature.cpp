/*
 * Runs the miner that a player sets down in the field, and the ore storage that goes with it. The
 * tables written here hold only the storage; the placed miner lives in memory, and its batteries
 * stay among the character's items under the InMiner code. While a battery is inside, its cell in
 * the miner holds the live charge, which is copied back to the item when it comes out. Item
 * serials hold for one numbering of a client's items, so Reclaim finds the miner item again after
 * a new one begins.
 */
#include "server/World/MinerFeature.h"

#include <algorithm>
#include <stdexcept>

#include "Game/Tables/ZqField.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/FieldRecords.h"
#include "Protocol/Records/FieldWorkRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "server/Zone/EntryFeature.h"

namespace zq {
namespace {

constexpr SqlText SelectStorages = "SELECT character FROM miner_storages";
constexpr SqlText SelectOres = "SELECT character, slot, ore, count FROM miner_storage_ores";
constexpr SqlText InsertStorage = "INSERT OR IGNORE INTO miner_storages (character) VALUES (?)";
constexpr SqlText DeleteStorage = "DELETE FROM miner_storages WHERE character = ?";
constexpr SqlText DeleteOres = "DELETE FROM miner_storage_ores WHERE character = ?";
constexpr SqlText InsertOre = "INSERT INTO miner_storage_ores (character, slot, ore, count) VALUES (?, ?, ?, ?)";
constexpr uint8_t MostInEntry = 255;

}  // namespace

MinerFeature::MinerFeature(ServerContext& context, ItemFeature& items, EntryFeature& entry)
    : _context(context), _clients(*context.Clients), _items(items) {
    Load();
    context.State.Add(*this);
    // Switched off, the requests are left unknown, as a server without the field works has them.
    if (!context.Options.Field) return;
    entry.AutomineDownload = [this](ZoneClient& client) { return Download(client); };
    // When a connection closes, the batteries go back to the bag while the character's record is
    // still at hand; the miner itself stays placed for Reclaim.
    context.ClosedHandlers.push_back([this](Peer& peer) {
        ZoneClient* client = _clients.Find(peer);
        if (!client || !client->Character) return;
        const auto found = _players.find(client->Character->Serial);
        if (found != _players.end()) TakeBack(*client, found->second);
    });
    context.EnteredHandlers.push_back([this](ZoneClient& client) {
        if (!client.Character) return;
        const auto found = _players.find(client.Character->Serial);
        if (found != _players.end()) Reclaim(client, found->second);
    });
    Router& router = context.ZoneRouter;
    router.Take(Op::personal_amine_make_storage_clzo, [this](Peer& peer, ByteView) { OnMakeStorage(peer); });
    router.Take(Op::personal_automine_install_clzo, [this](Peer& peer, ByteView body) { OnInstall(peer, body); });
    router.Take(Op::personal_automine_uninstall_clzo, [this](Peer& peer, ByteView body) { OnCollect(peer, body); });
    router.Take(Op::personal_automine_selore_clzo, [this](Peer& peer, ByteView body) { OnSelectOre(peer, body); });
    router.Take(Op::personal_automine_battery_insert_clzo, [this](Peer& peer, ByteView body) { OnInsert(peer, body); });
    router.Take(Op::personal_automine_battery_extract_clzo,
                [this](Peer& peer, ByteView body) { OnExtract(peer, body); });
    router.Take(Op::personal_automine_popore_clzo, [this](Peer& peer, ByteView body) { OnPopOre(peer, body); });
    // The windows' open states change nothing here.
    router.Take(Op::personal_amine_storageui_open_clzo, [](Peer&, ByteView) {});
    router.Take(Op::personal_amine_infoui_open_clzo, [](Peer&, ByteView) {});
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
}

MinerFeature::~MinerFeature() {
    _context.State.Remove(*this);
}

// Rebuilds the storages from two tables, one naming who has a storage and one its contents.
// Entries are loaded without serials, which Download gives out.
void MinerFeature::Load() {
    SqlDatabase& db = _context.State.Read();
    for (SqlStatement& row = db.Prepare(SelectStorages); row.Step();)
        _players[row.Get<uint32_t>(0)].HasStorage = true;
    for (SqlStatement& row = db.Prepare(SelectOres); row.Step();) {
        const int64_t slot = row.Int(1), count = row.Int(3);
        // A row that no storage could hold is dropped rather than shown half.
        if (slot < 0 || slot >= StorageSlots || count <= 0 || count > MostInEntry) continue;
        _players[row.Get<uint32_t>(0)].Storage[static_cast<int>(slot)] = {.Ore = row.Get<uint16_t>(2),
                                                                          .Count = static_cast<uint32_t>(count)};
    }
}

void MinerFeature::Write(StateDatabase& state) {
    // A request that changed nothing here opens no transaction.
    if (_dirty.empty()) return;
    SqlDatabase& db = state.Write();
    for (const uint32_t character : _dirty) {
        const Player* player = Of(character);
        db.Run(DeleteOres, int64_t{character});
        if (!player || !player->HasStorage) {
            db.Run(DeleteStorage, int64_t{character});
            continue;
        }
        db.Run(InsertStorage, int64_t{character});
        for (const auto& [slot, stored] : player->Storage)
            db.Run(InsertOre, int64_t{character}, int64_t{slot}, int64_t{stored.Ore}, int64_t{stored.Count});
    }
}

// Lists the stored ore for a client and gives each entry its serial in the order of the list: with
// NextSerial at 50, the first two entries become 50 and 51. A character without a storage gets an
// empty list.
Bytes MinerFeature::Download(ZoneClient& client) {
    using Storage = _personal_automine_download_zocl;
    Storage storage{};
    const auto found = _players.find(client.Character->Serial);
    if (found != _players.end() && found->second.HasStorage) {
        storage.byHasStorage = 1;
        for (auto& [slot, stored] : found->second.Storage) {
            // The client numbers the entries in the order they come, as it numbers any item that arrives.
            stored.Serial = client.NextSerial++;
            storage.list.at(storage.byOreNum++) = {
                .bySlot = static_cast<uint8_t>(slot),
                .byTableCode = OreTable,
                .wOreIndex = stored.Ore,
                .byCount = static_cast<uint8_t>(std::min<uint32_t>(stored.Count, MostInEntry)),
            };
        }
    }
    return EncodeCounted(storage, &Storage::list, storage.byOreNum);
}

// Brings the batteries home and leaves the miner placed but empty. Requires client.Character to be
// set; does nothing when no miner is placed.
void MinerFeature::TakeBack(ZoneClient& client, Player& player) {
    if (!player.Placed) return;
    CharacterRecord& character = *client.Character;
    Miner& miner = *player.Placed;
    // While the serial still holds, the bag slot of the miner item is noted again, as the player
    // may have moved it. Reclaim needs the slot once the serials have changed.
    if (miner.Era == client.SerialEra) {
        const StoredItem* item = _items.Find(client, StorageCode::Bag, miner.Item);
        if (item && item->Table == MinerTable) miner.ItemSlot = item->Slot;
    }
    for (const Battery& cell : miner.Slots) {
        // 0xFFFF marks an empty battery slot.
        if (cell.Serial == 0xFFFF) continue;
        const auto held = std::ranges::find_if(character.Items, [&](const StoredItem& item) {
            return item.Storage == InMiner && item.Serial == cell.Serial;
        });
        if (held == character.Items.end()) continue;
        // The item's own Dur has stood still since the battery went in; the cell's has fallen with
        // each step of mining.
        held->Dur = cell.Dur;
        held->Storage = StorageCode::Bag;
        for (int slot = 0; slot < character.BagNum * BagSlots; ++slot) {
            if (BagSlotFree(character, slot)) {
                held->Slot = slot;
                break;
            }
        }
    }
    miner.Slots = {};
    if (client.Login) _context.Accounts.Changed(*client.Login);
}

// Ties a placed miner to the client's present numbering and avatar. The miner is forgotten when
// the bag no longer holds a miner item of the same index.
void MinerFeature::Reclaim(ZoneClient& client, Player& player) {
    if (!player.Placed) return;
    Miner& miner = *player.Placed;
    // The same numbering: told already, or told once he comes to the miner's map.
    if (miner.Era == client.SerialEra) {
        if (!miner.Told && miner.Map == client.Character->Map) SendInstalled(client, miner);
        return;
    }
    // Left through the character list rather than by closing, the batteries are still inside: they come home first.
    TakeBack(client, player);
    const auto minerItem = [&](const StoredItem& item) {
        return item.Storage == StorageCode::Bag && item.Table == MinerTable && item.Index == miner.Rec;
    };
    std::vector<StoredItem>& items = client.Character->Items;
    // The item at the remembered slot is preferred, as the player may carry several miners of one
    // kind; failing that, any of the kind will do.
    auto item = std::ranges::find_if(
        items, [&](const StoredItem& held) { return minerItem(held) && held.Slot == miner.ItemSlot; });
    if (item == items.end()) item = std::ranges::find_if(items, minerItem);
    if (item == items.end()) {
        player.Placed.reset();
        return;
    }
    // From here the miner belongs to the new numbering. Avatar must be renewed too, since Tick
    // finds the owner by it, and Told is cleared so that the miner is announced again.
    miner.Item = item->Serial;
    miner.ItemSlot = item->Slot;
    miner.Era = client.SerialEra;
    miner.Avatar = client.AvatarSerial;
    miner.Told = false;
    if (miner.Map == client.Character->Map) SendInstalled(client, miner);
}

// Tells the owner of the miner and notes it, so that Reclaim does not repeat it under the same
// numbering. The object index is the low 16 bits of the object serial: 0x10002 gives 2.
void MinerFeature::SendInstalled(ZoneClient& client, Miner& miner) {
    miner.Told = true;
    client.Link.Send(_personal_automine_install_zocl{.dwObjSerial = miner.Obj,
                                                     .wObjIndex = static_cast<uint16_t>(miner.Obj & 0xFFFF),
                                                     .dwOwnerSerial = miner.Avatar,
                                                     .wItemTblIndex = miner.Rec,
                                                     .wItemSerial = miner.Item,
                                                     .fPos = miner.At});
}

const MinerFeature::Player* MinerFeature::Of(uint32_t character) const {
    const auto found = _players.find(character);
    return found == _players.end() ? nullptr : &found->second;
}

// Throws unless the client is in the world, alive and has a character, so the handlers below use
// client.Character unchecked.
ZoneClient& MinerFeature::Living(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead || !client.Character) throw std::runtime_error("a miner outside the world");
    return client;
}

// The slot must lie within the bags the character owns and hold no Bag item. Items under InMiner
// do not count, so a battery put into the miner frees its slot.
bool MinerFeature::BagSlotFree(const CharacterRecord& character, int slot) const {
    if (slot < 0 || slot >= character.BagNum * BagSlots) return false;
    return std::ranges::none_of(
        character.Items, [&](const StoredItem& item) { return item.Storage == StorageCode::Bag && item.Slot == slot; });
}

void MinerFeature::OnMakeStorage(Peer& peer) {
    ZoneClient& client = Living(peer);
    Player& player = Own(client);
    CharacterRecord& character = *client.Character;
    if (player.HasStorage || character.Gold < StoragePrice)
        return peer.Send(_personal_amine_errmsg_zocl{.byErrCode = player.HasStorage ? Twice : NoMoney});
    character.Gold -= StoragePrice;
    player.HasStorage = true;
    // Two stores change: the new storage goes to the state database, the reduced gold to the
    // account.
    Changed(character.Serial);
    _context.Accounts.Changed(*client.Login);
    peer.Send(_personal_amine_make_storage_zocl{.dwAvatorSerial = client.AvatarSerial, .dwLeftGold = character.Gold});
}

// Sets a miner down beside the character. Its item stays in the bag and is only referred to by
// serial and slot; a player can have one miner standing at a time.
void MinerFeature::OnInstall(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    CharacterRecord& character = *client.Character;
    Player& player = Own(client);
    // The mining area is the client's to find.
    const uint16_t serial = ZqWire::Read<personal_automine_install_clzo>(body).wItemSerial;
    const StoredItem* item = _items.Find(client, StorageCode::Bag, serial);
    if (player.Placed || !item || item->Table != MinerTable)
        return peer.Send(_personal_amine_errmsg_zocl{.byErrCode = Failed});
    Miner miner{.Obj = _nextObj++,
                .Item = serial,
                .Era = client.SerialEra,
                .ItemSlot = item->Slot,
                .Rec = item->Index,
                .Avatar = client.AvatarSerial,
                .Map = character.Map,
                .At = {character.Pos[0] + Aside, character.Pos[1], character.Pos[2]},
                .NextMs = _nowMs + MineEveryMs};
    player.Placed = miner;
    // The stored copy is passed, not the local one, because SendInstalled sets Told on it.
    SendInstalled(client, *player.Placed);
}

// Takes the miner up and returns its batteries. The object serial must match, so a late request
// for an earlier miner does not take up the present one.
void MinerFeature::OnCollect(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    Player& player = Own(client);
    const uint32_t obj = ZqWire::Read<personal_automine_uninstall_clzo>(body).dwObjSerial;
    if (!player.Placed || player.Placed->Obj != obj) return peer.Send(_personal_amine_errmsg_zocl{.byErrCode = Failed});
    // Copied before the reset, which destroys the original; the cells and the item serial are
    // still needed.
    const Miner miner = *player.Placed;
    player.Placed.reset();
    _personal_automine_uninstall_zocl gone{.dwObjSerial = obj, .wItemSerial = miner.Item};
    CharacterRecord& character = *client.Character;
    for (const Battery& cell : miner.Slots) {
        if (cell.Serial == 0xFFFF) continue;
        // The battery comes back to the bag under its own serial.
        auto held = std::ranges::find_if(character.Items, [&](const StoredItem& item) {
            return item.Storage == InMiner && item.Serial == cell.Serial;
        });
        if (held != character.Items.end()) {
            for (int slot = 0; slot < character.BagNum * BagSlots; ++slot) {
                if (BagSlotFree(character, slot)) {
                    held->Storage = StorageCode::Bag;
                    held->Slot = slot;
                    held->Dur = cell.Dur;
                    break;
                }
            }
        }
        gone.battery.at(gone.byBatteryNum++) = {.dwDur = cell.Dur, .wItemSerial = cell.Serial};
    }
    _context.Accounts.Changed(*client.Login);
    peer.Send(ZqWire::BuildCounted(gone, &_personal_automine_uninstall_zocl::battery, gone.byBatteryNum));
}

// The ore may be changed while the miner works and applies from its next step; entries already
// stored are untouched. The choice is not saved, as the tables hold no placed miner.
void MinerFeature::OnSelectOre(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    Player& player = Own(client);
    const auto request = ZqWire::Read<_personal_automine_selore_clzo>(body);
    const uint32_t obj = request.dwObjSerial;
    const uint8_t ore = request.byOreIndex;
    if (!player.Placed || player.Placed->Obj != obj || ore >= OreKinds)
        return peer.Send(_personal_amine_errmsg_zocl{.byErrCode = Failed});
    player.Placed->Ore = ore;
    peer.Send(_personal_automine_selore_zocl{.dwObjSerial = obj, .byOreIndex = ore});
}

// Moves a battery from the bag into one of the miner's two slots. It is looked up in the Bag only,
// so one already in the miner is not found and cannot go in twice.
void MinerFeature::OnInsert(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    Player& player = Own(client);
    const auto request = ZqWire::Read<_personal_automine_battery_insert_clzo>(body);
    const uint32_t obj = request.dwObjSerial;
    const uint8_t slot = request.bySlot;
    const uint16_t serial = request.wItemSerial;
    StoredItem* item = _items.Find(client, StorageCode::Bag, serial);
    if (!player.Placed || player.Placed->Obj != obj || slot > 1 || player.Placed->Slots[slot].Serial != 0xFFFF ||
        !item || item->Table != BatteryTable)
        return peer.Send(_personal_amine_errmsg_zocl{.byErrCode = Failed});
    player.Placed->Slots[slot] = {.Serial = serial, .Index = item->Index, .Dur = item->Dur};
    // The item stays in the character's list under another storage code, where it can be found
    // again by its serial when the battery comes out.
    item->Storage = InMiner;
    _context.Accounts.Changed(*client.Login);
    peer.Send(_personal_automine_battery_insert_zocl{.dwObjSerial = obj, .bySlot = slot, .wItemSerial = serial});
}

// Takes one battery out into a bag slot chosen by the client. A refusal goes out in the answer's
// own message, with error 1 and serial 0xFFFF, not as the general error message.
void MinerFeature::OnExtract(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    Player& player = Own(client);
    CharacterRecord& character = *client.Character;
    const auto request = ZqWire::Read<_personal_automine_battery_extract_clzo>(body);
    const uint32_t obj = request.dwObjSerial;
    const uint8_t slot = request.bySlot;
    const uint8_t bag = request.byBagSlot;
    const auto refuse = [&] {
        peer.Send(_personal_automine_battery_extract_zocl{.dwObjSerial = obj, .wItemSerial = 0xFFFF, .byErrCode = 1});
    };
    if (!player.Placed || player.Placed->Obj != obj || slot > 1 || player.Placed->Slots[slot].Serial == 0xFFFF ||
        !BagSlotFree(character, bag))
        return refuse();
    const Battery cell = player.Placed->Slots[slot];
    const auto held = std::ranges::find_if(
        character.Items, [&](const StoredItem& item) { return item.Storage == InMiner && item.Serial == cell.Serial; });
    if (held == character.Items.end()) return refuse();
    held->Storage = StorageCode::Bag;
    held->Slot = bag;
    held->Dur = cell.Dur;
    player.Placed->Slots[slot] = {};
    _context.Accounts.Changed(*client.Login);
    peer.Send(
        _personal_automine_battery_extract_zocl{.dwObjSerial = obj, .wItemSerial = cell.Serial, .dwDur = cell.Dur});
}

// Moves ore from a storage entry into a free bag slot, as a stack whose Dur is the amount. Taking
// 0 or more than the entry holds is refused.
void MinerFeature::OnPopOre(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    Player& player = Own(client);
    CharacterRecord& character = *client.Character;
    // The entry's serial as the client knows it is not read: the slot names it surely.
    const auto request = ZqWire::Read<_personal_automine_popore_clzo>(body);
    const uint8_t count = request.byNum;
    const uint8_t slot = request.byStorageSlot;
    const uint8_t bag = request.byBagSlot;
    const auto found = player.Storage.find(slot);
    if (found == player.Storage.end() || count == 0 || found->second.Count < count || !BagSlotFree(character, bag))
        return peer.Send(_personal_amine_errmsg_zocl{.byErrCode = Failed});
    Stored& stored = found->second;
    // The bag item takes the entry's serial, which came from the client's own numbering of new items.
    character.Items.push_back({.Storage = StorageCode::Bag,
                               .Table = OreTable,
                               .Index = stored.Ore,
                               .Dur = count,
                               .Slot = bag,
                               .Serial = stored.Serial});
    // Read before the entry gets a new serial or is erased; after the erase, stored refers to
    // nothing.
    const uint16_t serial = stored.Serial;
    if (stored.Count > count) {
        stored.Count -= count;
        // The old serial left with the bag item, so the remainder needs its own. Taking 50 from an
        // entry of 200 leaves 150 under the next serial; taking all 200 erases the entry.
        stored.Serial = client.NextSerial++;
    } else {
        player.Storage.erase(found);
    }
    Changed(character.Serial);
    _context.Accounts.Changed(*client.Login);
    peer.Send(_personal_automine_popore_zocl{.wItemSerial = serial, .byNum = count});
}

void MinerFeature::Tick(int64_t nowMs) {
    _nowMs = nowMs;
    for (auto& [character, player] : _players) {
        if (!player.Placed || player.Placed->NextMs > nowMs) continue;
        // Moved on before the owner is looked for, so a miner whose owner is away waits without
        // using charge, and the lost time is not made up.
        player.Placed->NextMs = nowMs + MineEveryMs;
        ZoneClient* client = _clients.ByAvatar(player.Placed->Avatar);
        // The avatar serial alone is not enough: the client it finds must be playing the character
        // who owns the miner.
        if (client && client->InWorld() && client->Character && client->Character->Serial == character)
            MineOnce(*client, player);
    }
}

void MinerFeature::MineOnce(ZoneClient& client, Player& player) {
    Miner& miner = *player.Placed;
    // The first slot with charge left is used, so slot 0 runs empty before slot 1 is touched.
    // Without charge or without a storage nothing is spent.
    const auto cell =
        std::ranges::find_if(miner.Slots, [](const Battery& b) { return b.Serial != 0xFFFF && b.Dur > 0; });
    if (cell == miner.Slots.end() || !player.HasStorage) return;
    // The charge is spent before room is looked for, so a step that finds the storage full uses it
    // up without yielding ore.
    cell->Dur -= 1;
    int slot = -1;
    // An entry of the same ore below 255 is topped up; where several qualify, the last one visited
    // is taken, as the loop does not break.
    for (auto& [place, stored] : player.Storage) {
        if (stored.Ore == miner.Ore && stored.Count < 255) slot = place;
    }
    // Otherwise the lowest free slot opens a new entry at 0, which the common step below raises to
    // 1.
    for (int free = 0; slot < 0 && free < StorageSlots; ++free) {
        if (!player.Storage.contains(free)) {
            slot = free;
            player.Storage[free] = {.Ore = miner.Ore, .Count = 0, .Serial = client.NextSerial++};
        }
    }
    if (slot < 0) return;
    Stored& stored = player.Storage[slot];
    stored.Count += 1;
    Changed(client.Character->Serial);
    _personal_amine_mineore_zocl mined{.dwObjSerial = miner.Obj, .byChangeNum = 1};
    mined.change[0] = {.wOreIndex = stored.Ore, .dwCount = stored.Count, .wItemSerial = stored.Serial};
    client.Link.Send(ZqWire::BuildCounted(mined, &_personal_amine_mineore_zocl::change, mined.byChangeNum));
}

}  // namespace zq
