#pragma once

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
    FullScreenPass& Set(PropertyId id, Vec4 value);
    FullScreenPass& Set(PropertyId id, const Mat4& matrix);
    FullScreenPass& Blend(BlendFactor source, BlendFactor destination);
    void DrawTo(GpuTexture& target, int cubeFace = 0);

private:
    Program* _program;
    RenderState _state = FlatState;
};

/// The keywords of the shader "Post/Copy".
enum CopyKeyword : uint16_t { CopyDecodeSrgb = 1, CopyFlipRows = 2 };

}  // namespace zq
