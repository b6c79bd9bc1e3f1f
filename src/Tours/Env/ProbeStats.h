#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Color.h"

namespace zq {

/// Statistics that the render probes share, over luminance images: w x h floats, row after row from the bottom.
/// Callers pass images of exactly w x h values.
namespace ProbeStats {

/// 0.3 r + 0.59 g + 0.11 b; alpha is ignored.
inline float Lum(Color c) {
    return 0.3f * c.R + 0.59f * c.G + 0.11f * c.B;
}

/// The mean of every whole s x s block, row after row; pixels beyond the last whole block are left out. One value 0
/// when not even one block fits.
std::vector<float> BlockMeans(const std::vector<float>& l, int w, int h, int s);

/// The largest value in the square of radius r around pixel i, clipped at the edges; never below 0.
float WinMax(const std::vector<float>& l, int w, int h, int i, int r);

/// The square maximum of every pixel, in a pass along the rows and one along the columns; never below 0.
std::vector<float> MaxFilter(const std::vector<float>& l, int w, int h, int r);

/// A short lower-case name of a model description ("monster:7", "npc:45", "glb:Chars/Body.glb+Chars/Sword.glb") for
/// case and file names.
std::string ModelName(std::string_view spec);

/// An integer rectangle from the bottom-left corner of the screen; the far edges are exclusive.
struct Rect {
    int X = 0, Y = 0, W = 0, H = 0;
    bool operator==(const Rect&) const = default;
};

/// A projected corner of a box: screen pixels and its depth in front of the camera.
struct ScreenPoint {
    float X = 0, Y = 0, Depth = 0;
};

/// The screen rectangle of projected box corners, grown by `margin` and kept on a w x h screen. Corners at or behind
/// the camera are left out; with none left the rectangle is empty.
Rect ScreenRect(const std::vector<ScreenPoint>& corners, int w, int h, int margin);

}  // namespace ProbeStats
}  // namespace zq
