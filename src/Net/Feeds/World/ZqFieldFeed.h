#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Base/Bytes.h"
#include "Net/Connection/RecvRule.h"
#include "Net/Feeds/Common/AttackResult.h"
#include "Net/Feeds/Common/ItemCodes.h"

namespace zq {

/// A tower, trap or personal miner as a message describes it.
struct StructureAppear {
    CombatKind WireId = CombatKind::None;
    uint16_t Index = 0;
    uint16_t RecIndex = 0;  ///< Its record in the structure tables; for a miner, the miner item's index.
    uint32_t Serial = 0;
    uint32_t MasterSerial = 0;  ///< Who built it.
    float X = 0;
    float Y = 0;
    float Z = 0;
    bool Created = false;     ///< It is being built now, as opposed to coming into view.
    int32_t CompLeftSec = 0;  ///< Seconds until it is complete; -1 when `Created`.
    bool Transparent = false;
    uint8_t Race = 0;
    uint8_t Act = 0;
    uint16_t ItemSerial = 0;
    uint8_t FilledSlots = 0;  ///< How many of a miner's battery slots are filled.

    bool operator==(const StructureAppear&) const = default;
};

/// The wire side of class change, mining, towers, traps, personal miners and the mining machine.
namespace ZqFieldFeed {

constexpr CombatKind IdTower = CombatKind::Tower;
constexpr CombatKind IdTrap = CombatKind::Trap;
constexpr CombatKind IdMiner = CombatKind::Miner;

/// The places of a miner's storage, and of one page of the machine's.
constexpr int PageSlots = 40;

/// One material of a tower.
struct Material {
    uint16_t Serial = 0;
    uint8_t Slot = 0;
    uint8_t Amount = 0;
};

/// One stack in the personal miner's storage.
struct StoredOre {
    uint16_t Index = 0;
    uint32_t Dur = 0;
    uint16_t Serial = 0;

    bool operator==(const StoredOre&) const = default;
};

/// One place of the mining machine's storage; empty while `Amount` is 0.
struct MachineSlot {
    ServerItemTable Table{};
    uint16_t Index = 0;
    int Amount = 0;

    bool operator==(const MachineSlot&) const = default;
};

/// The mining machine that a race or guild runs.
struct MachineState {
    bool Working = false;
    int Ore = 0;
    uint32_t Gauge = 0;
    std::array<MachineSlot, 2 * PageSlots> Slots{};
};

/// Whether the field works other than class change are on. Decided on first use by `DecideEnabled`,
/// and to be settled before the first message is judged, as the receive rules depend on it.
bool Enabled();
void SetEnabled(bool enabled);
/// On unless `variable` (ZQ_FEATURE_FIELD) is "0"; the last of -zqField and -zqNoField overrides that.
bool DecideEnabled(std::string_view variable, std::span<const std::string> arguments);

/// Only the rules of class change while the field works are off.
RecvRuleList Rules();

/// The world kind of a structure; `None` for anything else, and while the field works are off.
ObjKind ObjOf(CombatKind kind);
CombatKind WireOf(ObjKind kind);
bool IsStructure(ObjKind kind);
/// A structure that fails this test must not be placed.
bool FinitePos(const StructureAppear& structure);

// These readers throw on a body that is too short.
StructureAppear TowerCreate(ByteView body);
StructureAppear TowerFix(ByteView body);
StructureAppear TrapCreate(ByteView body);
StructureAppear TrapFix(ByteView body);
StructureAppear MinerInstall(ByteView body);
StructureAppear MinerFix(ByteView body);
AttackResult TowerAttack(ByteView body);
AttackResult TrapAttack(ByteView body);

/// Replaces `into` with the personal miner's storage by slot and says whether the player has one.
/// The message carries no serials, so `nextSerial` is asked for one per entry.
bool AmpDownload(ByteView body, const std::function<uint16_t()>& nextSerial, std::map<int, StoredOre>& into);
std::optional<MachineState> MachineInfo(ByteView body);

// Class change
Bytes CanSelectClass();
Bytes SelectClass(int classIndex, uint8_t reward);
Bytes InitClass(uint8_t type);

// Mining by hand
Bytes MineStart(uint8_t mine, uint8_t ore, uint16_t battery);
Bytes MineCancel();

// Towers and traps
Bytes MakeTower(uint16_t skill, int16_t x, int16_t y, int16_t z, uint16_t tower, std::span<const uint16_t> consume,
                std::span<const Material> materials);
Bytes BackTower(uint32_t serial);
/// `add` is the bag stack that the trap joins, or `NoItemSerial`.
Bytes BackTrap(uint32_t serial, uint16_t add);

// The personal miner
Bytes AmpMakeStorage(uint32_t avatar);
Bytes AmpInstall(uint8_t mine, uint16_t item);
Bytes AmpUninstall(uint32_t obj, uint16_t item);
Bytes AmpSelectOre(uint32_t obj, uint8_t ore);
Bytes AmpBatteryInsert(uint32_t obj, uint8_t pos, uint16_t item);
Bytes AmpBatteryExtract(uint32_t obj, uint8_t pos, uint8_t bagSlot);
Bytes AmpPopOre(uint16_t item, uint8_t num, uint8_t left, uint8_t right);
Bytes AmpStorageUi(bool open);
Bytes AmpControlUi(bool open);

// The mining machine
Bytes MachineOpen();
Bytes MachineClose();
Bytes MachineStart();
Bytes MachineStop();
Bytes MachineOre(uint8_t ore);
Bytes MachineCharge(uint32_t seconds, uint32_t gold);
Bytes MachineGetOut(uint8_t page, uint8_t slot, ServerItemTable table, uint16_t index, uint8_t dstSlot, uint8_t num);

}  // namespace ZqFieldFeed
}  // namespace zq
