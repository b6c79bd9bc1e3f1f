#pragma once

#include <array>
#include <vector>

#include "Engine/Render/Pipeline/MeshDrawer.h"
#include "Engine/Render/Pipeline/ShadowReach.h"

namespace zq {

/// The sun's shadow map: cascades around slices of the view, as tiles of one depth texture.
///
/// Casters that stand still (`Drawable::StillShadow`) may be drawn into a layer of their own, kept between frames:
/// a frame then draws the kept tile into the map where the moving casters of the last frame were drawn, and draws
/// only this frame's moving casters over it. A kept cascade covers a sphere a little larger than its slice of the
/// view, so that the view can move and turn within it; it is drawn anew when the slice leaves it, when the sun has
/// turned enough to move a shadow by a texel, or when the still casters in it change.
class SunShadows {
public:
    /// How much larger than its slice of the view a kept cascade is.
    static constexpr float KeptMargin = 1.2f;
    /// Blocks along each side of a tile, by which the map is given the layer again where moving casters were.
    static constexpr int FootprintBlocks = 32;

    /// Fits the cascades to the view, collects their casters and writes what shaders need to `frame`.
    /// Without a sun that casts shadows, or without anything to cast them, there are no cascades. `viewer` (the
    /// camera's id) owns the kept layer; the cascades of other viewers are drawn whole.
    void Plan(const Light* sun, const CameraSettings& camera, const CameraView& view, const RenderSettings& settings,
              DrawCollector& collector, FrameUniforms& frame, uint64_t viewer, RenderStats& stats);
    /// Draws the planned cascades, and leaves the map bound for sampling and the drawer told where it can shade.
    /// Changes the target and the frame block.
    void Draw(MeshDrawer& drawer, ProgramCache& programs, FrameUniforms frame);
    /// Binds a map for a draw that casts no shadows but may sample them.
    void BindForSampling();

private:
    struct Sphere {
        Vec3 Center{0};
        float Radius = 0;
    };
    /// A rectangle of texels of the map.
    struct Rect {
        Vec2i Corner{0};
        Vec2i Size{0};
        bool Empty() const { return Size.x <= 0 || Size.y <= 0; }
    };
    struct Cascade {
        Mat4 WorldToClip;
        Vec2i Corner;
        std::vector<DrawItem> Casters;
        /// Of the casters, those that stand still, when the cascade uses the kept layer.
        std::vector<DrawItem> Still;
        bool Kept = false;
        /// Its still casters must be drawn into the layer this frame.
        bool Redraw = false;
        /// Where the map must be given the layer's depths again before the moving casters are drawn.
        std::vector<Rect> Restore;
    };
    /// What the kept layer holds for one cascade.
    struct Layer {
        bool Drawn = false;
        Sphere Area;
        /// The radius of the slice that it was fitted to: another one means other settings.
        float SliceRadius = 0;
        uint64_t Signature = 0;
        /// Where this frame's moving casters were drawn over it in the map: blocks of the tile, in runs.
        std::vector<Rect> Dirty;
        /// The map's tile holds the layer, with the moving casters of `Dirty` over it.
        bool InMap = false;
    };

    /// Whether the layer still serves the slice.
    bool Fits(const Layer& layer, const Sphere& slice) const;
    /// The blocks of the cascade's tile that the items cover, as runs along its rows, stacked where rows repeat.
    void FootprintOf(const Cascade& cascade, std::span<const DrawItem> items, std::vector<Rect>& into);

    std::array<Cascade, MaxShadowCascades> _cascades;
    int _count = 0;
    int _tileSide = 1;
    Vec2i _mapSize{1};
    ShadowReach _reach;
    GpuTexture _map;

    /// The kept layer: its depths, the viewer that they are for, the sun that they were drawn under and the map's size.
    GpuTexture _still;
    std::array<Layer, MaxShadowCascades> _layers;
    uint64_t _stillViewer = 0;
    Quat _stillSun = NoRotation;
    Vec2i _stillMapSize{0};
    int _plansOfOthers = 0;
    /// The blocks that a footprint covers, row by row, and its rectangles still open in the last row and this one.
    std::vector<uint8_t> _blocks;
    std::vector<Rect> _open;
    std::vector<Rect> _next;
    /// Where this frame gives the map the layer again: corner and size, in texels.
    std::vector<glm::ivec4> _restoreRects;
    /// Some cascade of this plan uses the layer.
    bool _layered = false;
};

}  // namespace zq
