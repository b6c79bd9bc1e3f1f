/*
 * Fills one vertex and one index buffer with the frame's 2D triangles and draws them batch by
 * batch onto the given texture. The constructor records the vertex layout in a vertex array, which
 * `Draw` binds before it uploads or draws. `Upload` runs only when the list's revision differs
 * from the last one seen, and the index count it leaves decides which batches may be drawn.
 */
#include "Engine/Render/Pipeline/OverlayDrawer.h"

#include <GLES3/gl3.h>

#include "Base/Console.h"

namespace zq {
namespace {

// A normalized byte reaches the shader as a fraction, so a tint of 255 reads as 1.0; without it a
// `Source` of 3 reads as 3.0.
struct Attribute {
    GLint Size;
    GLenum Type;
    bool Normalized;
    size_t Offset;
};

// In the order of their locations in Overlay.glsl.
constexpr Attribute Attributes[] = {
    {2, GL_FLOAT, false, offsetof(OverlayVertex, Position)},
    {2, GL_FLOAT, false, offsetof(OverlayVertex, Uv)},
    {4, GL_UNSIGNED_BYTE, true, offsetof(OverlayVertex, Tint)},
    {1, GL_UNSIGNED_BYTE, false, offsetof(OverlayVertex, Source)},
};

}  // namespace

OverlayDrawer::OverlayDrawer(const Graphics& graphics, ProgramCache& programs, RenderStats& stats)
    : _graphics(graphics), _programs(programs), _stats(stats), _material(Material::Create("Engine/Canvas")) {
    const auto bit = [this](std::string_view keyword) {
        KeywordSet keywords;
        keywords.Set(keyword);
        return _material->GetShader().KeywordBits(keywords);
    };
    _srgbPictureBit = bit("SRGB_PICTURE");
    _noGlyphsBit = bit("NO_GLYPHS");
    // Each attribute pointer captures the array buffer bound at that moment, and the vertex array
    // itself keeps the index buffer's binding, so it is bound first.
    glBindVertexArray(_vertexArray.Name());
    glBindBuffer(GL_ARRAY_BUFFER, _vertices.Name());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices.Name());
    for (GLuint location = 0; const Attribute& attribute : Attributes) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location++, attribute.Size, attribute.Type, attribute.Normalized, sizeof(OverlayVertex),
                              reinterpret_cast<const void*>(attribute.Offset));
    }
}

void OverlayDrawer::Draw(GpuTexture& screen) {
    const OverlayList& list = _graphics.Overlay;
    if (list.Batches.empty()) return;
    screen.BindAsTarget();
    glBindVertexArray(_vertexArray.Name());
    if (_revision != list.Revision) Upload(list);
    for (const OverlayBatch& batch : list.Batches) {
        // After a rejected or empty upload the count is 0, so no batch with indices gets through.
        if (size_t(batch.FirstIndex) + batch.IndexCount <= _indexCount) DrawBatch(batch, screen.Size());
    }
}

void OverlayDrawer::Upload(const OverlayList& list) {
    // Noted before the checks, so a bad list is reported once per revision and not on every draw.
    _revision = list.Revision;
    _indexCount = 0;
    if (list.Indices.empty()) return;
    // The maximum needs at least one index, hence the return above. With 4 vertices the highest
    // index accepted is 3.
    if (std::ranges::max(list.Indices) >= list.Vertices.size()) {
        return Console::Error("overlay: an index lies beyond the vertices");
    }
    glBindBuffer(GL_ARRAY_BUFFER, _vertices.Name());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::span(list.Vertices).size_bytes()), list.Vertices.data(),
                 GL_STREAM_DRAW);
    // Goes to the index buffer held by the vertex array that `Draw` has bound.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(std::span(list.Indices).size_bytes()), list.Indices.data(),
                 GL_STREAM_DRAW);
    _indexCount = list.Indices.size();
}

void OverlayDrawer::DrawBatch(const OverlayBatch& batch, Vec2 screenSize) {
    static const PropertyId pictureId = "uPicture";
    static const PropertyId glyphsId = "uGlyphs";
    static const PropertyId overlayId = "uOverlay";

    const Material& material = batch.CustomMaterial ? *batch.CustomMaterial : *_material;
    const Shader& shader = material.GetShader();
    Texture& picture = batch.Picture ? *batch.Picture : *Texture::White();
    Texture& glyphs = batch.Glyphs ? *batch.Glyphs : *Texture::White();
    uint16_t keywords = shader.KeywordBits(material.Keywords);
    // Both bits were looked up in the default material's shader and mean nothing in another.
    if (!batch.CustomMaterial) {
        keywords |= (picture.IsSrgb() ? _srgbPictureBit : 0) | (batch.Glyphs ? 0 : _noGlyphsBit);
    }
    Program* program = _programs.Get(shader, {.Keywords = keywords});
    if (!program) return;
    program->Use();
    if (batch.CustomMaterial) program->SetProperties({&material, &_graphics.Globals}, RenderSettings());

    program->Set(pictureId, picture.Gpu(), picture.Sampling);
    program->Set(glyphsId, glyphs.Gpu(), glyphs.Sampling);
    // Clip space is 2 wide: on a screen of 800 pixels, one pixel is 0.0025.
    program->Set(overlayId, Vec4(2.0f / screenSize, picture.IsSrgb(), 0));

    // A material, custom or default, chooses only the blend factors here.
    RenderState state = FlatState;
    state.Source = material.State().Source;
    state.Destination = material.State().Destination;
    GlContext::Current()->Apply(state);
    // The offset is in bytes: first index 6 starts at byte 24.
    glDrawElements(GL_TRIANGLES, GLsizei(batch.IndexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(batch.FirstIndex * sizeof(uint32_t)));
    ++_stats.DrawCalls;
    _stats.Triangles += batch.IndexCount / 3;
}

}  // namespace zq
