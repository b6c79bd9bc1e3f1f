/*
 * Puts icons on tiles for tabs, class badges and event markers. Each function first fills a tile
 * whose colours depend on the state, then has DrawIcon paint the glyph on a separate 64 x 64
 * sketch, and stamps that picture, scaled, on top. TabStrip is the exception: it fills a band and
 * leaves the icons to TabTile.
 */
#include "content/Ui/IconTiles.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "content/Ui/Controls.h"
#include "content/Ui/Icons.h"
#include "content/Ui/LobbyArt.h"
#include "content/Ui/SkinColours.h"

namespace zq::content {

using namespace skin;

void TabTile(Sketch& s, vec4 at, std::string_view glyph, bool chosen, float z) {
    const vec2 half(at.z / 2, at.w / 2);
    const vec2 c(at.x + half.x, at.y + half.y);
    const vec3 tile = chosen ? Rgb(0x4A5C8C) : Night;
    // The half unit taken off each side keeps the outline, which straddles the edge, closer to the
    // tile's own area.
    s.Fill(Box(c, half - 0.5f, 3 * z), {.Top = vec4(glm::mix(tile, vec3(1), 0.15f), chosen ? 1.0f : 0.9f),
                                        .Bottom = vec4(tile * 0.7f, chosen ? 1.0f : 0.9f),
                                        .Line = vec4(chosen ? Brass : Brass * 0.45f, 1),
                                        .LineWidth = (chosen ? 1.5f : 1.0f) * z});
    // DrawIcon works in fixed coordinates of a 64-unit square, so the icon needs a sketch of its
    // own before it can be scaled.
    Sketch icon(64, 64);
    DrawIcon(icon, glyph, chosen ? vec3(0.95f) : vec3(0.6f));
    // The icon stays square, sized by the shorter side: a tile of 23 x 22 at zoom 1 gives 18,
    // centred.
    const float side = std::min(at.z, at.w) - 4 * z;
    Stamp(s.Picture(), icon.Picture(), vec4(c.x - side / 2, c.y - side / 2, side, side), chosen ? 1 : 0.55f);
}

Image TabStrip(const Json& frame) {
    // A missing size becomes 8 and a zero or negative one becomes 1, so the sketch has at least
    // one pixel.
    const int width = std::max(1, frame.Int("w", 8)), height = std::max(1, frame.Int("h", 8));
    const auto z = static_cast<float>(frame.Int("zoom", 1));
    Sketch s(width, height);
    const vec2 size(width, height);
    s.Fill(Box(size / 2.0f, size / 2.0f - 0.5f, 3 * z), {.Top = vec4(Night * 0.8f, 0.95f),
                                                         .Bottom = vec4(Night * 0.5f, 0.95f),
                                                         .Line = vec4(Brass * 0.35f, 1),
                                                         .LineWidth = 1 * z});
    const std::span<const Json> glyphs = frame["glyphs"].Items();
    const auto n = static_cast<float>(glyphs.size());
    // Rounding down keeps the tiles on whole units. Five tabs take 115, leaving 56.5 on the left,
    // which becomes 56; less the band's own offset of 4 that is 52.
    const float left = std::floor((228 - 23 * n) / 2) - 4;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        TabTile(s, vec4((left + 23 * static_cast<float>(i)) * z, 0, 23 * z, 22 * z), glyphs[i].ToStr(), false, z);
    return std::move(s.Picture());
}

Image Badge(const Json& frame, std::string_view state) {
    const int width = std::max(1, frame.Int("w", 8)), height = std::max(1, frame.Int("h", 8));
    const auto z = static_cast<float>(frame.Int("zoom", 1));
    const vec2 size(width, height);
    const bool chosen = state == "chosen";
    // "pressed" darkens only the tile; the icon stays as dim as in any other state that is not
    // "chosen".
    const vec3 tile = chosen ? Rgb(0x4A5C8C) : state == "pressed" ? Night * 0.7f : Night;
    Sketch s(width, height);
    s.Fill(Box(size / 2.0f, size / 2.0f - 0.5f, 5 * z), {.Top = vec4(glm::mix(tile, vec3(1), 0.15f), 0.95f),
                                                         .Bottom = vec4(tile * 0.7f, 0.95f),
                                                         .Line = vec4(chosen ? Brass : Brass * 0.45f, 1),
                                                         .LineWidth = (chosen ? 2.0f : 1.0f) * z});
    Sketch icon(64, 64);
    const vec3 colour = ColourOf(frame["colour"], Accent);
    DrawIcon(icon, frame.Str("glyph"), chosen ? glm::mix(colour, vec3(1), 0.2f) : glm::mix(colour, vec3(0.45f), 0.45f));
    const float inset = 3 * z;
    // The icon fills the area inside the inset, so it is stretched when the badge is not square.
    Stamp(s.Picture(), icon.Picture(), vec4(inset, inset, size.x - 2 * inset, size.y - 2 * inset), chosen ? 1 : 0.7f);
    return std::move(s.Picture());
}

Image EventIcon(const Json& frame, std::string_view state) {
    const int width = std::max(1, frame.Int("w", 8)), height = std::max(1, frame.Int("h", 8));
    const vec2 size(width, height), c = size / 2.0f;
    const bool lit = state == "on";
    const float r = std::min(c.x, c.y) - 2;
    Sketch s(width, height);
    // The halo is filled before the disc, which covers its middle and leaves only a glowing edge.
    if (lit) s.Fill(Circle(c, r + 1.5f), Solid(Rgb(0xFFE08A), 0.55f));
    const vec3 tile = lit ? glm::mix(Dusk, Brass, 0.35f) : Night;
    s.Fill(Circle(c, r - 1), {.Top = vec4(glm::mix(tile, vec3(1), 0.18f), 0.97f),
                              .Bottom = vec4(tile * 0.7f, 0.97f),
                              .Line = vec4(lit ? Rgb(0xFFE9A8) : Brass * 0.8f, 1),
                              .LineWidth = 2});
    Sketch icon(64, 64);
    const vec3 colour = ColourOf(frame["colour"], Accent);
    DrawIcon(icon, frame.Str("glyph"), lit ? glm::mix(colour, vec3(1), 0.3f) : colour);
    // Keeps the square icon inside the round tile. At 40 x 40, r is 18 and the inset 8.1, so the
    // icon is 19.8 wide and its corners lie 14 from the centre, within the disc's 17.
    const float inset = r * 0.45f;
    Stamp(s.Picture(), icon.Picture(), vec4(inset + 2, inset + 2, size.x - 2 * inset - 4, size.y - 2 * inset - 4), 1);
    return std::move(s.Picture());
}

}  // namespace zq::content
