#include "Engine/Render/Pipeline/SunShadows.h"

#include <GLES3/gl3.h>
#include <glm/ext/matrix_clip_space.hpp>

namespace zq {
namespace {

constexpr int LeastResolution = 64;
/// How far towards the sun something may stand from a cascade and still shade it.
constexpr float CasterReach = 300;
/// Texels at the rim of a tile that only the filter reads.
constexpr float RimTexels = 4;
/// How far from a point, in texels, its lookup can read: the lift along the normal and the filter's reach, with room
/// to spare.
constexpr float LookupReachTexels = 6;
constexpr float SlopeBias = 2;
constexpr float ConstantBias = 4;

struct Sphere {
    Vec3 Center;
    float Radius;
};

/// Where cascade `index` begins. Near ones are much shorter, since near shadows are seen large.
float SplitDistance(int index, int count, float distance) {
    return distance * std::pow(float(index) / float(count), 2.0f);
}

/// The least sphere around a slice of the view. Its size does not depend on where the camera looks, so turning the
/// camera does not make shadow edges crawl.
Sphere AroundSlice(const CameraSettings& camera, const CameraView& view, float near, float far) {
    const float spread = glm::length(Vec2(1 / view.Projection[0].x, 1 / view.Projection[1].y));
    const float middle = (near + far) / 2;
    const float ahead = camera.Orthographic ? middle : std::min(far, middle * (1 + spread * spread));
    return {view.Position + view.Forward() * ahead,
            std::hypot(far - ahead, camera.Orthographic ? spread : far * spread)};
}

/// Moves in whole texels, so that moving the camera does not make shadow edges crawl either.
Mat4 SunView(Quat sun, const Sphere& sphere, float halfSide, float texel) {
    const Quat back = glm::conjugate(sun);
    const Vec3 center = glm::round(back * sphere.Center / texel) * texel;
    return glm::orthoLH_NO(-halfSide, halfSide, -halfSide, halfSide, -halfSide - CasterReach, halfSide) *
           Trs(-center, back, Vec3(1));
}

}  // namespace

void SunShadows::Plan(const Light* sun, const CameraSettings& camera, const CameraView& view,
                      const RenderSettings& settings, DrawCollector& collector, FrameUniforms& frame) {
    _count = 0;
    _reach.Clear(sun ? sun->GetNode().Rotation() : NoRotation);
    const float distance = std::min(settings.ShadowDistance, camera.Far);
    if (!sun || !sun->CastsShadows || !(sun->ShadowStrength > 0) || !camera.RenderShadows || !(distance > 0)) return;

    _count = std::clamp(settings.ShadowCascades, 1, MaxShadowCascades);
    const Vec2i tiles(_count > 1 ? 2 : 1, _count > 2 ? 2 : 1);
    _tileSide = std::clamp(settings.ShadowResolution, LeastResolution, GlContext::Current()->MaxTextureSide) / tiles.x;
    _mapSize = tiles * _tileSide;
    frame.Shadow = Vec4(std::min(sun->ShadowStrength, 1.0f), distance, _count, 0);

    for (int index = 0; index < _count; ++index) {
        const Sphere sphere = AroundSlice(camera, view, SplitDistance(index, _count, distance),
                                          SplitDistance(index + 1, _count, distance));
        const float texel = 2 * sphere.Radius / (float(_tileSide) - 2 * RimTexels);
        const Vec2i tile(index % 2, index / 2);
        Cascade& cascade = _cascades[size_t(index)];
        cascade.WorldToClip = SunView(sun->GetNode().Rotation(), sphere, texel * float(_tileSide) / 2, texel);
        cascade.Corner = tile * _tileSide;
        collector.CollectCasters(Frustum::Of(cascade.WorldToClip), cascade.Casters);
        _reach.AddCascade(Vec4(sphere.Center, sphere.Radius * sphere.Radius), LookupReachTexels * texel);
        // An object's box once; it holds as far as its shaders move its vertices, from where they cast too.
        const Drawable* previous = nullptr;
        for (const DrawItem& caster : cascade.Casters) {
            if (std::exchange(previous, caster.Object) != caster.Object) _reach.AddCaster(caster.Object->WorldBounds);
        }

        const Vec3 halfTile(0.5f / Vec2(tiles), 0.5f);
        const Mat4 clipToTile = Trs(Vec3(Vec2(tile) / Vec2(tiles), 0) + halfTile, NoRotation, halfTile);
        frame.WorldToShadow[size_t(index)] = clipToTile * cascade.WorldToClip;
        frame.CascadeSpheres[size_t(index)] = Vec4(sphere.Center, sphere.Radius * sphere.Radius);
        frame.CascadeTexels[index] = texel;
    }
    // A map without casters reads as open sky everywhere: neither it nor any lookup of it would change a pixel.
    if (!_reach.HasCasters()) {
        _count = 0;
        frame.Shadow = Vec4(0);
    }
}

void SunShadows::Draw(MeshDrawer& drawer, FrameUniforms frame) {
    drawer.SetShadowReach(&_reach);
    if (_count > 0) {
        _map.Ensure({.Size = _mapSize, .Use = TextureShape::Role::Shadow});
        _map.BindAsTarget();
        GlContext::Current()->ClearDepth();
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(SlopeBias, ConstantBias);
        frame.Shadow = Vec4(0);
        for (const Cascade& cascade : std::span(_cascades).first(size_t(_count))) {
            glViewport(cascade.Corner.x, cascade.Corner.y, _tileSide, _tileSide);
            frame.WorldToClip = cascade.WorldToClip;
            drawer.SetFrame(frame);
            drawer.DrawShadows(cascade.Casters);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    BindForSampling();
}

void SunShadows::BindForSampling() {
    if (!_map.Exists()) _map.Ensure({.Use = TextureShape::Role::Shadow});
    _map.Bind(TextureUnit::Shadow);
}

}  // namespace zq
