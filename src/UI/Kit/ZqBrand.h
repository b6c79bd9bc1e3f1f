#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>

#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Color.h"

namespace zq {

/// The modern look's sprites, drawn at run time by pixel functions and kept under a key: rounded boxes, rings and
/// gradients that slice to any size, and the icons. Main thread only; nothing is freed, and each sprite keeps its
/// pixels, so that it shows in every graphics context of the process, not only in the first.
namespace ZqBrand {

/// Texture pixels a UI unit.
inline constexpr float D = 2;

// The palette.
Color Bg();
Color Bg2();
Color Bg3();
Color Panel();
Color PanelSolid();
Color Panel2();
Color Line();
Color Line2();
Color Ink();
Color Muted();
Color Dim();
Color Gold();
Color Gold2();
Color GoldSoft();
Color Cyan();
Color CyanSoft();
Color Good();
Color Bad();
Color BadSoft();
Color HoverFill();
Color Clear();
Color GoldTop();
Color GoldBottom();
Color OnGold();
/// The gold of the coin and the emblem, from their top to their bottom.
Color MetalTop();
Color MetalBottom();

/// The cached sprite for the key, made the first time from px(x, y) at pixel centres, y down.
SpritePtr Make(const std::string& key, int w, int h, const std::function<Color(float, float)>& px, Vec4 border = {});
SpritePtr Round(float r);
SpritePtr Ring(float r);
SpritePtr Gradient(float r, float h, Color top, Color bottom);
/// An icon of units x units, drawn with 3 x 3 samples a pixel of an inside function in icon units.
SpritePtr Shape(const std::string& key, float units, const std::function<Color(float, float)>& inside);
SpritePtr Circle();
SpritePtr Cross();
SpritePtr Minus();
SpritePtr Plus();
SpritePtr Tick();
SpritePtr Glass();
SpritePtr Coin();
SpritePtr Emblem();

/// Signed distance to a w x h box with corners of radius r, its top-left corner at the origin; negative inside.
float BoxDist(float x, float y, float w, float h, float r);
float SegDist(float px, float py, float ax, float ay, float bx, float by);
/// Even-odd test against a polygon given as x0, y0, x1, y1, ...
bool InPoly(float x, float y, std::span<const float> points);
/// "#RRGGBB".
std::string Html(Color color);
/// How many sprites were made.
size_t CacheSize();
/// Empties the cache so that the next request draws its sprite afresh; sprites already handed out stay valid.
/// For tests, since the cache outlives every test of a process.
void ForgetAll();

}  // namespace ZqBrand

}  // namespace zq
