#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "Game/Combat/ZqRanged.h"
#include "Net/Feeds/Common/AttackResult.h"
#include "View/World/FxPort.h"
#include "View/World/ZqFlights.h"

namespace zq {

class CharacterView;
struct FxRef;
struct SfFx;

/// Ranged attacks as the world shows them: arrows, thrown weapons and rockets that fly to the target's body, guns
/// that fire muzzle effects, and monsters' fire and flight effects; the hit is applied when the shot arrives.
/// Owned by `ZqWorldView`; flights live under the world root and keep what their arrivals need. Main thread only.
class ZqShots {
public:
    using HitStep = std::function<void(int)>;

    static constexpr size_t MaxShots = 64;
    static constexpr size_t MaxBullets = 256;

    /// The own avatar's ammunition index, below 0 for none; set by the controller.
    std::function<int()> AvatarBullet;
    std::deque<std::shared_ptr<RangedShotInfo>> RangedShots;
    int RangedReleased = 0;
    int RangedArrived = 0;
    /// Set while a rocket's arrival applies its hit, which then shows no general hit effect.
    bool NoGeneralHitMagic = false;

    ZqShots(NodeHandle root, std::function<Handle<CharacterView>()> avatar, std::function<float()> realNow);

    std::optional<HitStep> RangedHits(CharacterView* attacker, CharacterView* target, const AttackResult& result,
                                      HitStep hit);
    std::optional<HitStep> MonsterRangedHits(CharacterView* attacker, CharacterView* target, HitStep hit);
    /// The fire and flight effects of a monster's record.
    static std::pair<const FxRef*, const FxRef*> MonsterShot(const SfFx* monster);
    void Shoot(CharacterView* attacker, CharacterView* target, RangedKind kind, int bullet,
               std::function<void()> arrived);
    void GunFire(CharacterView* attacker, CharacterView* target, int weaponCode);
    bool SkillArrow(CharacterView* caster, CharacterView* target, std::function<void()> damage);
    bool SkillGun(CharacterView* caster, CharacterView* target);
    /// The aim point of a character, under the world root.
    Vec3 BodyCentre(const CharacterView& view) const;
    /// Plays the effect of an effect-table id from one place towards a character; none when it has no script.
    FxRunPtr PlayId(uint32_t id, FxPlay where);
    /// A homing flight named `name` under the world root from `start` (under the root) to the body of `target`, at
    /// whose last point it keeps aiming once the target is gone.
    Handle<ZqHomingFlight> Launch(std::string name, Vec3 start, const Handle<CharacterView>& target);

private:
    void Record(const std::shared_ptr<RangedShotInfo>& info);
    void Sound(uint32_t id, Vec3 world) const;
    Vec3 InRoot(Vec3 world) const;
    int RememberBullet(CharacterView* attacker, const AttackResult& result);
    void Homing(CharacterView* attacker, CharacterView* target, RangedKind kind, int bullet, Vec3 start, bool fromDummy,
                const std::shared_ptr<RangedShotInfo>& info, std::function<void()> arrival);

    NodeHandle _root;
    std::function<Handle<CharacterView>()> _avatar;
    std::function<float()> _realNow;
    std::unordered_map<uint64_t, int> _lastBullet;
};

}  // namespace zq
