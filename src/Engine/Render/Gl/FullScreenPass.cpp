/*
 * Draws one triangle over a whole target with one variant of a shader. The constructor makes the
 * program current and the chained setters hand inputs straight to it, while blend and depth
 * choices wait in _state and _depth until DrawTo binds the target and applies them. No draw makes
 * the program current again, so a pass has to be drawn before another one is constructed.
 */
#include "Engine/Render/Gl/FullScreenPass.h"

#include <stdexcept>

#include <GLES3/gl3.h>

namespace zq {

FullScreenPass::FullScreenPass(ProgramCache& programs, std::string_view shader, uint16_t keywords)
    : _program(programs.Get(Shader::Get(shader), {.Keywords = keywords})) {
    if (!_program) throw std::runtime_error(std::string(shader) + " does not compile");
    _program->Use();
}

FullScreenPass& FullScreenPass::Input(PropertyId id, GpuTexture& texture, TextureFilter filter) {
    _program->Set(id, texture, TextureSampling::Clamped(filter));
    return *this;
}

FullScreenPass& FullScreenPass::InputLevel(PropertyId id, GpuTexture& texture, int level) {
    _program->Set(id, texture, TextureSampling::Clamped(TextureFilter::Point), level, level);
    return *this;
}

FullScreenPass& FullScreenPass::Set(PropertyId id, Vec4 value) {
    _program->Set(id, value);
    return *this;
}

FullScreenPass& FullScreenPass::Set(PropertyId id, const Mat4& matrix) {
    _program->Set(id, matrix);
    return *this;
}

FullScreenPass& FullScreenPass::Blend(BlendFactor source, BlendFactor destination) {
    _state.Source = source;
    _state.Destination = destination;
    return *this;
}

FullScreenPass& FullScreenPass::Depth(GpuTexture& plane, DepthTest test, bool write) {
    _depth = &plane;
    _state.Depth = test;
    _state.DepthWrite = write;
    return *this;
}

void FullScreenPass::DrawTo(GpuTexture& target, int cubeFace, int level) {
    // _depth is null unless Depth was called, and the target is then bound without a depth plane.
    target.BindAsTarget(_depth, cubeFace, level);
    GlContext::Current()->Apply(_state);
    // The shader makes its one triangle from the vertex numbers.
    glBindVertexArray(0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void FullScreenPass::DrawTo(GpuTexture& target, GpuTexture& second) {
    target.BindAsTargets(second);
    GlContext::Current()->Apply(_state);
    glBindVertexArray(0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void FullScreenPass::DrawDepthTo(GpuTexture& plane, std::span<const glm::ivec4> rects) {
    plane.BindAsTarget();
    // Always rather than Disabled, because GL writes no depth while the depth test is off. Of the
    // gathered state only the culling counts here.
    GlContext::Current()->Apply({.Cull = _state.Cull, .Depth = DepthTest::Always, .DepthWrite = true});
    glBindVertexArray(0);
    glEnable(GL_SCISSOR_TEST);
    for (const glm::ivec4& rect : rects) {
        glScissor(rect.x, rect.y, rect.z, rect.w);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // Apply does not cover the scissor test, which would go on cutting later draws, clears and
    // blits.
    glDisable(GL_SCISSOR_TEST);
}

void DrawCubeMipmaps(ProgramCache& programs, GpuTexture& cube) {
    for (int level = 1; level < cube.Shape().Levels; ++level) {
        for (int face = 0; face < 6; ++face) {
            // Sampling is limited to level - 1, so a pass never reads the level it draws into.
            FullScreenPass(programs, "Post/CubeDown")
                .InputLevel("_Source", cube, level - 1)
                .Set("_Face", Vec4(float(face)))
                .DrawTo(cube, face, level);
        }
    }
    // Each pass sampled only the level above; every level is seen again.
    cube.Bind(TextureUnit::Editing, TextureSampling::Clamped(TextureFilter::Point));
}

}  // namespace zq
