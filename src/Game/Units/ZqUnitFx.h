#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

/// The ids under which the effect data keeps a unit weapon's fire, hit and special effects.
namespace zq::ZqUnitFx {

constexpr uint32_t AttackBase = 0x60000000;
constexpr uint32_t SpecialBase = 0x6F000000;
constexpr uint32_t Riding = 7;
constexpr uint32_t GetOff = 8;
constexpr uint32_t AttackCode = 5;
constexpr int32_t EffGun = 9;
constexpr int32_t EffMissile = 12;
constexpr uint32_t LaunchFlash = 0x50111410;

/// Weapon effects of a mesh id; 0 for the mesh id 0.
uint32_t Attack(uint32_t mesh, int variant);
uint32_t Fire(uint32_t mesh, int variant);
uint32_t Fire2(uint32_t mesh, int variant);
uint32_t Hit(uint32_t mesh, int variant);
uint32_t Special(int frame, uint32_t code);
/// 0 for "GOLIATH", 1 for "CATAPULT", else -1.
int FrameOf(std::string_view skeleton);
/// The number after the last underscore of a clip name, by its low four bits; 0 without one.
int Variant(std::string_view clip);
/// The (left, right) muzzle nodes that fire in a variant.
std::vector<std::pair<std::string_view, std::string_view>> FirePairs(int variant);

}  // namespace zq::ZqUnitFx
