#pragma once

#include <string_view>

#include "content/Maps/Theme.h"
#include "content/Toolkit/Image.h"

namespace zq::content {

/// The race page's picture of one people, 740 x 482 units at `zoom` pixels a unit: its home land seen through an
/// arch that fades into the scene behind, with the people's sign in front.
Image RaceArt(const Theme& home, uint32_t seed, int race, int zoom);

/// A sprite sheet of `cols` x `rows` square cells of `cell` pixels, of which the first `frames` show one loop step
/// each: "pulse" is a crystal whose glow swells and fades, "halo" a ring of lights with a bright head going round.
Image SheetArt(std::string_view loop, int cols, int rows, int frames, int cell, vec3 colour);

/// Draws `picture` over the rectangle of `target`, smoothly scaled, at `alpha`.
void Stamp(Image& target, const Image& picture, vec4 rect, float alpha = 1);

}  // namespace zq::content
