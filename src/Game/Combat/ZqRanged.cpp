/*
 * Turns weapon words into codes and codes into shot kinds, moves arrows and homing shots, picks
 * ammunition, and decides how forces are invoked and which entities are seen. Nothing is stored
 * between calls: the step functions change the position passed by reference and return true at the
 * end of the flight, so the caller keeps each flight's state.
 */
#include "Game/Combat/ZqRanged.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "Base/Text.h"

namespace zq {
namespace ZqRanged {
namespace {

struct Weapon {
    std::string_view Word;
    int Code;
};

// Words are in upper case because WeaponCode raises its input before comparing. The codes jump
// from 27 to 32 at the end, so a code is not a safe index into this table.
constexpr std::array<Weapon, 29> Weapons{{
    {"NONE", 0},        {"TSWORD", 1},      {"DSWORD", 2},       {"RKNIFE", 3},         {"TKNIFE", 4},
    {"RKNIFETHROW", 5}, {"RAXE", 6},        {"TAXE", 7},         {"RAXETHROW", 8},      {"DAXE", 9},
    {"RMACE", 10},      {"TMACE", 11},      {"RSTAFF", 12},      {"TSTAFF", 13},        {"TSPEAR", 14},
    {"TBOW", 15},       {"TCROSSBOW", 16},  {"TGUN", 17},        {"DGUN", 18},          {"TRIFLE", 19},
    {"TLAUNCHER", 20},  {"TFAUST", 21},     {"TMACHINEGUN", 22}, {"TFLAMETHROWER", 23}, {"TBEAMGUN", 24},
    {"DBEAMGUN", 25},   {"TBEAMRIFLE", 26}, {"TPLASMAGUN", 27},  {"GRELAUNCHER", 32},
}};

constexpr int AmmoMask = 2272;  // weapon types 5, 6, 7 and 11

}  // namespace

// An empty word counts as NONE and gives 0, an unknown one gives -1; KindOf turns both into
// RangedKind::None.
int WeaponCode(std::string_view word) {
    if (word.empty()) return 0;
    const std::string upper = ToUpper(word);
    const auto found = std::ranges::find(Weapons, std::string_view(upper), &Weapon::Word);
    return found != Weapons.end() ? found->Code : -1;
}

RangedKind KindOf(int code) {
    switch (code) {
        case 5:
        case 8: return RangedKind::Thrown;
        case 15:
        case 16: return RangedKind::Arrow;
        case 20:
        case 21: return RangedKind::Launcher;
        case 17:
        case 18:
        case 19:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26:
        case 27:
        case 32: return RangedKind::Gun;
        default: return RangedKind::None;
    }
}

RangedKind KindOf(std::string_view word) {
    return KindOf(WeaponCode(word));
}

float ArrowSpeed(float distance) {
    // Longer shots fly faster: 100 units give a speed of 325 and about 0.31 seconds, and however
    // far the target, the flight stays below 0.56 seconds.
    return 1.8f * distance + 145;
}

float StuckAlpha(float age) {
    // Fully opaque up to age 9, half faded at 10.5, and 0 from 12 on.
    const float left = StuckSeconds - age;
    if (left >= FadeSeconds) return 1;
    return std::clamp(left / FadeSeconds, 0.0f, 1.0f);
}

bool StepArrow(glm::vec3& position, glm::vec3 direction, float speed, glm::vec3 aim, float dt) {
    position += direction * speed * dt;
    // Measures how far the arrow is past the aim along its direction, not its distance to the aim,
    // so a long frame cannot skip the end. The direction must have length 1 for speed and
    // PastPlane to be in world units.
    return glm::dot(direction, position) - glm::dot(direction, aim) > PastPlane;
}

bool StepToward(glm::vec3& position, glm::vec3 target, float speed, float dt, glm::vec3& direction) {
    const glm::vec3 gap = target - position;
    const float distance = glm::length(gap);
    // Avoids dividing by a length of almost zero. It is set before the arrival test, so the caller
    // also gets a direction on the last step.
    direction = distance <= 0.0001f ? glm::vec3(0, 0, 1) : gap / distance;
    const float step = speed * dt;
    // Landing on the target prevents overshooting: at speed 300 and 0.02 seconds the step is 6, so
    // a gap of 5 ends the flight.
    if (distance <= step) {
        position = target;
        return true;
    }
    position += direction * step;
    return false;
}

bool StepRocket(glm::vec3& position, glm::vec3 target, float dt, glm::vec3& direction) {
    return StepToward(position, target, RocketSpeed, dt, direction);
}

bool NeedsAmmo(int weaponType) {
    // The range check comes first because shifting by a negative count is undefined. Type 7 gives
    // 2272 >> 7 = 17, whose lowest bit is set; type 8 gives 8, whose lowest bit is not. These
    // types are numbered differently from the weapon codes: code 7 is TAXE, which KindOf does not
    // count as ranged.
    return weaponType >= 0 && weaponType < 12 && ((AmmoMask >> weaponType) & 1) != 0;
}

bool Fits(std::span<const uint8_t> weapon, std::span<const uint8_t> ammo) {
    return std::ranges::any_of(weapon, [&](uint8_t type) { return std::ranges::find(ammo, type) != ammo.end(); });
}

int PickAmmo(std::span<const uint8_t> weapon, std::span<const AmmoSlot> slots) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        if (!slots[i].Usable || !Fits(weapon, slots[i].BulletTypes)) continue;
        // The lowest Slot number wins, whatever the order of the span, and the first entry wins a
        // tie. The result is an index into slots, not the Slot number, or -1 when nothing fits.
        if (best < 0 || slots[i].Slot < slots[best].Slot) best = i;
    }
    return best;
}

}  // namespace ZqRanged

