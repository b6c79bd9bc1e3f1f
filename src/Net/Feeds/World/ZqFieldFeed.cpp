/*
 * Turns the bodies of tower, trap, personal miner and mining machine messages into plain structs,
 * and holds the process-wide switch for these field works. A structure arrives either as just
 * created or as already standing; small templates fill what both forms share, and the reader for
 * each message adds the rest. The readers keep no state and do not consult the switch: here it
 * acts through `ObjOf`, which maps every kind to `None` while the works are off. Positions are
 * copied as they come, so a caller has to apply `FinitePos` before placing anything.
 */
#include "Net/Feeds/World/ZqFieldFeed.h"

#include <atomic>

#include "Base/Text.h"
#include "Net/Feeds/Common/FeedRecords.h"
#include "Net/Feeds/Common/RecordReads.h"
#include "Platform/Launch.h"
#include "Protocol/Position.h"
#include "Protocol/Records/FieldRecords.h"
#include "Protocol/Records/FieldWorkRecords.h"

namespace zq::ZqFieldFeed {
namespace {

// Stands in `CompLeftSec` for a structure that was just created. A 0 there would read as a
// finished one.
constexpr int32_t BuildTimeUnknown = -1;

/// Atomic, because the first to ask may be the network thread that builds the receive rules.
std::atomic<bool>& Switch() {
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together. The launch settings are therefore read a single time, and afterwards the
    // value changes through `SetEnabled` alone.
    static std::atomic<bool> enabled =
        DecideEnabled(Launch::Current().Variable("ZQ_FEATURE_FIELD").value_or(""), Launch::Current().Arguments);
    return enabled;
}

/// The head that most tower and trap messages share.
StructureAppear PlacementOf(const auto& record, const std::array<int16_t, 3>& at, CombatKind id) {
    // `at` is passed apart from the record because created records call their position `zPos` and
    // standing ones `zCur`. Fields not named here keep the defaults of `StructureAppear`.
    return {.WireId = id,
            .Index = record.wIndex,
            .RecIndex = record.wRecIndex,
            .Serial = record.dwSerial,
            .X = float(at[0]),
            .Y = float(at[1]),
            .Z = float(at[2])};
}

// Works for any record that has the shared head plus `zPos` and `dwMasterSerial`, which lets
// towers and traps use the same code.
StructureAppear CreatedOf(const auto& record, CombatKind id) {
    StructureAppear structure = PlacementOf(record, record.zPos, id);
    structure.MasterSerial = record.dwMasterSerial;
    structure.Created = true;
    structure.CompLeftSec = BuildTimeUnknown;
    return structure;
}

// `Created` stays false, and that is how a receiver tells a structure coming into view from one
// being built.
StructureAppear StandingOf(const auto& record, CombatKind id) {
    StructureAppear structure = PlacementOf(record, record.zCur, id);
    structure.CompLeftSec = record.wCompLeftSec;
    structure.MasterSerial = record.dwMasterSerial;
    return structure;
}

// Miner records use other field names than towers and traps and a `WirePosition`, so they bypass
// `PlacementOf` and share this step instead.
void SetPosition(StructureAppear& miner, const WirePosition& at) {
    miner.X = at[0];
    miner.Y = at[1];
    miner.Z = at[2];
}

/// The slot that an entry asks for if it can have it, or else the lowest free one.
std::optional<int> ChooseSlot(int wanted, const std::map<int, StoredOre>& taken) {
    // With slots 0, 1 and 3 taken, an entry that wants 3 gets 2, and one that wants 40 gets 2 as
    // well. The outcome depends on the order of the entries: a displaced one may occupy a slot
    // that a later entry asks for, which then has to move too.
    if (wanted < PageSlots && !taken.contains(wanted)) return wanted;
    for (int slot = 0; slot < PageSlots; ++slot) {
        if (!taken.contains(slot)) return slot;
    }
    // All 40 slots are taken; the caller drops the entry.
    return std::nullopt;
}

}  // namespace

bool Enabled() {
    return Switch();
}

void SetEnabled(bool enabled) {
    // If this is the first use, `Switch` still decides from the launch settings, and the
    // assignment then replaces that result. A call made before any query therefore holds.
    Switch() = enabled;
}

bool DecideEnabled(std::string_view variable, std::span<const std::string> arguments) {
    bool enabled = variable != "0";
    // The loop runs to the end without a break, so the last matching argument wins: -zqNoField
    // followed by -zqField gives true, even with the variable at "0".
    for (const std::string& argument : arguments) {
        if (EqualsIgnoreCase(argument, "-zqField")) enabled = true;
        if (EqualsIgnoreCase(argument, "-zqNoField")) enabled = false;
    }
    return enabled;
}

ObjKind ObjOf(CombatKind kind) {
    // The switch is tested in this direction only. `WireOf` and `IsStructure` keep answering for
    // structures while the works are off, so the two mappings are inverse to each other only while
    // they are on.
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
    // `WireOf` is the single list of structure kinds; a kind added there counts as a structure
    // here too.
    return WireOf(kind) != CombatKind::None;
}

bool FinitePos(const StructureAppear& structure) {
    return IsPlausiblePosition(structure.X, structure.Y, structure.Z);
}

StructureAppear TowerCreate(ByteView body) {
    // This message alone has the object's index ahead of its record; the record says so.
    return CreatedOf(ReadThrough(body, &_tower_create_zocl::dwMasterSerial), IdTower);
}

StructureAppear TowerFix(ByteView body) {
    return StandingOf(ReadThrough(body, &_tower_fixpositon_zocl::dwMasterSerial), IdTower);
}

StructureAppear TrapCreate(ByteView body) {
    const auto record = ReadThrough(body, &_trap_create_zocl::byRaceCode);
    // `Transparent` keeps its default of false, as this reader takes just the race on top of the
    // shared fields.
    StructureAppear trap = CreatedOf(record, IdTrap);
    trap.Race = record.byRaceCode;
    return trap;
}

StructureAppear TrapFix(ByteView body) {
    const auto record = ReadThrough(body, &_trap_fixpositon_zocl::byRaceCode);
    StructureAppear trap = StandingOf(record, IdTrap);
    trap.Transparent = record.bTranspar != 0;
    trap.Race = record.byRaceCode;
    return trap;
}

// For a miner `RecIndex` is an index into the item table, not into the structure tables that
// towers and traps use.
StructureAppear MinerInstall(ByteView body) {
    const auto record = ReadThrough(body, &_personal_automine_install_zocl::byFilledSlotCnt);
    StructureAppear miner{.WireId = IdMiner,
                          .Index = record.wObjIndex,
                          .RecIndex = record.wItemTblIndex,
                          .Serial = record.dwObjSerial,
                          .MasterSerial = record.dwOwnerSerial,
                          .Created = true,
                          .CompLeftSec = BuildTimeUnknown,
                          .ItemSerial = record.wItemSerial,
                          .FilledSlots = record.byFilledSlotCnt};
    SetPosition(miner, record.fPos);
    return miner;
}

StructureAppear MinerFix(ByteView body) {
    const auto record = ReadThrough(body, &_personal_amine_fixpos_zocl::dwOwnerSeiral);
    // `FilledSlots` and `CompLeftSec` are not set from this message. A 0 in them means "not told",
    // not "no batteries" or "complete", so it should not overwrite what an install message
    // reported.
    StructureAppear miner{.WireId = IdMiner,
                          .Index = record.wObjIndex,
                          .RecIndex = record.wItemTblIndex,
                          .Serial = record.dwObjSerial,
                          .MasterSerial = record.dwOwnerSeiral,
                          .Act = record.byAct,
                          .ItemSerial = record.wItemSerial};
    SetPosition(miner, record.fFixPos);
    return miner;
}

AttackResult TowerAttack(ByteView body) {
    const auto shot = ReadThrough(body, &_attack_tower_inform_zocl::wDamage);
    // A tower shot has exactly one target, which is wrapped in a list so that receivers handle it
    // like any other attack.
    return {.AttackerKind = IdTower,
            .AttackerSerial = shot.dwAtterSerial,
            .Part = shot.byAttackPart,
            .Critical = shot.bCritical != 0,
            .Targets = {DamageEntry{
                .Kind = static_cast<CombatKind>(shot.byDstID), .Serial = shot.dwDstSerial, .Damage = shot.wDamage}}};
}

AttackResult TrapAttack(ByteView body) {
    // `Part` is left at its default, unlike in `TowerAttack`.
    const auto blow = ReadThrough(body, &_attack_trap_inform_zocl::byListNum);
    return {.AttackerKind = IdTrap,
            .AttackerSerial = blow.dwAtterSerial,
            .Critical = blow.bCritical != 0,
            .Targets = TargetsOf(blow, body)};
}

bool AmpDownload(ByteView body, const std::function<uint16_t()>& nextSerial, std::map<int, StoredOre>& into) {
    using Storage = _personal_automine_download_zocl;
    using Ore = _personal_automine_download_zocl___ore;

    // Cleared before anything is read, so the old content is gone even when the short form returns
    // early or the read throws.
    into.clear();
    // The one-byte form carries no count and no list: the character has no storage to show.
    if (!Holds(body, &Storage::byOreNum)) return false;

    const auto storage = ReadThrough(body, &Storage::byOreNum);
    for (const Ore& entry : EntriesOf(storage.list, EntriesHeld(body, &Storage::list, storage.byOreNum))) {
        // The serial is drawn before the slot is chosen, so an entry that finds no place still
        // uses one up.
        const StoredOre ore{.Index = entry.wOreIndex, .Dur = entry.byCount, .Serial = nextSerial()};
        if (const auto slot = ChooseSlot(entry.bySlot, into)) into[*slot] = ore;
    }
    // The flag is independent of the list: entries that came along remain in `into` even when this
    // returns false.
    return storage.byHasStorage != 0;
}

std::optional<MachineState> MachineInfo(ByteView body) {
    using Info = _pt_automine_info_zocl;

    // A body that cannot be read yields `nullopt` here, while the structure readers above throw.
    const std::optional<Info> read = ZqMessages::TryRead<Info>(body);
    if (!read) return std::nullopt;

    const Info& info = *read;
    // `Slots` starts with every amount at 0, so places that the message does not list read as
    // empty.
    MachineState machine{.Working = info.bWorking != 0, .Ore = info.bySelectedOre, .Gauge = info.dwBatteryGage};
    for (const _AUTOMINE_SLOT& filled : EntriesOf(info.slot, EntriesHeld(body, &Info::slot, info.bySlotCnt))) {
        // The page and the amount take four bytes each, of which only the lowest counts.
        const size_t place = static_cast<uint8_t>(filled.nLumpIndex) * PageSlots + filled.bySlotIndex;
        const MachineSlot slot{.Table = static_cast<ServerItemTable>(filled.byTableCode),
                               .Index = filled.wItemIndex,
                               .Amount = static_cast<uint8_t>(filled.nOverlapNum)};
        // The array holds two pages of 40. Page 1, slot 39 is place 79, the last one; page 2, slot
        // 0 would be place 80 and is skipped. If two entries name the same place, the later one
        // stays, whereas `AmpDownload` moves the second elsewhere.
        if (place < machine.Slots.size()) machine.Slots[place] = slot;
    }
    return machine;
}

}  // namespace zq::ZqFieldFeed
