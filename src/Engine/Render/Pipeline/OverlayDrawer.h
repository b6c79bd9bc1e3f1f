#pragma once

#include <optional>

#include "Engine/Render/Gl/ProgramCache.h"
#include "Engine/Render/Graphics.h"

namespace zq {

/// Draws the 2D triangles of `Graphics::Overlay` over the finished picture.
class OverlayDrawer {
public:
    OverlayDrawer(const Graphics& graphics, ProgramCache& programs, RenderStats& stats);

    void Draw(GpuTexture& screen);

private:
    void Upload(const OverlayList& list);
    void DrawBatch(const OverlayBatch& batch, Vec2 screenSize);

    const Graphics& _graphics;
    ProgramCache& _programs;
    RenderStats& _stats;
    MaterialPtr _material;
    /// The default material's variants: for an sRGB picture, and for a batch without glyphs.
    uint16_t _srgbPictureBit = 0;
    uint16_t _noGlyphsBit = 0;
    GlObject _vertexArray{GlObject::Kind::VertexArray};
    GlObject _vertices{GlObject::Kind::Buffer};
    GlObject _indices{GlObject::Kind::Buffer};
    std::optional<uint64_t> _revision;
    size_t _indexCount = 0;
};

}  // namespace zq
