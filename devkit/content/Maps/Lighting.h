#pragma once

#include "content/Maps/Furnishing.h"
#include "content/Toolkit/OrthoView.h"

namespace zq::content {

/// In the server's axes.
inline constexpr vec3 TowardsSun{-0.48f, 0.76f, -0.438f};

/// The baked daylight of a map. Light is linear, and 1 shows a texture as it is painted.
class Lighting {
public:
    Lighting(const MapPlan& plan, const Terrain& terrain, const Furnishing& furnishing);

    /// Both arguments are in the server's axes.
    vec3 LightAt(vec3 point, vec3 normal) const;

    /// Buildings and props as seen from straight above, with the greatest z at the top.
    const Image& FromAbove() const { return _fromAbove.Picture(); }

    /// A lightmap pixel; the client doubles it, which leaves room for light brighter than 1.
    static vec4 Encode(vec3 light) { return {light / 2.0f, 1}; }

    /// The lightmap of buildings: every mix of sun and sky, so that each vertex can point at its own.
    static Image Ramp();

    /// Points a building's vertices, in the axes of model files, at their places in the ramp.
    void MapToRamp(Mesh& mesh) const;

private:
    float SunShare(vec3 modelPoint) const;
    float SkyShare(vec3 modelPoint) const;

    OrthoView _fromSun;
    OrthoView _fromAbove;
};

}  // namespace zq::content
