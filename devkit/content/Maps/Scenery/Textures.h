#pragma once

#include "content/Maps/Theme.h"
#include "content/Toolkit/Image.h"
#include "content/Toolkit/Model.h"

namespace zq::content {

/// The pictures of this header tile, except for the blades of grass. `size` is their edge in pixels.
Image PaintCobbles(const Theme& theme, int size);
Image PaintWater(const Theme& theme, int size);
Image PaintFall(const Theme& theme, int size);
Image PaintLava(const Theme& theme, int size);
Image PaintVeil(const Theme& theme, int size);

/// Grey brush marks about a mid tone, which sharpen the ground near the camera.
Image PaintGroundDetail(const Theme& theme, int size);

Image PaintGrassBlades(const Theme& theme);

/// A globe that is seen from inside, with a gradient and a belt of clouds.
Model MakeSky(const Theme& theme);

}  // namespace zq::content
