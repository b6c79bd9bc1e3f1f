#pragma once

#include <cstdint>
#include <optional>

#include "Game/Character/ItemBag.h"

namespace zq {

class Step3Model;

/// The bag searches that the field works share: where an item taken out of a miner, a storage or the machine goes,
/// which battery a mining cycle uses and whether a mining tool is worn.
namespace ZqFieldBag {

/// The battery items that a mining cycle may not use.
constexpr uint16_t FirstSpecialBattery = 5, LastSpecialBattery = 10;

/// The first bag position without an item; none when every bag is full.
std::optional<int> FreeSlot(const Step3Model& step3);
/// The bag's battery with the lowest position among those a mining cycle may use, or null.
HeldItem PickBattery(const Step3Model& step3);
bool MiningToolWorn(const Step3Model& step3);

}  // namespace ZqFieldBag
}  // namespace zq
