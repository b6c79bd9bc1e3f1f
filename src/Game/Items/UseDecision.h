#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Game/Items/InvItem.h"
#include "Net/Feeds/Common/ObjectKinds.h"

namespace zq {

/// What using an item of a table does.
enum class UseKind : int32_t {
    None = 0,
    Equip = 1,
    Embellish = 2,
    Potion = 3,
    MakeTool = 4,
    Bag = 5,
    Force = 6,
    UnitKey = 7,
    Map = 8,
    Town = 9,
    Animus = 10,
    GuardTower = 11,
    Trap = 12,
    SiegeKit = 13,
    Recovery = 14,
    Box = 15,
    Firecracker = 16,
    Miner = 17,
    Radar = 18,
    NpcLink = 19,
    Unequip = 20,  ///< The use of a worn item; no table classifies as this.
};

using ItemRef = std::shared_ptr<const InvItem>;

/// The player's situation at the moment of a use, filled by the caller just before each decision.
struct UseContext {
    bool Busy = false;  ///< An earlier use still waits for its answer.
    bool Holding = false;
    bool Dead = false;
    bool Trading = false;
    bool InBattle = false;
    bool RidingUnit = false;
    bool OnShip = false;
    bool InGuildRoom = false;
    bool Stunned = false;
    bool UnitDelivered = false;
    bool NoHpPotion = false;
    bool NoFpPotion = false;
    bool NoSpPotion = false;
    bool Casting = false;
    uint8_t RaceSex = 0;
    int32_t Level = 1;
    int32_t LevelBonus = 0;
    int32_t Hp = 0, MaxHp = 0, Fp = 0, MaxFp = 0, Sp = 0, MaxSp = 0;
    uint32_t Rizazi = 0;
    int32_t FreeBagSlots = 0;
    int32_t BagNum = 1;
    std::function<bool(int kind)> PotionCooling;
    std::function<bool(const InvItem&)> ForceKnown;
    std::function<bool(const InvItem&)> ForceRefused;
    std::function<bool(const InvItem&)> AnimusOwned;
    int32_t TowerSkill = -1;
    int32_t TrapSkill = -1;
    bool RaceLeader = false;
    int64_t UnitFee = -1;
    int32_t SiegeKitInUse = -1;
    std::vector<ItemRef> Embellish;
    ItemRef Weapon;
    ItemRef Shield;
    int32_t TargetClass = 0;  ///< 0 none, 1 self, 2 own-race player, 3 other-race player, 4 monster.
    CombatKind TargetKind = CombatKind::Player;
    uint16_t TargetIndex = 0;
    uint32_t TargetSerial = 0;
    uint16_t SelfIndex = 0;
    uint32_t SelfSerial = 0;
    int16_t X = 0, Y = 0, Z = 0;
};

/// The outcome of one use of one item: lines to show, a question to ask, a window to open or a request to send.
/// The caller acts on it; deciding changes nothing.
struct UseDecision {
    UseKind Kind = UseKind::None;
    int32_t Text = 0;  ///< A line for the system log, 0 for none.
    std::vector<std::string> TextArgs;
    bool ChatOnly = false;
    int32_t Box = 0;
    int32_t Confirm = 0;  ///< A yes/no question before `Frame` is sent.
    std::vector<std::string> ConfirmArgs;
    Bytes Frame;  ///< Empty when nothing is sent.
    ItemRef PreUnequip;
    std::string Open;  ///< "make", "make4", "upgrade", "tower", "classrefine" or "map:" and a code.
    ItemRef Swap;
    int32_t EmbSlot = -1;
    bool Release = false;
    bool Nuclear = false;

    bool Silent() const;
    std::string ToString() const;
};

}  // namespace zq
