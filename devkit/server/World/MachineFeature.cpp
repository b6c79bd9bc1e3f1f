/*
 * Keeps a mining machine for each character in memory, loaded at construction and saved after
 * changes. Requests change a machine through Changed, which also marks its character for the next
 * Write; the marks stay until Committed clears them. The tick turns charge into ore for a machine
 * that is switched on and whose character is in the world. The ore gathers in numbered places
 * until a request moves some of it into the bag.
 */
#include "server/World/MachineFeature.h"

#include <algorithm>
#include <stdexcept>

#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/FieldWorkRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"

namespace zq {
namespace {

constexpr SqlText SelectMachines = "SELECT character, working, ore, gauge FROM mining_machines";
constexpr SqlText SelectPlaces = "SELECT character, place, item_table, item_index, amount FROM mining_machine_places";
constexpr SqlText UpsertMachine =
    "INSERT INTO mining_machines (character, working, ore, gauge) VALUES (?, ?, ?, ?) ON CONFLICT (character) DO "
    "UPDATE SET working = excluded.working, ore = excluded.ore, gauge = excluded.gauge";
constexpr SqlText DeletePlaces = "DELETE FROM mining_machine_places WHERE character = ?";
constexpr SqlText InsertPlace =
    "INSERT INTO mining_machine_places (character, place, item_table, item_index, amount) VALUES (?, ?, ?, ?, ?)";

// The seconds of charge that an amount of gold buys, rounded down and held to a full day. The
// minimum of 100 gold gives 100 * 86400 / 5000 = 1728 seconds. The product is taken in 64 bits,
// since 32 would overflow from 49711 gold.
uint32_t SecondsFor(uint32_t gold) {
    return static_cast<uint32_t>(std::min<uint64_t>(
        MachineFeature::FullDay, uint64_t{gold} * MachineFeature::FullDay / MachineFeature::GoldPerDay));
}

}  // namespace

MachineFeature::MachineFeature(ServerContext& context, ItemFeature& items)
    : _context(context), _clients(*context.Clients), _items(items) {
    Load();
    context.State.Add(*this);
    if (!context.Options.Field) return;
    Router& router = context.ZoneRouter;
    router.Take(Op::open_ui, [this](Peer& peer, ByteView) { OnOpen(peer); });
    router.Take(Op::close_ui, [](Peer&, ByteView) {});
    router.Take(Op::start_work_machine, [this](Peer& peer, ByteView) { OnStart(peer); });
    router.Take(Op::stop_work_machine, [this](Peer& peer, ByteView) { OnStop(peer); });
    router.Take(Op::select_ore_type, [this](Peer& peer, ByteView body) { OnChooseOre(peer, body); });
    router.Take(Op::battery_charge, [this](Peer& peer, ByteView body) { OnCharge(peer, body); });
    router.Take(Op::pt_automine_getoutore_clzo, [this](Peer& peer, ByteView body) { OnGetOut(peer, body); });
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
}

MachineFeature::~MachineFeature() {
    _context.State.Remove(*this);
}

// Fills the map from both tables. NextMs is not saved and stays 0, so a machine saved as working
// is due at the first tick after a restart.
void MachineFeature::Load() {
    SqlDatabase& db = _context.State.Read();
    for (SqlStatement& row = db.Prepare(SelectMachines); row.Step();) {
        Machine& machine = _machines[row.Get<uint32_t>(0)];
        machine.Working = row.Int(1) != 0;
        // Saved values are brought into range rather than refused: an ore of 9 becomes 4, a
        // negative gauge 0.
        machine.Ore = static_cast<uint8_t>(std::clamp<int64_t>(row.Int(2), 0, OreKinds - 1));
        machine.Gauge = static_cast<uint32_t>(std::clamp<int64_t>(row.Int(3), 0, FullDay));
    }
    for (SqlStatement& row = db.Prepare(SelectPlaces); row.Step();) {
        const int64_t place = row.Int(1), amount = row.Int(4);
        // The place is an array index below, so a row outside 0 to 79 is skipped.
        if (place < 0 || place >= Places || amount <= 0) continue;
        _machines[row.Get<uint32_t>(0)].Places[static_cast<size_t>(place)] = {
            .Table = row.Get<uint8_t>(2), .Index = row.Get<uint16_t>(3), .Amount = static_cast<uint32_t>(amount)};
    }
}

void MachineFeature::Write(StateDatabase& state) {
    // A request that changed nothing here opens no transaction.
    if (_dirty.empty()) return;
    SqlDatabase& db = state.Write();
    for (const uint32_t character : _dirty) {
        const Machine* machine = Of(character);
        if (!machine) continue;
        db.Run(UpsertMachine, int64_t{character}, int64_t{machine->Working ? 1 : 0}, int64_t{machine->Ore},
               int64_t{machine->Gauge});
        db.Run(DeletePlaces, int64_t{character});
        for (int k = 0; k < Places; ++k) {
            const Place& place = machine->Places[k];
            if (place.Amount > 0)
                db.Run(InsertPlace, int64_t{character}, int64_t{k}, int64_t{place.Table}, int64_t{place.Index},
                       int64_t{place.Amount});
        }
    }
}

const MachineFeature::Machine* MachineFeature::Of(uint32_t character) const {
    const auto found = _machines.find(character);
    return found == _machines.end() ? nullptr : &found->second;
}

// Gives the client behind a peer, or throws when it has no character in the world, so the handlers
// may use client.Character without a check of their own.
ZoneClient& MachineFeature::Living(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || !client.Character) throw std::runtime_error("the machine outside the world");
    return client;
}

