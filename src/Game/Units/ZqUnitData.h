#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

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
