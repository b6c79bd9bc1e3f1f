#pragma once

#include <array>
#include <optional>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Gl/ProgramCache.h"
#include "Engine/Render/PostVolume.h"

namespace zq {

/// What is to be done to one camera's picture.
struct PostRequest {
    PostEffects Effects;
    AntiAliasing Smoothing = AntiAliasing::None;
    /// Auto when the scene is drawn at the size of the output.
    Upscaler Upscaling = Upscaler::Auto;
    /// Without jitter.
    CameraView View;

    bool IsTemporal() const { return Smoothing == AntiAliasing::Temporal || Upscaling == Upscaler::Temporal; }
};

/// Takes one camera's linear picture to the output: temporal resolve, bloom, grading, SMAA, upscaling. A step that is
/// off costs neither a pass nor memory.
class PostChain {
public:
    /// By how many pixels the next picture must be shifted, for the temporal resolve to see something new.
    Vec2 Jitter(const PostRequest& request) const;

    /// Darkens creases in the opaque scene. Reads the frame block, and changes the target.
    void Occlude(ProgramCache& programs, GpuTexture& color, GpuTexture& depth);

    /// Leaves sRGB values in a plain RGBA8 output.
    void Run(ProgramCache& programs, const PostRequest& request, GpuTexture& color, GpuTexture& depth,
             GpuTexture& output);
    /// For an output that takes linear values.
    void RunToLinear(ProgramCache& programs, const PostRequest& request, GpuTexture& color, GpuTexture& depth,
                     GpuTexture& output);

private:
    static constexpr size_t MaxBloomLevels = 6;

    /// With `graded`, also grades the resolved picture into it, of the same size, with the glow drawn from `color`.
    GpuTexture& Resolve(ProgramCache& programs, const PostRequest& request, GpuTexture& color, GpuTexture& depth,
                        Vec2i size, GpuTexture* graded = nullptr);
    GpuTexture& Bloom(ProgramCache& programs, const BloomSettings& settings, GpuTexture& color);
    /// The glow is drawn from `glowFrom`, the picture itself or the one that it was resolved from.
    void Grade(ProgramCache& programs, const PostEffects& effects, GpuTexture& color, GpuTexture& glowFrom,
               GpuTexture& output);
    void Smooth(ProgramCache& programs, GpuTexture& color, GpuTexture& output);
    void Upscale(ProgramCache& programs, Upscaler upscaler, GpuTexture& color, GpuTexture& output);

    GpuTexture _occlusion;
    /// The depth of each cell of the obscurance, at the pixel that it is measured at.
    GpuTexture _occlusionMarks;
    /// What the resolve reads of each source pixel, with a rim of one pixel.
    GpuTexture _temporalInputs;
    std::array<GpuTexture, 2> _history;
    std::optional<CameraView> _historyView;
    uint32_t _resolves = 0;
    std::array<GpuTexture, MaxBloomLevels> _bloom;
    GpuTexture _graded;
    GpuTexture _edges;
    GpuTexture _weights;
    /// Where smoothing marks the pixels that its later steps may change.
    GpuTexture _smoothMarks;
    GpuTexture _smoothed;
    GpuTexture _encoded;
};

}  // namespace zq