// Own makes a default machine for a character who has none yet, but as Changed is not used here,
// looking marks nothing for saving.
void MachineFeature::OnOpen(Peer& peer) {
    const Machine& machine = Own(Living(peer));
    using Info = _pt_automine_info_zocl;
    Info info{
        .bWorking = uint8_t(machine.Working ? 1 : 0), .bySelectedOre = machine.Ore, .dwBatteryGage = machine.Gauge};
    for (int k = 0; k < Places; ++k) {
        const Place& place = machine.Places[k];
        if (place.Amount == 0) continue;
        // Empty places are left out, so each entry names where it lies: place 45 goes out as page
        // 1, slot 5.
        info.slot.at(info.bySlotCnt++) = {.nLumpIndex = k / PageSlots,
                                          .bySlotIndex = static_cast<uint8_t>(k % PageSlots),
                                          .byTableCode = place.Table,
                                          .wItemIndex = place.Index,
                                          .nOverlapNum = static_cast<int32_t>(place.Amount)};
    }
    peer.Send(ZqWire::BuildCounted(info, &Info::slot, info.bySlotCnt));
}

void MachineFeature::OnStart(Peer& peer) {
    Machine& machine = Changed(Living(peer));
    if (machine.Gauge == 0)
        return peer.Send(_pt_automine_result_zocl{.byRequest = Op::start_work_machine.Sub, .byErrCode = NoCharge});
    machine.Working = true;
    // The first ore comes a full interval after the start, counted from the time of the last tick,
    // as a request brings no time with it.
    machine.NextMs = _nowMs + MineEveryMs;
    peer.Send(_pt_automine_result_zocl{.byRequest = Op::start_work_machine.Sub, .byErrCode = Ok});
}

void MachineFeature::OnStop(Peer& peer) {
    Changed(Living(peer)).Working = false;
    peer.Send(_pt_automine_result_zocl{.byRequest = Op::stop_work_machine.Sub, .byErrCode = Ok});
}

// The ore can be changed only while the machine is stopped. A choice made while it works, or of an
// ore from 5 up, is ignored without an answer.
void MachineFeature::OnChooseOre(Peer& peer, ByteView body) {
    Machine& machine = Changed(Living(peer));
    const uint8_t ore = ZqWire::Read<select_ore_type>(body).byOre;
    if (!machine.Working && ore < OreKinds) machine.Ore = ore;
}

void MachineFeature::OnCharge(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    CharacterRecord& character = *client.Character;
    Machine& machine = Changed(client);
    const auto request = ZqWire::Read<battery_charge>(body);
    const uint32_t seconds = request.dwSeconds;
    const uint32_t gold = request.dwGold;
    // The seconds must be what the gold buys, so that a client cannot name its own price.
    if (gold < MinGold || seconds != SecondsFor(gold) || character.Gold < gold)
        return peer.Send(_pt_automine_result_zocl{.byRequest = Op::battery_charge.Sub, .byErrCode = Failed});
    character.Gold -= gold;
    // The gauge stops at a full day: 80000 seconds left and 8640 bought for 500 gold give 86400,
    // not 88640.
    machine.Gauge = static_cast<uint32_t>(std::min<uint64_t>(FullDay, uint64_t{machine.Gauge} + seconds));
    // The result does not name the gold left, so the purse hears of it as of any other payment.
    _items.AddMoney(client, 0, 0);
    peer.Send(_pt_automine_result_zocl{.byRequest = Op::battery_charge.Sub, .byErrCode = Ok});
}

