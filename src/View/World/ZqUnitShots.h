#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "View/World/ZqShots.h"

namespace zq {

class CharacterRig;
class CharacterView;

/// The shots of battle units: homing missiles from the unit's fire points or muzzle flashes in pairs with a gun
/// sound, then the weapon's own hit effect; and a unit's special effects on mounting and dismounting. Uses the
/// ranged shots for aim points, effects and counters. Owned by `ZqWorldView`; main thread only.
class ZqUnitShots {
public:
    int UnitShots = 0;
    int UnitMissiles = 0;
    int UnitSpecials = 0;
    /// Set while a unit shot applies its hit, so that no general hit effect or sound plays.
    bool UnitHitNow = false;

    ZqUnitShots(ZqShots& shots, NodeHandle root) : _shots(shots), _root(std::move(root)) {}

    std::optional<ZqShots::HitStep> UnitHits(CharacterView* attacker, CharacterView* target, ZqShots::HitStep hit);
    void UnitShot(CharacterView* attacker, CharacterView* target, uint32_t mesh, int effect, int variant,
                  std::function<void()> apply);
    void UnitMissile(CharacterView* target, Vec3 start, float yaw, const std::string& script,
                     std::function<void()> arrived);
    static NodeHandle UnitDummy(const CharacterView* attacker, std::string_view name);
    FxRunPtr PlayAnyId(uint32_t id, FxPlay where);
    void UnitSpecialFx(CharacterView* unit, uint32_t code, CharacterRig* rig = nullptr);

private:
    Vec3 InRoot(Vec3 world) const { return _root ? _root->InverseTransformPoint(world) : world; }

    ZqShots& _shots;
    NodeHandle _root;
};

}  // namespace zq
