#pragma once

#include <functional>

#include "Engine/Scene/Component.h"
#include "View/Effects/FxAnchor.h"

namespace zq {

class ZqMagic;

/// Flies an effect object from its caster to a target anchor at a fixed speed, and reports its arrival once. A target
/// whose view goes keeps the last point it was seen at. Lives on its own object under the world root.
class ZqFxProjectile final : public Component {
public:
    static constexpr float FlightLimit = 6;
    static constexpr float Linger = 0.6f;

    FxAnchor Target;
    /// In the units of the world root's space, per second.
    float Speed = 300;
    std::function<void()> Arrived;
    Handle<ZqMagic> Carried;

    bool HasArrived() const { return _arrived; }
    float Flown() const { return _t; }
    Vec3 AimPoint();
    void Tick(float dt);
    void Update() override;

private:
    float _t = 0;
    Vec3 _last{0};
    bool _hasLast = false;
    bool _arrived = false;
};

/// The swing, hit and death sounds of characters, as numeric sound ids by weapon, race and monster sound set.
namespace ZqFxSounds {
inline int Played = 0;
inline uint32_t LastId = 0;
void Play(uint32_t id, const CharacterView* at);
int WeaponCode(std::string_view weapon);
int PlayerAttackType(std::string_view weapon);
int Race(const CharacterView* view);
void Swing(const CharacterView* attacker, int part);
void Hit(const CharacterView* attacker, const CharacterView* target, bool critical);
void Die(const CharacterView* view);
/// Seeds the shared random source; for tests.
void Seed(uint64_t seed);
}  // namespace ZqFxSounds

}  // namespace zq
