#pragma once

#include <cstdint>
#include <string>

namespace zq {

/// The kind under which the world keeps a visible object.
enum class ObjKind : uint8_t {
    Player = 0,
    Monster = 1,
    Npc = 2,
    Animus = 3,
    Unit = 4,
    Tower = 10,
    Trap = 11,
    Miner = 12,
    None = 255,
};

/// The kind of a fighting object in attack and target messages; from 4 on it differs from `ObjKind`.
/// It comes off the wire unchecked, so it may hold a value that has no name.
enum class CombatKind : uint8_t {
    Player = 0,
    Monster = 1,
    Npc = 2,
    Animus = 3,
    Tower = 4,
    HolyStone = 5,
    HolyKeeper = 6,
    Trap = 7,
    Miner = 11,
    None = 255,
};

/// The kind's name for diagnostic lines; a value without a name reads as its number.
inline std::string KindName(ObjKind kind) {
    switch (kind) {
        case ObjKind::Player: return "Player";
        case ObjKind::Monster: return "Monster";
        case ObjKind::Npc: return "Npc";
        case ObjKind::Animus: return "Animus";
        case ObjKind::Unit: return "Unit";
        case ObjKind::Tower: return "Tower";
        case ObjKind::Trap: return "Trap";
        case ObjKind::Miner: return "Miner";
        case ObjKind::None: return "None";
    }
    return std::to_string(int(kind));
}

inline std::string KindName(CombatKind kind) {
    switch (kind) {
        case CombatKind::Player: return "Player";
        case CombatKind::Monster: return "Monster";
        case CombatKind::Npc: return "Npc";
        case CombatKind::Animus: return "Animus";
        case CombatKind::Tower: return "Tower";
        case CombatKind::HolyStone: return "HolyStone";
        case CombatKind::HolyKeeper: return "HolyKeeper";
        case CombatKind::Trap: return "Trap";
        case CombatKind::Miner: return "Miner";
        case CombatKind::None: return "None";
    }
    return std::to_string(int(kind));
}

}  // namespace zq
