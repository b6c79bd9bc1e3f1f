#pragma once

#include <span>
#include <string_view>

#include "Engine/Render/Gl/ProgramCache.h"

namespace zq {

/// One draw of a shader over the whole of a target:
/// `FullScreenPass(programs, "Post/Copy").Input("_Source", from).DrawTo(to);`
class FullScreenPass {
public:
    /// `keywords` has a bit for each keyword of the shader. Throws when the variant does not compile.
    FullScreenPass(ProgramCache& programs, std::string_view shader, uint16_t keywords = 0);

    FullScreenPass& Input(PropertyId id, GpuTexture& texture, TextureFilter filter = TextureFilter::Bilinear);
    /// Only this level of the texture, texel by texel: the shader's level 0 is this one.
    FullScreenPass& InputLevel(PropertyId id, GpuTexture& texture, int level);
    FullScreenPass& Set(PropertyId id, Vec4 value);
    FullScreenPass& Set(PropertyId id, const Mat4& matrix);
    FullScreenPass& Blend(BlendFactor source, BlendFactor destination);
    /// Tests each pixel against a depth plane of the target's size, and with `write` leaves on each pixel that it draws
    /// the pass's own depth, 0.5, or what its shader writes instead. A software renderer shades no block of pixels that
    /// all fail the test, unless the shader may discard: then it runs the whole shader for them, with every pixel
    /// masked off.
    FullScreenPass& Depth(GpuTexture& plane, DepthTest test, bool write = false);
    void DrawTo(GpuTexture& target, int cubeFace = 0, int level = 0);
    /// Into `target` and, from the shader's output at location 1, into `second` of the same size.
    void DrawTo(GpuTexture& target, GpuTexture& second);
    /// Leaves what the shader writes as depth in `plane`, a depth texture, within these rectangles of it only (corner
    /// and size, in texels), whatever depth was there.
    void DrawDepthTo(GpuTexture& plane, std::span<const glm::ivec4> rects);

private:
    Program* _program;
    RenderState _state = FlatState;
    GpuTexture* _depth = nullptr;
};

/// Fills each level of a cube below the first with the 2x2 averages of the level above, as the driver's box filter
/// does, in a pass for each level and face. Each pass is a target of its own, so that on a software rasteriser it
/// ends a batch whose end is kept (see BatchMarks), where the driver's own call makes a batch for each level and face
/// whose end nobody holds.
void DrawCubeMipmaps(ProgramCache& programs, GpuTexture& cube);

/// The keywords of the shader "Post/Copy".
enum CopyKeyword : uint16_t { CopyDecodeSrgb = 1, CopyFlipRows = 2 };

}  // namespace zq
