#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Color.h"
#include "Engine/Render/Resource.h"

namespace zq {

/// What a vertex's colour is multiplied with.
enum class OverlaySource : uint8_t {
    Picture,  ///< the batch's picture
    Glyphs,   ///< coverage from the red channel of the batch's glyph texture
    Solid,    ///< nothing
};

struct OverlayVertex {
    /// In pixels from the bottom left of the screen.
    Vec2 Position{0};
    Vec2 Uv{0};
    Color32 Tint;
    OverlaySource Source = OverlaySource::Picture;
};

/// A run of triangles that share their textures.
struct OverlayBatch {
    TexturePtr Picture;
    TexturePtr Glyphs;
    /// Replaces the default shading and blending. Its shader includes Engine/Render/Shaders/Overlay.glsl.
    MaterialPtr CustomMaterial;
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
};

/// The 2D triangles that are drawn over the finished picture: in order, with straight alpha, blended in sRGB space as
/// the art expects.
struct OverlayList {
    std::vector<OverlayVertex> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<OverlayBatch> Batches;
    /// Raise it after changing vertices or indices; an unchanged list is not uploaded again.
    uint64_t Revision = 0;
};

}  // namespace zq
