#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <glm/vec3.hpp>

#include "Game/World/WorldEntity.h"

// Rules for shots, force deliveries, reduced sight and stealth. Pure functions; the world view and the character
// model consult them.
namespace zq {

enum class RangedKind : uint8_t { None = 0, Arrow = 1, Thrown = 2, Launcher = 3, Gun = 4 };

namespace ZqRanged {
constexpr float RocketSpeed = 300;
constexpr float PastPlane = 3;
constexpr float StuckSeconds = 12;
constexpr float FadeSeconds = 3;
constexpr float NoDummyHeight = 12;
constexpr uint32_t LauncherMuzzle = 0x50111410;
constexpr uint32_t LauncherBackBlast = 0x50111420;
constexpr int TextNoAmmo = 151;
constexpr int TextOutOfRange = 1526;

/// One ammunition item of the embellishment storage.
struct AmmoSlot {
    int Slot = 0;
    std::span<const uint8_t> BulletTypes;
    bool Usable = false;
};

int WeaponCode(std::string_view word);
RangedKind KindOf(int code);
RangedKind KindOf(std::string_view word);
float ArrowSpeed(float distance);
float StuckAlpha(float age);
bool StepArrow(glm::vec3& position, glm::vec3 direction, float speed, glm::vec3 aim, float dt);
/// One step of a flight that homes in on a moving target at a fixed speed; true once it has reached the target,
/// onto which it then jumps. `direction` is towards the target, or forward when it is already there.
bool StepToward(glm::vec3& position, glm::vec3 target, float speed, float dt, glm::vec3& direction);
bool StepRocket(glm::vec3& position, glm::vec3 target, float dt, glm::vec3& direction);
constexpr uint32_t BulletMagic(uint32_t bullet) {
    return 0xEFFF0000u | (bullet & 0xFFFF);
}
constexpr uint32_t RocketGroundMagic(uint32_t bullet) {
    return 0xEFF20000u | (bullet & 0xFFFF);
}
constexpr uint32_t RocketBodyMagic(uint32_t bullet) {
    return 0xEFF10000u | (bullet & 0xFFFF);
}
/// Weapon types of the item table that fire ammunition.
bool NeedsAmmo(int weaponType);
bool Fits(std::span<const uint8_t> weapon, std::span<const uint8_t> ammo);
int PickAmmo(std::span<const uint8_t> weapon, std::span<const AmmoSlot> slots);
}  // namespace ZqRanged

enum class ForceInvoke : uint8_t {
    AtCaster = 0,
    AtTarget = 1,
    AtTargetInstant = 2,
    Flight = 3,
    Ground = 4,
    SoundOnly = 5
};

namespace ZqForceRules {
constexpr float CastSpeed = 1;
constexpr float BlendSpeed = 1.3f;
constexpr float DefaultFlightSpeed = 300;
constexpr float ScriptDefaultSpeed = 100;
ForceInvoke Invoke(int delivery, bool hasTarget);
/// The mode's name as the cast notes write it.
std::string_view Name(ForceInvoke mode);
float FlightSpeed(std::optional<float> scriptSpeed);
std::optional<bool> InvokeSlotAtTarget(int slot);
constexpr int CooldownText(bool ownDelay) {
    return ownDelay ? 147 : 148;
}
}  // namespace ZqForceRules

namespace ZqSight {
constexpr float BaseSight = 900;
constexpr float MaxView = 900;
constexpr float NpcViewFactor = 1.5f;
bool Hidden(const WorldEntity* entity, glm::vec3 viewer, float sightPlus, bool blind, bool isTarget);
}  // namespace ZqSight

namespace ZqStealth {
constexpr uint64_t StealthBit = 4;
constexpr uint64_t DetectBit = 256;
constexpr uint64_t ObserverBit = 512;
constexpr float DetectRange = 230;
constexpr float Alpha = 0.5f;
constexpr bool IsStealth(uint64_t flags) {
    return (flags & StealthBit) != 0;
}
constexpr StealthLook SelfLook(uint64_t ownFlags) {
    return IsStealth(ownFlags) ? StealthLook::Translucent : StealthLook::Normal;
}
StealthLook LookOf(const WorldEntity* entity, uint64_t ownFlags, bool ownRidingUnit, bool ownGm, bool partyMember,
                   glm::vec3 ownPos);
}  // namespace ZqStealth

}  // namespace zq
