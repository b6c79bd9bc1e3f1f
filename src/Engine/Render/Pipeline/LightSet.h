#pragma once

#include <vector>

#include "Engine/Core/Geometry.h"
#include "Engine/Render/Gl/Program.h"
#include "Engine/Render/Lighting.h"
#include "Engine/Render/Pipeline/FrameUniforms.h"

namespace zq {

/// The lights that matter to one camera.
class LightSet {
public:
    /// Picks the sun, the fill light and the point lights in view, and writes lights, ambient and fog to `frame`.
    void Gather(Scene& scene, const SceneLighting& lighting, const Frustum& view, FrameUniforms& frame);

    /// Good until the next `Gather`; may be null.
    const Light* Sun() const { return _sun; }

    /// Gives an object the point lights that are strongest where it is.
    void Choose(const Bounds& box, int limit, ObjectUniforms& object);

private:
    struct PointLight {
        Vec3 Position;
        float Range;
        Vec3 Radiance;
    };

    const Light* _sun = nullptr;
    std::vector<PointLight> _points;
    std::vector<std::pair<float, const PointLight*>> _candidates;
};

}  // namespace zq
