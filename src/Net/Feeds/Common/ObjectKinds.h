#pragma once

#include <cstdint>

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

}  // namespace zq
