#pragma once

#include <array>
#include <optional>

#include "Engine/Core/Color.h"
#include "Engine/Core/Math.h"
#include "Engine/Render/Resource.h"
#include "Engine/Scene/Node.h"

namespace zq {

enum class LightType : uint8_t { Directional, Point };

/// A directional light shines along its node's +z. Two of those count: the sun, and the brightest other one as a fill
/// light. Only the sun casts shadows.
class Light final : public Component {
public:
    LightType Type = LightType::Point;
    Color Tint = Color::White;
    float Intensity = 1;
    /// Where a point light has faded out.
    float Range = 10;
    bool CastsShadows = false;
    /// How much of the light a shadow takes away, 0 to 1.
    float ShadowStrength = 1;

    explicit Light(LightType type = LightType::Point) : Type(type) {}

    /// Linear, with the intensity.
    Vec3 Radiance() const { return Vec3(Tint.ToLinear()) * Intensity; }

    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<Component> Copy() const override;
};

/// Second-order spherical harmonics of light from all around: nine coefficients of linear red, green and blue, in
/// the order constant; y, z, x; xy, yz, 3z^2 - 1, xz, x^2 - y^2.
using AmbientProbe = std::array<Vec3, 9>;

/// The nine basis functions in a unit direction, in the probe's order.
std::array<float, 9> AmbientBasis(Vec3 direction);
/// The light on a matt surface facing a unit direction, never below zero; the shaders' AmbientLight does the same.
Vec3 EvaluateAmbient(const AmbientProbe& probe, Vec3 direction);

/// Light from all around, which blends from the ground's colour below through the equator's to the sky's above; a
/// probe, when given, stands in for the blend on every surface, so that light from above can fall off smoothly.
struct AmbientLight {
    Color Sky;
    Color Equator;
    Color Ground;
    std::optional<AmbientProbe> Probe;

    static constexpr AmbientLight Flat(Color color) { return {color, color, color}; }
};

/// Grows linearly with the distance ahead of the camera.
struct FogSettings {
    bool Enabled = false;
    Color Tint{0.5f, 0.5f, 0.5f, 1};
    float Start = 0;
    float End = 300;
};

/// The light of the scene as a whole.
struct SceneLighting {
    /// Unless this one runs, the brightest directional light is the sun.
    Handle<Light> Sun;
    AmbientLight Ambient = AmbientLight::Flat({0.21f, 0.23f, 0.26f, 1});
    FogSettings Fog;
};

/// A cube picture of the scene from its node, for shiny materials. It is drawn only when asked, and the running probe
/// that was drawn last serves the whole scene.
class ReflectionProbe final : public Component {
public:
    int Side = 128;
    float Near = 0.3f;
    float Far = 1000;
    LayerMask Layers = AllLayers;
    Color Background = Color::Black;
    /// How many of the six faces a frame draws. With fewer than six a refresh takes several frames, and the last whole
    /// picture serves until the new one is complete.
    int FacesPerFrame = 6;
    /// What is below this node is left out of the picture.
    NodeHandle LeftOut;

    /// Has it drawn, from where its node is then, before the cameras of this frame and as many frames after as its
    /// faces take. A refresh asked for while one is drawn starts again.
    void Refresh() { _isDue = true; }
    /// Null until it has been drawn whole.
    const TexturePtr& Cube() const { return _cube; }
    /// A refresh is asked for or its faces are still being drawn.
    bool IsRefreshing() const { return _isDue || _nextFace >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Graphics;

    TexturePtr _cube;
    /// The picture being drawn, and its next face; -1 when none is.
    TexturePtr _drawing;
    int _nextFace = -1;
    int64_t _drawnInFrame = 0;
    bool _isDue = false;
};

}  // namespace zq
