#pragma once

#include <cstdint>
#include <vector>

#include "Net/Feeds/Common/ObjectKinds.h"

namespace zq {

/// One target hit by an attack.
struct DamageEntry {
    CombatKind Kind = CombatKind::Player;
    uint32_t Serial = 0;
    uint16_t Damage = 0;
    bool Active = false;  ///< The weapon's effect went off on this target.
    uint16_t ActiveDamage = 0;

    bool operator==(const DamageEntry&) const = default;
};

/// One attack by anyone: a character, a monster, a tower, a trap or a holy keeper.
struct AttackResult {
    CombatKind AttackerKind = CombatKind::Player;
    uint32_t AttackerSerial = 0;
    uint8_t Part = 0;  ///< The body part aimed at.
    bool Critical = false;
    bool WeaponSfActive = false;  ///< The weapon's skill or force effect went off.
    uint8_t Bullet = 0;
    std::vector<DamageEntry> Targets;
    bool Sf = false;  ///< Shown as a skill or force, not as a weapon swing.
};

}  // namespace zq