// Moves part or all of a place's stack into a bag slot that the client picks. The place is reduced
// only after Insert succeeds, so a refusal leaves the ore where it was.
void MachineFeature::OnGetOut(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    CharacterRecord& character = *client.Character;
    Machine& machine = Changed(client);
    // The item named at each place is not read: the place holds it already.
    const auto request = ZqWire::Read<_pt_automine_getoutore_clzo>(body);
    const uint8_t page = request.From.byPage, position = request.From.bySlot;
    const int bag = request.To.byPage * BagSlots + request.To.bySlot;
    const uint8_t count = request.byNum;
    const int k = page * PageSlots + position;
    const auto refuse = [&] { peer.Send(_pt_automine_getoutore_zocl{.byErrCode = Failed, .wItemSerial = 0xFFFF}); };
    // The place is read only once k is known to be in range, so the order of these tests matters.
    if (k >= Places || count == 0 || machine.Places[k].Amount < count || bag >= character.BagNum * BagSlots ||
        std::ranges::any_of(
            character.Items,
            [&](const StoredItem& item) { return item.Storage == StorageCode::Bag && item.Slot == bag; }))
        return refuse();
    Place& place = machine.Places[k];
    if (!_items.Insert(client, {.Table = place.Table, .Index = place.Index, .Dur = count})) return refuse();
    // Insert took a free slot; the client asked for this one, which is free too.
    StoredItem& given = character.Items.back();
    // Relies on Insert appending to Items: the last element is taken to be the new stack.
    given.Slot = bag;
    place.Amount -= count;
    if (place.Amount == 0) place = {};
    peer.Send(_pt_automine_getoutore_zocl{.byErrCode = Ok, .wItemSerial = given.Serial});
}

void MachineFeature::Tick(int64_t nowMs) {
    _nowMs = nowMs;
    for (auto& [character, machine] : _machines) {
        if (!machine.Working || machine.NextMs > nowMs) continue;
        // Set before the character is looked for, so a machine whose owner is away is tried again
        // after the interval, losing no charge and gaining no ore.
        machine.NextMs = nowMs + MineEveryMs;
        ZoneClient* client = nullptr;
        _clients.ForEach([&](ZoneClient& each) {
            if (each.InWorld() && each.Character && each.Character->Serial == character) client = &each;
        });
        if (client) MineOnce(*client, machine);
    }
}

void MachineFeature::MineOnce(ZoneClient& client, Machine& machine) {
    // The entry exists already, so Changed adds nothing to the map that Tick is iterating over; it
    // is called to mark the character.
    Changed(client);
    // Compared before subtracting, since the gauge is unsigned. The step that empties it stops the
    // machine and yields no ore: from 10 seconds the first step leaves 5 and mines, the second
    // leaves 0 and stops.
    machine.Gauge = machine.Gauge > SecondsPerOre ? machine.Gauge - SecondsPerOre : 0;
    if (machine.Gauge == 0) {
        machine.Working = false;
        client.Link.Send(_pt_automine_result_zocl{.byRequest = Op::stop_work_machine.Sub, .byErrCode = NoCharge});
        return;
    }
    // A started stack of the chosen ore is filled first, up to 255; only then is an empty place
    // taken.
    int k = -1;
    for (int at = 0; at < Places && k < 0; ++at) {
        const Place& place = machine.Places[at];
        if (place.Amount > 0 && place.Index == machine.Ore && place.Amount < 255) k = at;
    }
    for (int at = 0; at < Places && k < 0; ++at)
        if (machine.Places[at].Amount == 0) k = at;
    if (k < 0) return;
    Place& place = machine.Places[k];
    place = {.Table = OreTable, .Index = machine.Ore, .Amount = place.Amount + 1};
    client.Link.Send(_pt_automine_state_zocl{.bySelectedOre = machine.Ore,
                                             .dwBatteryGage = machine.Gauge,
                                             .byLumpIndex = static_cast<uint8_t>(k / PageSlots),
                                             .bySlotIndex = static_cast<uint8_t>(k % PageSlots),
                                             .byTableCode = OreTable,
                                             .wItemIndex = machine.Ore});
}

}  // namespace zq
