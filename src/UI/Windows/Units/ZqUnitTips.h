#pragma once

#include <optional>
#include <string>

namespace zq {

class ZqUnitState;

/// The tooltip texts of the battle-unit windows: a part, a bullet with its rounds, and a stored unit by its slot.
/// Each is none when the data lacks what it describes. The texts carry colour tags of our own; names come from the
/// game data, never from other players.
namespace ZqUnitTips {

std::optional<std::string> PartTip(int category, int index);
std::optional<std::string> BulletTip(int index, int rounds);
std::optional<std::string> KeyTip(const ZqUnitState& units, int slot);
/// The name of a frame as the windows show it: its key item's, else the tuning records'.
std::string FrameName(int frame);

}  // namespace ZqUnitTips
}  // namespace zq
