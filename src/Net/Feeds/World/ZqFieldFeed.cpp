#include "Net/Feeds/World/ZqFieldFeed.h"

#include <atomic>

#include "Base/Text.h"
#include "Net/Feeds/Common/BodyReader.h"
#include "Platform/Launch.h"
#include "Protocol/Position.h"

namespace zq::ZqFieldFeed {
namespace {

constexpr int32_t BuildTimeUnknown = -1;

/// Atomic, because the first to ask may be the network thread that builds the receive rules.
std::atomic<bool>& Switch() {
    static std::atomic<bool> enabled =
        DecideEnabled(Launch::Current().Variable("ZQ_FEATURE_FIELD").value_or(""), Launch::Current().Arguments);
    return enabled;
}

/// The head that most tower and trap messages share.
StructureAppear ReadPlacement(BodyReader& in, CombatKind id) {
    const uint16_t record = in.U16();
    return {.WireId = id,
            .Index = in.U16(),
            .RecIndex = record,
            .Serial = in.U32(),
            .X = in.Coordinate(),
            .Y = in.Coordinate(),
            .Z = in.Coordinate()};
}

StructureAppear ReadCreated(BodyReader& in, CombatKind id) {
    StructureAppear structure = ReadPlacement(in, id);
    structure.MasterSerial = in.U32();
    structure.Created = true;
    structure.CompLeftSec = BuildTimeUnknown;
    return structure;
}

StructureAppear ReadStanding(BodyReader& in, CombatKind id) {
    StructureAppear structure = ReadPlacement(in, id);
    structure.CompLeftSec = in.U16();
    structure.MasterSerial = in.U32();
    return structure;
}

StructureAppear ReadMinerHead(BodyReader& in) {
    const uint32_t serial = in.U32();
    return {.WireId = IdMiner, .Index = in.U16(), .Serial = serial};
}

void ReadMinerPosition(BodyReader& in, StructureAppear& miner) {
    miner.X = in.F32();
    miner.Y = in.F32();
    miner.Z = in.F32();
}

/// The slot that an entry asks for if it can have it, or else the lowest free one.
std::optional<int> ChooseSlot(int wanted, const std::map<int, StoredOre>& taken) {
    if (wanted < PageSlots && !taken.contains(wanted)) return wanted;
    for (int slot = 0; slot < PageSlots; ++slot) {
        if (!taken.contains(slot)) return slot;
    }
    return std::nullopt;
}

}  // namespace

bool Enabled() {
    return Switch();
}

void SetEnabled(bool enabled) {
    Switch() = enabled;
}

bool DecideEnabled(std::string_view variable, std::span<const std::string> arguments) {
    bool enabled = variable != "0";
    for (const std::string& argument : arguments) {
        if (EqualsIgnoreCase(argument, "-zqField")) enabled = true;
        if (EqualsIgnoreCase(argument, "-zqNoField")) enabled = false;
    }
    return enabled;
}

ObjKind ObjOf(CombatKind kind) {
    if (!Enabled()) return ObjKind::None;
    switch (kind) {
        case IdTower: return ObjKind::Tower;
        case IdTrap: return ObjKind::Trap;
        case IdMiner: return ObjKind::Miner;
        default: return ObjKind::None;
    }
}

CombatKind WireOf(ObjKind kind) {
    switch (kind) {
        case ObjKind::Tower: return IdTower;
        case ObjKind::Trap: return IdTrap;
        case ObjKind::Miner: return IdMiner;
        default: return CombatKind::None;
    }
}

bool IsStructure(ObjKind kind) {
    return WireOf(kind) != CombatKind::None;
}

bool FinitePos(const StructureAppear& structure) {
    return IsPlausiblePosition(structure.X, structure.Y, structure.Z);
}

StructureAppear TowerCreate(ByteView body) {
    BodyReader in(body);
    StructureAppear tower = ReadCreated(in, IdTower);
    // This message alone has the object's index ahead of its record.
    std::swap(tower.Index, tower.RecIndex);
    return tower;
}

StructureAppear TowerFix(ByteView body) {
    BodyReader in(body);
    return ReadStanding(in, IdTower);
}

StructureAppear TrapCreate(ByteView body) {
    BodyReader in(body);
    StructureAppear trap = ReadCreated(in, IdTrap);
    trap.Race = in.U8();
    return trap;
}

StructureAppear TrapFix(ByteView body) {
    BodyReader in(body);
    StructureAppear trap = ReadStanding(in, IdTrap);
    trap.Transparent = in.Bool();
    trap.Race = in.U8();
    return trap;
}

StructureAppear MinerInstall(ByteView body) {
    BodyReader in(body);
    StructureAppear miner = ReadMinerHead(in);
    miner.MasterSerial = in.U32();
    miner.RecIndex = in.U16();
    miner.ItemSerial = in.U16();
    ReadMinerPosition(in, miner);
    miner.FilledSlots = in.U8();
    miner.Created = true;
    miner.CompLeftSec = BuildTimeUnknown;
    return miner;
}

StructureAppear MinerFix(ByteView body) {
    BodyReader in(body);
    StructureAppear miner = ReadMinerHead(in);
    ReadMinerPosition(in, miner);
    miner.Act = in.U8();
    miner.RecIndex = in.U16();
    miner.ItemSerial = in.U16();
    miner.MasterSerial = in.U32();
    return miner;
}

AttackResult TowerAttack(ByteView body) {
    BodyReader in(body);
    return {.AttackerKind = IdTower,
            .AttackerSerial = in.U32(),
            .Part = in.U8(),
            .Critical = in.Bool(),
            .Targets = {DamageEntry{.Kind = in.Kind(), .Serial = in.U32(), .Damage = in.U16()}}};
}

AttackResult TrapAttack(ByteView body) {
    BodyReader in(body);
    return {.AttackerKind = IdTrap, .AttackerSerial = in.U32(), .Critical = in.Bool(), .Targets = in.DamageList()};
}

bool AmpDownload(ByteView body, const std::function<uint16_t()>& nextSerial, std::map<int, StoredOre>& into) {
    constexpr size_t HeadSize = 2;
    constexpr size_t EntrySize = 5;

    into.clear();
    if (body.size() < HeadSize) return false;

    BodyReader in(body);
    const bool hasStorage = in.Bool();
    for (int left = in.U8(); left > 0 && in.Remaining() >= EntrySize; --left) {
        const int wantedSlot = in.U8();
        in.Skip(1);  // the item table
        const StoredOre ore{.Index = in.U16(), .Dur = in.U8(), .Serial = nextSerial()};
        if (const auto slot = ChooseSlot(wantedSlot, into)) into[*slot] = ore;
    }
    return hasStorage;
}

std::optional<MachineState> MachineInfo(ByteView body) {
    constexpr size_t HeadSize = 17;
    constexpr size_t EntrySize = 12;

    if (body.size() < HeadSize) return std::nullopt;

    BodyReader in(body);
    in.Skip(10);  // who owns the machine
    MachineState machine{.Working = in.Bool(), .Ore = in.U8(), .Gauge = in.U32()};
    for (int left = in.U8(); left > 0 && in.Remaining() >= EntrySize; --left) {
        // The page and the amount take four bytes each, of which only the lowest counts.
        const auto page = static_cast<uint8_t>(in.U32());
        const size_t place = page * PageSlots + in.U8();
        const MachineSlot slot{.Table = in.Table(), .Index = in.U16(), .Amount = static_cast<uint8_t>(in.U32())};
        if (place < machine.Slots.size()) machine.Slots[place] = slot;
    }
    return machine;
}

}  // namespace zq::ZqFieldFeed
