#include "server/World/MinerFeature.h"

#include <algorithm>
#include <stdexcept>

#include "Game/Tables/ZqField.h"

namespace zq {

MinerFeature::MinerFeature(ServerContext& context, ItemFeature& items)
    : _context(context), _clients(*context.Clients), _items(items) {
    // Switched off, the requests are left unknown, as a server without the field works has them.
    if (!context.Options.Field) return;
    Router& router = context.ZoneRouter;
    router.Exact(MakeStorage, 4, [this](Peer& peer, ByteView) { OnMakeStorage(peer); });
    router.Exact(Install, 3, [this](Peer& peer, ByteView body) { OnInstall(peer, body); });
    router.Exact(Collect, 6, [this](Peer& peer, ByteView body) { OnCollect(peer, body); });
    router.Exact(SelectOre, 5, [this](Peer& peer, ByteView body) { OnSelectOre(peer, body); });
    router.Exact(InsertBattery, 7, [this](Peer& peer, ByteView body) { OnInsert(peer, body); });
    router.Exact(ExtractBattery, 11, [this](Peer& peer, ByteView body) { OnExtract(peer, body); });
    router.Exact(PopOre, 5, [this](Peer& peer, ByteView body) { OnPopOre(peer, body); });
    // The windows' open states change nothing here.
    router.Exact(StorageUi, 1, [](Peer&, ByteView) {});
    router.Exact(ControlUi, 1, [](Peer&, ByteView) {});
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
}

const MinerFeature::Player* MinerFeature::Of(uint32_t character) const {
    const auto found = _players.find(character);
    return found == _players.end() ? nullptr : &found->second;
}

ZoneClient& MinerFeature::Living(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead || !client.Character) throw std::runtime_error("a miner outside the world");
    return client;
}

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
        return peer.Send(Error, ByteWriter().U8(player.HasStorage ? Twice : NoMoney).View());
    character.Gold -= StoragePrice;
    player.HasStorage = true;
    _context.Accounts.Changed(*client.Login);
    peer.Send(StorageMade, ByteWriter().U32(client.AvatarSerial).U32(character.Gold).View());
}

void MinerFeature::OnInstall(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    CharacterRecord& character = *client.Character;
    Player& player = Own(client);
    ByteReader in(body);
    in.Skip(1);  // the mining area, which the client found
    const uint16_t serial = in.U16();
    const StoredItem* item = _items.Find(client, StorageCode::Bag, serial);
    if (player.Placed || !item || item->Table != MinerTable) return peer.Send(Error, ByteWriter().U8(Failed).View());
    Miner miner{.Obj = _nextObj++,
                .Item = serial,
                .Rec = item->Index,
                .Avatar = client.AvatarSerial,
                .Map = character.Map,
                .At = character.Pos,
                .NextMs = _nowMs + MineEveryMs};
    player.Placed = miner;
    peer.Send(Installed, ByteWriter()
                             .U32(miner.Obj)
                             .U16(static_cast<uint16_t>(miner.Obj & 0xFFFF))
                             .U32(miner.Avatar)
                             .U16(miner.Rec)
                             .U16(miner.Item)
                             .F32(miner.At[0])
                             .F32(miner.At[1])
                             .F32(miner.At[2])
                             .U8(0)
                             .View());
}

void MinerFeature::OnCollect(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    Player& player = Own(client);
    ByteReader in(body);
    const uint32_t obj = in.U32();
    if (!player.Placed || player.Placed->Obj != obj) return peer.Send(Error, ByteWriter().U8(Failed).View());
    const Miner miner = *player.Placed;
    player.Placed.reset();
    ByteWriter out;
    out.U32(obj).U8(0).U32(0).U16(miner.Item);
    std::vector<Battery> back;
    for (const Battery& cell : miner.Slots)
        if (cell.Serial != 0xFFFF) back.push_back(cell);
    out.U8(static_cast<uint8_t>(back.size()));
    CharacterRecord& character = *client.Character;
    for (const Battery& cell : back) {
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
        out.U32(cell.Dur).U16(cell.Serial);
    }
    _context.Accounts.Changed(*client.Login);
    peer.Send(Uninstalled, out.View());
}

void MinerFeature::OnSelectOre(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    Player& player = Own(client);
    ByteReader in(body);
    const uint32_t obj = in.U32();
    const uint8_t ore = in.U8();
    if (!player.Placed || player.Placed->Obj != obj || ore >= OreKinds)
        return peer.Send(Error, ByteWriter().U8(Failed).View());
    player.Placed->Ore = ore;
    peer.Send(OreSelected, ByteWriter().U32(obj).U8(ore).View());
}

