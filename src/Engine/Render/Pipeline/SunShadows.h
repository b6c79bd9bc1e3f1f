#pragma once

#include <array>
#include <vector>

#include "Engine/Render/Pipeline/MeshDrawer.h"
#include "Engine/Render/Pipeline/ShadowReach.h"

namespace zq {

/// The sun's shadow map: cascades around slices of the view, as tiles of one depth texture.
class SunShadows {
public:
    /// Fits the cascades to the view, collects their casters and writes what shaders need to `frame`.
    /// Without a sun that casts shadows, or without anything to cast them, there are no cascades.
    void Plan(const Light* sun, const CameraSettings& camera, const CameraView& view, const RenderSettings& settings,
              DrawCollector& collector, FrameUniforms& frame);
    /// Draws the planned cascades, and leaves the map bound for sampling and the drawer told where it can shade.
    /// Changes the target and the frame block.
    void Draw(MeshDrawer& drawer, FrameUniforms frame);
    /// Binds a map for a draw that casts no shadows but may sample them.
    void BindForSampling();

private:
    struct Cascade {
        Mat4 WorldToClip;
        Vec2i Corner;
        std::vector<DrawItem> Casters;
    };

    std::array<Cascade, MaxShadowCascades> _cascades;
    int _count = 0;
    int _tileSide = 1;
    Vec2i _mapSize{1};
    ShadowReach _reach;
    GpuTexture _map;
};

}  // namespace zq
