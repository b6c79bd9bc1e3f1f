#pragma once

#include <memory>
#include <string>

#include "Engine/Core/Geometry.h"
#include "Engine/Render/Resource.h"

namespace zq {

/// A part of a texture that images show. Shared: an image keeps its texture alive after the store that cut it lets
/// go, so freeing a pack never pulls a picture from under the screen.
struct Sprite {
    std::string Name;
    TexturePtr Picture;
    /// In the texture's pixels from its bottom left.
    Rect Area;
    /// The nine-slice borders in pixels: left, bottom, right, top.
    Vec4 Border{0};
    /// How many of its pixels make one canvas unit.
    float PixelsPerUnit = 1;

    /// A sprite of the whole texture.
    static std::shared_ptr<const Sprite> Whole(std::string name, TexturePtr picture, float pixelsPerUnit = 1);

    /// In canvas units.
    Vec2 Size() const { return Area.Size() / PixelsPerUnit; }
    /// The area in texture coordinates; for a filtered texture half a texel inside its edges.
    Rect Uv() const;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace zq
