/*
 * Runs hand mining as timed cycles, at most one per character, held in a map keyed by the
 * character's serial. A start request passes a chain of checks and records a cycle, but takes
 * nothing from the bag yet. The tick handler drops cycles whose player is gone or dead and hands
 * due ones to the completion step, which checks battery and tool again before it changes the bag.
 * Cancelling just removes the entry, so it costs no charge.
 */
#include "server/World/MiningFeature.h"

#include <algorithm>

#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/FieldWorkRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"

namespace zq {

MiningFeature::MiningFeature(ServerContext& context, ItemFeature& items)
    : _context(context), _clients(*context.Clients), _items(items) {
    // Switched off, the requests are left unknown, as a server without the field works has them.
    if (!context.Options.Field) return;
    // The handlers and the tick capture this, so the feature must stay alive at the same address
    // for as long as they can be called.
    context.ZoneRouter.Take(Op::mine_start_request_clzo, [this](Peer& peer, ByteView body) { OnStart(peer, body); });
    context.ZoneRouter.Take(Op::mine_cancle_request_clzo, [this](Peer& peer, ByteView body) { OnCancel(peer, body); });
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
}

// Returns the first worn weapon whose definition has the mining tool type, or null. The pointer
// leads into the character's item list, so don't keep it across changes to that list.
const StoredItem* MiningFeature::Tool(const CharacterRecord& character) const {
    for (const StoredItem& item : character.Items) {
        if (item.Storage != StorageCode::Worn || item.Table != WeaponTable) continue;
        const ItemDef* def = ZqStep3Data::ItemOf(ServerItemTable{WeaponTable}, item.Index);
        if (def && def->WeaponType == MiningToolType) return &item;
    }
    return nullptr;
}

void MiningFeature::OnStart(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    const auto answer = [&](Error code) { peer.Send(_mine_start_result_zocl{.byErrCode = code}); };
    if (!client.InWorld() || client.Dead || !client.Character) return answer(NoTool);
    CharacterRecord& character = *client.Character;
    const auto request = ZqWire::Read<_mine_start_request_clzo>(body);
    const uint8_t area = request.byMineIndex;
    const uint8_t ore = request.byOreIndex;
    const uint16_t battery = request.wBatterySerial;
    if (_cycles.contains(character.Serial)) return answer(Busy);
    if (!Tool(character)) return answer(NoTool);
    // The client sends ore codes in steps of three: 6 gives ore 2, 7 is refused by the remainder,
    // and 15 is refused because 15 / 3 = 5 is past the last kind, 4.
    if (ore % OreCodeStep != 0 || ore / OreCodeStep >= OreKinds) return answer(NotHere);
    // An area that the client names is one that the player must stand in; 255 leaves the choice to us, on a map
    // that has areas at all.
    const uint8_t here = ZqField::MineIndexAt(character.Map, character.Pos[0], character.Pos[2]);
    if (!ZqField::MineAllowedAt(character.Map, area) || (area != ZqField::NoMineArea && here != area))
        return answer(NotHere);
    // The charge is only checked here; it is spent when the cycle completes.
    const StoredItem* cell = _items.Find(client, StorageCode::Bag, battery);
    if (!cell || cell->Table != BatteryTable || cell->Dur == 0) return answer(NoBattery);
    // The due time counts from the last tick, not from the moment of the request: after a tick at
    // 10000 the cycle is due at 12000 and ends on the first tick at or after that.
    _cycles[character.Serial] = {.Avatar = client.AvatarSerial,
                                 .Battery = battery,
                                 .Ore = static_cast<uint8_t>(ore / OreCodeStep),
                                 .DueMs = _nowMs + CycleMs};
    ++Started;
    _context.Log.Info("mining", "{0} mines ore {1} in area {2}", character.Name, ore / OreCodeStep, area);
    answer(Ok);
}

// Answers Ok even when no cycle runs; the counter rises only if one was removed.
void MiningFeature::OnCancel(Peer& peer, ByteView) {
    ZoneClient& client = _clients.Get(peer);
    if (client.Character && _cycles.erase(client.Character->Serial) > 0) ++Cancelled;
    peer.Send(mine_cancle_result{.byErrCode = Ok});
}

void MiningFeature::Tick(int64_t nowMs) {
    _nowMs = nowMs;
    for (auto it = _cycles.begin(); it != _cycles.end();) {
        ZoneClient* client = _clients.ByAvatar(it->second.Avatar);
        // A player who left the world, died or moved to another character has no cycle any more.
        if (!client || !client->InWorld() || client->Dead || !client->Character ||
            client->Character->Serial != it->first) {
            it = _cycles.erase(it);
            continue;
        }
        if (it->second.DueMs > nowMs) {
            ++it;
            continue;
        }
        // Copied before the erase, which destroys the map entry that the completion step still
        // needs to read.
        const Cycle cycle = it->second;
        it = _cycles.erase(it);
        Complete(*client, cycle);
    }
}

void MiningFeature::Complete(ZoneClient& client, const Cycle& cycle) {
    CharacterRecord& character = *client.Character;
    // Durability is capped to fit 16 bits, so 70000 is sent as 65535. The amount is the stack's
    // new total, not the gain.
    const auto answer = [&](Error code, uint16_t batteryLeft, uint16_t serial, uint8_t amount) {
        const StoredItem* tool = Tool(character);
        client.Link.Send(_mine_complete_result_zocl{
            .byErrCode = code,
            .wToolDur = static_cast<uint16_t>(tool ? std::min<uint32_t>(tool->Dur, 65535) : 0),
            .wBatteryDur = batteryLeft,
            .byOreIndex = cycle.Ore,
            .wOreSerial = serial,
            .byOreNum = amount,
        });
    };
    StoredItem* battery = _items.Find(client, StorageCode::Bag, cycle.Battery);
    if (!battery || battery->Dur == 0 || !Tool(character)) return answer(NoBattery, 0, 0, 0);
    // An ore item's Dur is its count, so this looks for a stack of the same ore with room left.
    auto stack = std::ranges::find_if(character.Items, [&](const StoredItem& item) {
        return item.Storage == StorageCode::Bag && item.Table == OreTable && item.Index == cycle.Ore &&
               item.Dur < FullStack;
    });
    if (stack == character.Items.end()) {
        if (!_items.Insert(client, {.Storage = StorageCode::Bag, .Table = OreTable, .Index = cycle.Ore, .Dur = 0}))
            return answer(NoRoom, static_cast<uint16_t>(std::min<uint32_t>(battery->Dur, 65535)), 0, 0);
        // The insert changes the item list, so the battery and the stack are looked up again; the
        // new stack is the one with count 0.
        battery = _items.Find(client, StorageCode::Bag, cycle.Battery);
        stack = std::ranges::find_if(character.Items, [&](const StoredItem& item) {
            return item.Storage == StorageCode::Bag && item.Table == OreTable && item.Index == cycle.Ore &&
                   item.Dur == 0;
        });
    }
    // Charge and ore change together, after the last refusal, so a failed cycle costs nothing.
    battery->Dur -= 1;
    stack->Dur += 1;
    // These values are copied out first because erasing an empty battery below can shift the items
    // and invalidate both battery and stack.
    const auto left = static_cast<uint16_t>(std::min<uint32_t>(battery->Dur, 65535));
    const uint16_t serial = stack->Serial;
    const auto amount = static_cast<uint8_t>(stack->Dur);
    if (battery->Dur == 0) {
        std::erase_if(character.Items, [&](const StoredItem& item) {
            return item.Storage == StorageCode::Bag && item.Serial == cycle.Battery;
        });
    }
    ++Completed;
    _context.Accounts.Changed(*client.Login);
    answer(Ok, left, serial, amount);
    for (const auto& told : Mined)
        told(client, cycle.Ore);
}

}  // namespace zq
