#pragma once

#include <string>
#include <string_view>

#include "Engine/Render/PropertyBlock.h"
#include "Engine/Render/Resource.h"
#include "Engine/Render/Shader.h"

namespace zq {

enum class BlendFactor : uint8_t {
    Zero,
    One,
    DstColor,
    SrcColor,
    OneMinusDstColor,
    SrcAlpha,
    OneMinusSrcColor,
    DstAlpha,
    OneMinusDstAlpha,
    SrcAlphaSaturate,
    OneMinusSrcAlpha,
};
enum class CullMode : uint8_t { Off, Front, Back };
enum class DepthTest : uint8_t { Disabled, Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

/// How a draw meets what is already in the picture.
struct RenderState {
    BlendFactor Source = BlendFactor::One;
    BlendFactor Destination = BlendFactor::Zero;
    CullMode Cull = CullMode::Back;
    DepthTest Depth = DepthTest::LessEqual;
    bool DepthWrite = true;

    bool operator==(const RenderState&) const = default;
};

/// A shader with values for its properties; it starts with the shader's defaults.
/// The render state is the float properties "_SrcBlend", "_DstBlend", "_Cull", "_ZTest" and "_ZWrite", which hold
/// the numbers of the enums above. Its block's `Keywords` choose the shader's variant.
class Material final : public Resource, public PropertyBlock {
public:
    int Queue;
    /// Cleared to keep this material out of the sun's shadows whatever its renderer says.
    bool CastsShadows = true;
    /// How far its shader may move a vertex from where the mesh holds it, in the mesh's units (plants in the wind).
    /// The bounds that decide where a draw takes the sun's shadow samples are widened by it.
    float VertexReach = 0;

    /// Named after the shader unless a name is given.
    static MaterialPtr Create(const Shader& shader, std::string name = {});
    /// Throws when there is no such shader.
    static MaterialPtr Create(std::string_view shaderName, std::string name = {});
    MaterialPtr Clone() const;

    ~Material() override;

    const Shader& GetShader() const { return *_shader; }
    /// Whether a renderer that casts draws it into the sun's shadow map: opaque, of a shader with a shadow pass, and
    /// not kept out by `CastsShadows`.
    bool DrawsShadows() const { return CastsShadows && _shader->CastsShadows() && Queue <= RenderQueue::LastOpaque; }
    /// The texture of the shader's first texture property.
    TexturePtr MainTexture() const;

    RenderState State() const;
    void SetBlend(BlendFactor source, BlendFactor destination);
    void SetCull(CullMode mode);
    void SetDepth(DepthTest test, bool write);
    /// Blends in the transparent queue without writing depth, and sets "_SURFACE_TYPE_TRANSPARENT".
    void MakeTransparent(BlendFactor source = BlendFactor::SrcAlpha,
                         BlendFactor destination = BlendFactor::OneMinusSrcAlpha);
    /// Moves to the alpha-test queue and sets "_ALPHATEST_ON".
    void MakeCutout();

private:
    Material(const Shader& shader, std::string name);

    const Shader* _shader;
};

}  // namespace zq
