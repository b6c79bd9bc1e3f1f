#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Render/PropertyBlock.h"
#include "Engine/Render/RenderSettings.h"

namespace zq {

/// The draw order of materials. Up to `LastOpaque` they go front to back, and after it back to front.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Opaque = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int LastOpaque = 2500;
inline constexpr int Transparent = 3000;
}  // namespace RenderQueue

/// The names of the engine's own shaders. Each file in Shaders/ lists its properties.
namespace BuiltinShader {
inline constexpr std::string_view Lit = "Engine/Lit";
inline constexpr std::string_view Unlit = "Engine/Unlit";
inline constexpr std::string_view Gltf = "Engine/Gltf";
inline constexpr std::string_view Sprite = "Engine/Sprite";
}  // namespace BuiltinShader

/// Keywords that the renderer sets by itself, draw by draw, for the shaders that declare them.
namespace BuiltinKeyword {
/// On while the drawn object lies where the sun's shadow map reaches and takes its shadow; declared by Shadow.glsl, so
/// that every other surface leaves the shadow map's samples out.
inline constexpr std::string_view SunShadows = "SUN_SHADOWS";
/// On beside `SunShadows` while the settings ask for `ShadowFilter::OneTap`; declared by Shadow.glsl too.
inline constexpr std::string_view SunShadowOneTap = "SUN_SHADOW_ONE_TAP";
/// On while the camera's reflection probe is bound, where the drawer marks it; declared by the figures' shaders, which
/// then leave out the ambient light that would stand in for a missing probe.
inline constexpr std::string_view ReflectionProbe = "REFLECTION_PROBE";
}  // namespace BuiltinKeyword

/// One compiled form of a shader.
struct ShaderVariant {
    /// Bit n stands for the shader's nth keyword.
    uint16_t Keywords = 0;
    bool ShadowPass = false;
    bool Skinned = false;
    bool Instanced = false;

    bool operator==(const ShaderVariant&) const = default;
};

/// A .glsl file under src/ that names itself with `#pragma shader`. docs/shaders.md tells how to write one.
/// Shaders are constant and live as long as the process.
class Shader {
public:
    /// Null when no file has that name.
    static const Shader* Find(std::string_view name);
    /// Throws when no file has that name.
    static const Shader& Get(std::string_view name);
    static std::span<const Shader> All();

    /// Reads the pragmas and expands the includes. Throws std::runtime_error for a malformed one.
    explicit Shader(std::string_view text);

    const std::string& Name() const { return _name; }
    int Queue() const { return _queue; }
    bool CastsShadows() const { return _castsShadows; }
    /// Whether its surfaces lie on the far plane, behind everything else, as a sky does.
    bool LiesFar() const { return _liesFar; }
    /// Whether it draws meshes in the scene, and so has skinned and instanced variants.
    bool DrawsMeshes() const { return _drawsMeshes; }
    /// The declared properties with their default values.
    const PropertyBlock& Defaults() const { return _defaults; }
    /// What a texture property samples while it has no texture.
    const TexturePtr& DefaultTexture(PropertyId id) const;

    std::span<const PropertyId> Keywords() const { return _keywords; }
    /// The bits of the declared keywords that are on in the set.
    uint16_t KeywordBits(const KeywordSet& keywords) const;
    /// The bit of `BuiltinKeyword::SunShadows`, 0 when the shader does not declare it.
    uint16_t SunShadowBit() const { return _sunShadowBit; }
    /// The bits that a draw taking the sun's shadow adds, with the filter's; 0 when the shader takes no shadow.
    uint16_t SunShadowBits(ShadowFilter filter) const;
    /// `bits` with the filter's bit as `filter` wants it where they take the sun's shadow, and without it elsewhere:
    /// a recorded variant stands for the one that the settings of now would draw.
    uint16_t WithShadowFilter(uint16_t bits, ShadowFilter filter) const;
    /// The bit of `BuiltinKeyword::ReflectionProbe`, 0 when the shader does not declare it.
    uint16_t ReflectionProbeBit() const { return _reflectionProbeBit; }

    enum class Stage { Vertex, Fragment };
    /// The complete text for the driver.
    std::string Source(Stage stage, ShaderVariant variant) const;

private:
    void Read(std::string_view text, std::vector<std::string_view>& included);
    bool ReadPragma(std::span<const std::string_view> words);
    void ReadProperty(std::span<const std::string_view> words);

    std::string _name;
    int _queue = RenderQueue::Opaque;
    bool _castsShadows = false;
    bool _liesFar = false;
    bool _drawsMeshes = false;
    PropertyBlock _defaults;
    std::vector<std::pair<PropertyId, const TexturePtr& (*)()>> _defaultTextures;
    std::vector<PropertyId> _keywords;
    uint16_t _sunShadowBit = 0;
    uint16_t _oneTapBit = 0;
    uint16_t _reflectionProbeBit = 0;
    std::string _body;
};

/// Makes a .glsl file known under its path from src/. The build writes one of these for every file.
struct EmbeddedShaderFile {
    EmbeddedShaderFile(std::string_view path, std::string_view text);
};

}  // namespace zq
