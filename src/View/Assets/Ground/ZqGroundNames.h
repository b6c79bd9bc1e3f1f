#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Color.h"

namespace zq {

/// One label that an item on the ground may get while the player holds Alt.
struct GroundNameCand {
    uint16_t Box = 0;
    /// Squared distance across the ground from the avatar, in server units.
    float DistSq = 0;
    /// The label's centre on the HUD canvas; Y grows downwards.
    float X = 0;
    float Y = 0;
    float W = 0;
    std::string Name;
    Color Colour = Color::White;
};

/// The rules of the labels of ground items: when they show, which items get one, how wide a label is, which
/// stay (the nearest) and how overlapping ones stack. Pure.
namespace ZqGroundNames {

inline constexpr int MaxLabels = 60;
inline constexpr float LineHeight = 14;

constexpr bool Active(bool altHeld, bool textFocus) {
    return altHeld && !textFocus;
}
/// Sealed loot and the item under the mouse, which names itself, get no label.
constexpr bool Listed(bool sealedLoot, bool hovered) {
    return !sealedLoot && !hovered;
}
constexpr float Width(int chars) {
    const float width = 6.5f * float(chars) + 4;
    return width < 300 ? width : 300;
}
/// Nearest first (a distance that is no number first), then by box.
bool ByDistance(const GroundNameCand& a, const GroundNameCand& b);
/// Keeps the `max` nearest, and answers how many stay.
int Select(std::vector<GroundNameCand>& c, int max);
/// Moves each label up until it is clear of the nearer ones; the order stays.
void Stack(std::vector<GroundNameCand>& c, float lineH);

}  // namespace ZqGroundNames
}  // namespace zq