namespace ZqForceRules {

// Deliveries 1, 7 and 11 ignore the target; the others, including unlisted numbers, fall back to
// AtCaster without one.
ForceInvoke Invoke(int delivery, bool hasTarget) {
    switch (delivery) {
        case 1: return ForceInvoke::AtCaster;
        case 4:
        case 5: return hasTarget ? ForceInvoke::AtTarget : ForceInvoke::AtCaster;
        case 6: return hasTarget ? ForceInvoke::AtTargetInstant : ForceInvoke::AtCaster;
        case 7: return ForceInvoke::Ground;
        case 11: return ForceInvoke::SoundOnly;
        default: return hasTarget ? ForceInvoke::Flight : ForceInvoke::AtCaster;
    }
}

std::string_view Name(ForceInvoke mode) {
    switch (mode) {
        case ForceInvoke::AtCaster: return "AtCaster";
        case ForceInvoke::AtTarget: return "AtTarget";
        case ForceInvoke::AtTargetInstant: return "AtTargetInstant";
        case ForceInvoke::Flight: return "Flight";
        case ForceInvoke::Ground: return "Ground";
        case ForceInvoke::SoundOnly: return "SoundOnly";
    }
    return "?";
}

float FlightSpeed(std::optional<float> scriptSpeed) {
    // No script speed gives 300, while a script speed of zero or less gives 100, so the result is
    // positive either way.
    if (!scriptSpeed) return DefaultFlightSpeed;
    return *scriptSpeed > 0 ? *scriptSpeed : ScriptDefaultSpeed;
}

std::optional<bool> InvokeSlotAtTarget(int slot) {
    if (slot == 244) return true;
    if (slot == 245 || slot == 254) return false;
    return std::nullopt;
}

}  // namespace ZqForceRules

namespace ZqSight {

bool Hidden(const WorldEntity* entity, glm::vec3 viewer, float sightPlus, bool blind, bool isTarget) {
    // Sight hides entities only while it is reduced or the viewer is blind, and the current target
    // stays visible even then.
    if (!(sightPlus < 0 || blind) || entity == nullptr || isTarget) return false;
    // NPCs keep a fixed range of 1350, even for a blind viewer. For other kinds a sightPlus of
    // -400 leaves 500, and blindness leaves 0, which hides them even at the viewer's own position
    // because the comparisons below are strict. The area is a square on x and z; height does not
    // count.
    const float s = entity->Kind == ObjKind::Npc ? BaseSight * NpcViewFactor
                                                 : std::min(blind ? 0.0f : BaseSight + sightPlus, MaxView);
    const bool insideX = entity->Pos.x > viewer.x - s && entity->Pos.x < viewer.x + s;
    const bool insideZ = entity->Pos.z > viewer.z - s && entity->Pos.z < viewer.z + s;
    return !(insideX && insideZ);
}

}  // namespace ZqSight

namespace ZqStealth {

StealthLook LookOf(const WorldEntity* entity, uint64_t ownFlags, bool ownRidingUnit, bool ownGm, bool partyMember,
                   glm::vec3 ownPos) {
    if (entity == nullptr || entity->Kind != ObjKind::Player || !IsStealth(entity->StateFlag)) {
        return StealthLook::Normal;
    }
    const bool observer = (entity->StateFlag & ObserverBit) != 0;
    bool seen = ownGm || (partyMember && !observer);
    // Detection matters only for those who are neither GM nor party member, and it does not reveal
    // observers: they are seen by a GM alone.
    if ((ownFlags & DetectBit) != 0 && !ownGm && !partyMember && !observer) {
        seen = glm::distance(entity->Pos, ownPos) <= DetectRange && !ownRidingUnit;
    }
    // Checked after the rest because it overrides it: a stealthed player riding a unit looks
    // normal to everyone.
    if (entity->RidingUnit) return StealthLook::Normal;
    return seen ? StealthLook::Translucent : StealthLook::Hidden;
}

}  // namespace ZqStealth
}  // namespace zq