void MinerFeature::OnInsert(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    Player& player = Own(client);
    ByteReader in(body);
    const uint32_t obj = in.U32();
    const uint8_t slot = in.U8();
    const uint16_t serial = in.U16();
    StoredItem* item = _items.Find(client, StorageCode::Bag, serial);
    if (!player.Placed || player.Placed->Obj != obj || slot > 1 || player.Placed->Slots[slot].Serial != 0xFFFF ||
        !item || item->Table != BatteryTable)
        return peer.Send(Error, ByteWriter().U8(Failed).View());
    player.Placed->Slots[slot] = {.Serial = serial, .Index = item->Index, .Dur = item->Dur};
    item->Storage = InMiner;
    _context.Accounts.Changed(*client.Login);
    peer.Send(BatteryIn, ByteWriter().U32(obj).U8(slot).U16(serial).U8(0).U16(0).View());
}

void MinerFeature::OnExtract(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    Player& player = Own(client);
    CharacterRecord& character = *client.Character;
    ByteReader in(body);
    const uint32_t obj = in.U32();
    const uint8_t slot = in.U8();
    const uint8_t bag = in.U8();
    const auto refuse = [&] { peer.Send(BatteryOut, ByteWriter().U32(obj).U16(0xFFFF).U32(0).U8(1).View()); };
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
    peer.Send(BatteryOut, ByteWriter().U32(obj).U16(cell.Serial).U32(cell.Dur).U8(0).View());
}

void MinerFeature::OnPopOre(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    Player& player = Own(client);
    CharacterRecord& character = *client.Character;
    ByteReader in(body);
    in.Skip(2);  // the entry's serial as the client knows it; the slot names it surely
    const uint8_t count = in.U8();
    const uint8_t slot = in.U8();
    const uint8_t bag = in.U8();
    const auto found = player.Storage.find(slot);
    if (found == player.Storage.end() || count == 0 || found->second.Count < count || !BagSlotFree(character, bag))
        return peer.Send(Error, ByteWriter().U8(Failed).View());
    Stored& stored = found->second;
    // The bag item takes the entry's serial, which came from the client's own numbering of new items.
    character.Items.push_back({.Storage = StorageCode::Bag,
                               .Table = OreTable,
                               .Index = stored.Ore,
                               .Dur = count,
                               .Slot = bag,
                               .Serial = stored.Serial});
    const uint16_t serial = stored.Serial;
    if (stored.Count > count) {
        stored.Count -= count;
        stored.Serial = client.NextSerial++;
    } else {
        player.Storage.erase(found);
    }
    _context.Accounts.Changed(*client.Login);
    peer.Send(OrePopped, ByteWriter().U16(serial).U8(count).View());
}

void MinerFeature::Tick(int64_t nowMs) {
    _nowMs = nowMs;
    for (auto& [character, player] : _players) {
        if (!player.Placed || player.Placed->NextMs > nowMs) continue;
        player.Placed->NextMs = nowMs + MineEveryMs;
        ZoneClient* client = _clients.ByAvatar(player.Placed->Avatar);
        if (client && client->InWorld() && client->Character && client->Character->Serial == character)
            MineOnce(*client, player);
    }
}

void MinerFeature::MineOnce(ZoneClient& client, Player& player) {
    Miner& miner = *player.Placed;
    const auto cell =
        std::ranges::find_if(miner.Slots, [](const Battery& b) { return b.Serial != 0xFFFF && b.Dur > 0; });
    if (cell == miner.Slots.end() || !player.HasStorage) return;
    cell->Dur -= 1;
    int slot = -1;
    for (auto& [place, stored] : player.Storage) {
        if (stored.Ore == miner.Ore && stored.Count < 255) slot = place;
    }
    for (int free = 0; slot < 0 && free < StorageSlots; ++free) {
        if (!player.Storage.contains(free)) {
            slot = free;
            player.Storage[free] = {.Ore = miner.Ore, .Count = 0, .Serial = client.NextSerial++};
        }
    }
    if (slot < 0) return;
    Stored& stored = player.Storage[slot];
    stored.Count += 1;
    client.Link.Send(
        Mined,
        ByteWriter().U32(miner.Obj).U32(0).U8(0).U8(1).U16(stored.Ore).U32(stored.Count).U16(stored.Serial).View());
}

}  // namespace zq
