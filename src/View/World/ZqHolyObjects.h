#pragma once

#include <cstdint>
#include <string>

#include "Engine/Scene/Node.h"
#include "Game/World/WorldEntity.h"
#include "Net/Feeds/World/WarSink.h"

namespace zq {

class WorldModel;

/// Turns the holy-object messages of the stone war into world-model entities, and keeps a holy stone's look (off,
/// chip or on), shown by one of three crystal effect files on its model. Stateless apart from two diagnostics.
namespace ZqHolyObjects {

constexpr uint8_t LookOff = 0;
constexpr uint8_t LookChip = 1;
constexpr uint8_t LookOn = 2;

/// Whether looks are applied at all.
inline bool Looks = true;
inline int LooksApplied = 0;

uint8_t Look(uint8_t current, bool oper, bool chip);
std::string EffOf(uint8_t look);
EntityRef Appear(WorldModel* model, const HolyObject& o);
EntityRef State(WorldModel* model, uint32_t serial, uint8_t oper, uint16_t rate);
EntityRef Destroyed(WorldModel* model, uint32_t serial);
/// Shows the look on a stone's model through the item glow; false when it could not.
bool ApplyLook(NodeHandle model, uint8_t look);

}  // namespace ZqHolyObjects
}  // namespace zq
