/*
 * Turns a scene's lights and lighting settings into shader values in two stages. `Gather` runs
 * once for a view: it fills the frame's sun, fill, ambient and fog values and keeps the point
 * lights in view. `Choose` then ranks that kept list for one object, so it finds no point lights
 * until `Gather` has run.
 */
#include "Engine/Render/Pipeline/LightSet.h"

#include "Engine/Scene/Scene.h"

namespace zq {
namespace {

float Strength(Vec3 radiance) {
    return radiance.r + radiance.g + radiance.b;
}

// Equal strengths keep the earlier light; null when no directional light remains.
const Light* BrightestDirectional(std::span<Light* const> lights, const Light* except) {
    const Light* brightest = nullptr;
    for (const Light* light : lights) {
        if (light->Type != LightType::Directional || light == except) continue;
        if (!brightest || Strength(light->Radiance()) > Strength(brightest->Radiance())) brightest = light;
    }
    return brightest;
}

// The direction points towards the light, against its forward axis. Without a light it is up, with
// black as the colour.
void WriteDirectional(const Light* light, Vec4& direction, Vec4& color) {
    direction = Vec4(light ? -light->GetNode().Forward() : Axis::Up, 0);
    color = Vec4(light ? light->Radiance() : Vec3(0), 0);
}

}  // namespace

void LightSet::Gather(Scene& scene, const SceneLighting& lighting, const Frustum& view, FrameUniforms& frame) {
    const auto lights = scene.Running<Light>();
    _sun = lighting.Sun && lighting.Sun->IsRunning() ? lighting.Sun.Get() : BrightestDirectional(lights, nullptr);
    WriteDirectional(_sun, frame.SunDirection, frame.SunColor);
    WriteDirectional(BrightestDirectional(lights, _sun), frame.FillDirection, frame.FillColor);

    frame.AmbientSky = lighting.Ambient.Sky.ToLinear();
    frame.AmbientEquator = lighting.Ambient.Equator.ToLinear();
    frame.AmbientGround = lighting.Ambient.Ground.ToLinear();
    // Cleared first, so that without a probe the first entry's w stays 0; a probe sets it to 1.
    frame.AmbientProbe = {};
    if (const auto& probe = lighting.Ambient.Probe) {
        for (size_t i = 0; i < probe->size(); ++i)
            frame.AmbientProbe[i] = Vec4((*probe)[i], i == 0 ? 1 : 0);
    }
    const FogSettings& fog = lighting.Fog;
    frame.FogColor = fog.Tint.ToLinear();
    // Start 10 and End 60 give 1 / 50 = 0.02. The floor keeps the divisor positive when End does
    // not exceed Start.
    frame.FogRange = Vec4(fog.Start, fog.Enabled ? 1 / std::max(fog.End - fog.Start, 1e-3f) : 0, fog.End, 0);

    _points.clear();
    for (const Light* light : lights) {
        if (light->Type != LightType::Point || !(light->Range > 0 && light->Intensity > 0)) continue;
        const Vec3 position = light->GetNode().Position();
        if (view.Intersects({position, Vec3(light->Range)}))
            _points.push_back({position, light->Range, light->Radiance()});
    }
}

void LightSet::Choose(const Bounds& box, int limit, ObjectUniforms& object) {
    _candidates.clear();
    for (const PointLight& light : _points) {
        const float distanceSquared = box.DistanceSquared(light.Position);
        const float score = Strength(light.Radiance) / (1 + distanceSquared);
        // The pointers lead into `_points`, which must not change before they are read below.
        if (distanceSquared < light.Range * light.Range && score > 0) _candidates.emplace_back(score, &light);
    }
    const size_t count = std::min(_candidates.size(), size_t(std::clamp(limit, 0, MaxPointLights)));
    std::ranges::partial_sort(_candidates, _candidates.begin() + ptrdiff_t(count), std::greater());
    for (size_t i = 0; i < count; ++i) {
        const PointLight& light = *_candidates[i].second;
        // Two entries for each light: the second fills 2 and 3.
        object.PointLights[2 * i] = Vec4(light.Position, 1 / (light.Range * light.Range));
        object.PointLights[2 * i + 1] = Vec4(light.Radiance, 0);
    }
    object.PointLightCount = int(count);
}

}  // namespace zq
