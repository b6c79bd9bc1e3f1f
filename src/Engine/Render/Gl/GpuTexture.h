#pragma once

#include <climits>
#include <optional>

#include "Engine/Render/Gl/GlContext.h"
#include "Engine/Render/Texture.h"

namespace zq {

/// Units 0 to 15 belong to the material of a draw.
namespace TextureUnit {
inline constexpr int MaterialCount = 16;
inline constexpr int Shadow = 16;
inline constexpr int SceneDepth = 17;
inline constexpr int SceneColor = 18;
inline constexpr int Reflection = 19;
/// Where textures are filled, so that an upload in the middle of a draw disturbs nothing.
inline constexpr int Editing = 20;
}  // namespace TextureUnit

struct TextureShape {
    /// Marks is a depth plane of 16 bits that a pass marks pixels in for later passes to test against, and that no
    /// scene is drawn into: a software renderer tests it faster than the 24 bits of Depth.
    enum class Role : uint8_t { Color, Cube, Depth, Shadow, Marks };

    Vec2i Size{1};
    /// Ignored for depth, shadow and marks textures.
    TextureFormat Format = TextureFormat::Rgba8;
    bool Srgb = false;
    int Levels = 1;
    Role Use = Role::Color;

    bool operator==(const TextureShape&) const = default;
};

/// Texture memory on the device, which can also be drawn into.
class GpuTexture {
public:
    /// Makes new memory, of undefined content, unless it has this shape already. Answers whether it did.
    bool Ensure(const TextureShape& shape);
    bool Exists() const { return bool(_texture); }
    const TextureShape& Shape() const { return _shape; }
    Vec2i Size() const { return _shape.Size; }
    Vec2i LevelSize(int level) const { return glm::max(_shape.Size >> level, 1); }

    void Upload(const TextureData& data);
    /// Whole rows of the first level.
    void UploadRows(const TextureData& data, int first, int end);
    void GenerateMipmaps();

    /// Samples the levels from `firstLevel` to `lastLevel`, both clamped to those that it has.
    void Bind(int unit, const TextureSampling& sampling = TextureSampling::Clamped(), int firstLevel = 0,
              int lastLevel = INT_MAX);
    /// Draws into all of one level from now on, with a depth texture of that level's size or without one.
    void BindAsTarget(const GpuTexture* depth = nullptr, int cubeFace = 0, int level = 0);
    /// Draws into the first levels of this and `second`, a texture of the same size, at once: a shader's `outColor`
    /// goes to this one and its output at location 1 to `second`.
    void BindAsTargets(const GpuTexture& second);
    /// Both have the same shape. Changes the target.
    void CopyTo(GpuTexture& other);
    /// Takes the shape and every face and level of a cube, copied without ever being drawn into.
    void CopyCubeFrom(GpuTexture& cube);
    /// Stretches it over the window's own surface. Changes the target.
    void CopyToWindow(Vec2i windowSize);
    /// Of an RGBA8 texture. Changes the target.
    Image Read();

private:
    bool HoldsDepth() const { return _shape.Use >= TextureShape::Role::Depth; }
    uint32_t Activate(int unit) const;

    TextureShape _shape;
    GlObject _texture;
    GlObject _framebuffer;
    GlObject _framebufferWithDepth;
    GlObject _framebufferWithSecond;
    /// What each framebuffer was last given: the depth texture's name, the level and the cube's face.
    uint64_t _attached = 0;
    uint64_t _attachedWithDepth = 0;
    std::optional<TextureSampling> _sampling;
    int _firstLevel = 0;
    int _lastLevel = 0;
};

}  // namespace zq
