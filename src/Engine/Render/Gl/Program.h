#pragma once

#include <array>
#include <span>
#include <vector>

#include "Engine/Render/Gl/GpuTexture.h"
#include "Engine/Render/RenderSettings.h"

namespace zq {

/// The binding points of the uniform blocks in Frame.glsl and Mesh.glsl.
enum class UniformBlock : uint32_t { Frame, Skin };

/// The values of one draw that come from its object, not from its material.
struct ObjectUniforms {
    const Mat4* ToWorld = &IdentityMatrix;
    bool ReceivesShadows = true;
    /// The first cascade of the sun's shadow map whose sphere meets the object: the search for a point's cascade
    /// starts there.
    int FirstCascade = 0;
    /// How much further the object's points are lifted along their normal before they read the shadow map: for an
    /// object whose shadow may be kept from an earlier frame while its shader sways it on.
    float ShadowLift = 0;
    int PointLightCount = 0;
    /// For each light: the position with 1 / range squared, then the radiance.
    std::array<Vec4, 2 * MaxPointLights> PointLights;
};

/// Where a draw looks for a property, in order. Any may be null.
using PropertySources = std::array<const PropertyBlock*, 4>;

/// One linked variant of a shader. It remembers what its uniforms hold and sends only changes.
class Program {
public:
    Program(const Shader& shader, GlObject linked);

    void Use() const;
    bool ReadsSceneDepth() const { return _readsSceneDepth; }
    bool ReadsSceneColor() const { return _readsSceneColor; }

    // The program must be in use.

    /// Sets every property; one that no source has becomes zero, or its default texture.
    void SetProperties(const PropertySources& sources, const RenderSettings& settings);
    void SetObject(const ObjectUniforms& object);

    // A name that the variant does not use is ignored.
    void Set(PropertyId id, Vec4 value);
    void Set(PropertyId id, const Mat4& matrix);
    void Set(PropertyId id, GpuTexture& texture, const TextureSampling& sampling, int firstLevel = 0,
             int lastLevel = INT_MAX);

private:
    struct Uniform {
        PropertyId Id;
        int Location;
        uint32_t Type;
        int Count;
        int Unit = 0;
        Vec4 Held{0};

        void Send(Vec4 value);
        void Send(std::span<const Vec4> elements) const;
    };

    void AddUniform(int index, int& nextUnit);
    Uniform* Find(PropertyId id);

    const Shader& _shader;
    GlObject _program;
    std::vector<Uniform> _uniforms;
    int _toWorld = -1;
    int _objectFlags = -1;
    int _pointLights = -1;
    Vec2i _heldObjectFlags{0};
    int _shadowLift = -1;
    float _heldShadowLift = 0;
    bool _readsSceneDepth = false;
    bool _readsSceneColor = false;
};

}  // namespace zq
