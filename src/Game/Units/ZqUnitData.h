#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Units/UnitTables.h"

/// What play needs to know about battle units: names, weapons and speeds.
namespace zq::ZqUnitData {

/// Names are empty when the data lacks them.
std::string_view PartName(int category, int index);
std::string_view BulletName(int index);
/// The word for a category in the names of model files.
std::string_view PartTag(int category);

/// These are -1 when the data lacks them.
int32_t PartNo(int category, int index);
int32_t ClipNo(int category, int index);
int32_t WeaponEffect(int category, int index);

/// These are 0 when the data lacks them.
float WeaponRange(int category, int index);
int32_t WeaponDelayMs(int category, int index);
int32_t BoosterSpeed(int backIndex);
int32_t BoosterMax(uint8_t backIndex);
int32_t FrameHp(uint8_t frame);

bool HasWeapon(int category, int index);
/// In server units a second; running adds the booster among `parts`.
float Speed(uint8_t frame, std::span<const uint8_t> parts, bool running);
std::optional<UnitPartBytes> DefaultParts(uint8_t frame);

}  // namespace zq::ZqUnitData

// What the presentation of a unit derives from the records: models, skeletons, clips and their events.
namespace zq::ZqUnitData {

/// The model file of a part; none when the data names none.
std::optional<std::string_view> PartGlb(int category, int index);
/// The frame of the skeleton that a part names: 0, 1 or -1.
int PartFrame(int category, int index);
/// frame << 16 | weapon bits | clip of an arms or shoulder weapon; 0 for no weapon mesh.
uint32_t WeaponMeshId(int category, int index);
/// The skeleton of a whole unit: the first fitted part that names one, upper and lower parts first.
std::optional<std::string_view> Skeleton(std::span<const uint8_t> parts);
std::optional<std::string> SkeletonGlb(std::string_view name);
std::string Clip(std::string_view skeleton, bool combat, std::string_view motion, bool shoulder, int number,
                 std::string_view tail);
/// The event frames of an attack clip, whatever the case of its name; null without any.
const std::vector<int32_t>* AttackEvents(std::string_view clip);

}  // namespace zq::ZqUnitData
