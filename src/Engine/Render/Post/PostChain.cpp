#include "Engine/Render/Post/PostChain.h"

#include <algorithm>
#include <cmath>

#include "Engine/Render/Gl/FullScreenPass.h"

namespace zq {
namespace {

constexpr uint32_t JitterPhases = 16;
/// The spread of the temporal resolve's window, exp(-spread d^2) at an offset of d pixels, as Post/Temporal has it.
constexpr float TemporalSpread = 2.29f;
constexpr int LeastBloomSide = 4;

// The keywords of the shaders, as bits.
constexpr uint16_t BloomFirstLevel = 1;
constexpr uint16_t TemporalPrepared = 1;
constexpr uint16_t TemporalGraded = 2;
/// Post/Temporal's grading keywords follow its own, in the order of Post/Grade's.
constexpr int TemporalGradeShift = 2;
constexpr uint16_t GradeBloom = 1;
constexpr uint16_t GradeColors = 2;
constexpr uint16_t GradeToneMap = 4;
constexpr uint16_t GradeGamma = 8;

/// The Halton sequence, which fills 0..1 evenly however early it is cut off.
float Halton(uint32_t index, uint32_t base) {
    float value = 0;
    for (float share = 1.0f / float(base); index > 0; index /= base, share /= float(base)) {
        value += share * float(index % base);
    }
    return value;
}

/// In doubles: with floats a still camera far from the origin would seem to tremble.
Mat4 Reprojection(const CameraView& now, const CameraView& before) {
    const auto toClip = [](const CameraView& view) {
        return glm::dmat4(view.Projection) * glm::dmat4(view.WorldToView);
    };
    return Mat4(toClip(before) * glm::inverse(toClip(now)));
}

/// The response of the eye's three kinds of cone to a white of this CIE chromaticity (CAT02).
Vec3 ConeResponse(Vec2 chromaticity) {
    const Vec3 xyz = Vec3(chromaticity, 1 - chromaticity.x - chromaticity.y) / chromaticity.y;
    return {glm::dot(Vec3(0.7328f, 0.4296f, -0.1624f), xyz), glm::dot(Vec3(-0.7036f, 1.6975f, 0.0061f), xyz),
            glm::dot(Vec3(0.0030f, 0.0136f, 0.9834f), xyz)};
}

/// A white on the daylight curve, moved along it by the temperature and across it by the tint.
Vec2 WhitePoint(WhiteBalance balance) {
    constexpr float NeutralX = 0.31271f;
    const Vec2 shift = Vec2(balance.Temperature, balance.Tint) / 65.0f;
    const float x = NeutralX - shift.x * (shift.x < 0 ? 0.1f : 0.05f);
    return {x, 2.87f * x - 3 * x * x - 0.27509507f + shift.y * 0.05f};
}

/// The resolve's narrow window one source pixel from its centre, along each axis, at this enlargement.
Vec4 NarrowSide(Vec2 enlargement) {
    return {glm::exp(-TemporalSpread * enlargement * enlargement), 0, 0};
}

float GammaOf(const PostEffects& effects) {
    return 1 / std::max(1 + effects.GammaOffset, 0.01f);
}

/// Each step of the grading that would change no pixel is left out of the shader.
uint16_t GradeKeywords(const PostEffects& effects) {
    const bool adjusts = effects.Adjustments != ColorAdjustments() || effects.Balance != WhiteBalance();
    return (effects.Bloom.Intensity > 0 ? GradeBloom : 0) | (adjusts ? GradeColors : 0) |
           (effects.Tone == ToneMapping::Neutral ? GradeToneMap : 0) | (GammaOf(effects) != 1 ? GradeGamma : 0);
}

/// What the grading reads beside the picture: the glow, and the factors of its steps.
void SetGrading(FullScreenPass& pass, const PostEffects& effects, GpuTexture& glow) {
    const ColorAdjustments& adjustments = effects.Adjustments;
    const Vec3 balance = ConeResponse(WhitePoint({})) / ConeResponse(WhitePoint(effects.Balance));
    const float gamma = GammaOf(effects);
    pass.Input("_Bloom", glow)
        .Set("_Gain", Vec4(balance * std::exp2(adjustments.Exposure), effects.Bloom.Intensity))
        .Set("_Curve", Vec4(1 + adjustments.Contrast / 100, 1 + adjustments.Saturation / 100, gamma, 0));
}

GpuTexture& Sized(GpuTexture& texture, Vec2i size) {
    texture.Ensure({size});
    return texture;
}

}  // namespace

Vec2 PostChain::Jitter(const PostRequest& request) const {
    if (!request.IsTemporal()) return Vec2(0);
    const uint32_t phase = _resolves % JitterPhases + 1;
    return Vec2(Halton(phase, 2), Halton(phase, 3)) - 0.5f;
}

void PostChain::Occlude(ProgramCache& programs, GpuTexture& color, GpuTexture& depth) {
    // Measured at half the size, where the step that reads many neighbours sees a quarter of the pixels, and smoothed
    // by the enlargement itself: no pass of its own for the blur.
    const Vec2i half = (color.Size() + 1) / 2;
    _occlusion.Ensure({half, TextureFormat::R8});
    _occlusionMarks.Ensure({.Size = half, .Use = TextureShape::Role::Depth});
    // Each cell first takes the depth that it is measured at, in a plane of its own; the measuring then fails the
    // depth test on the sky, and a software renderer shades no block of cells that all fail it. A cell of the sky keeps
    // what the obscurance was cleared to: no shade.
    FullScreenPass(programs, "Post/OcclusionMarks")
        .Input("_Depth", depth, TextureFilter::Point)
        .Depth(_occlusionMarks, DepthTest::Always, true)
        .DrawTo(_occlusionMarks);
    _occlusion.BindAsTarget(&_occlusionMarks);
    GlContext::Current()->ClearColor(Vec4(1));
    FullScreenPass(programs, "Post/Occlusion")
        .Input("_Depth", depth, TextureFilter::Point)
        .Depth(_occlusionMarks, DepthTest::Greater)
        .DrawTo(_occlusion);
    // The sky takes no shade: on the far plane, the pass fails the depth test there, and a software renderer shades
    // no block of pixels that all fail it.
    FullScreenPass(programs, "Post/OcclusionApply")
        .Input("_Occlusion", _occlusion)
        .Set("_Cells", Vec4(1.0f / Vec2(half), 0, 0))
        .Blend(BlendFactor::Zero, BlendFactor::SrcColor)
        .Depth(depth, DepthTest::Greater)
        .DrawTo(color);
}

void PostChain::Run(ProgramCache& programs, const PostRequest& request, GpuTexture& color, GpuTexture& depth,
                    GpuTexture& output) {
    if (request.Upscaling == Upscaler::Temporal) {
        // The resolve grades what it writes into the output as it goes, so that the history at the output's size is
        // neither read again nor passed over again. The glow is a wide blur, which the detail that an enlarging
        // resolve adds would not change: it is drawn from the picture as the scene left it, whose first steps down
        // read and write less than half as much.
        Resolve(programs, request, color, depth, output.Size(), &output);
        return;
    }
    GpuTexture* linear = &color;
    GpuTexture* glowFrom = &color;
    if (request.IsTemporal()) {
        linear = &Resolve(programs, request, color, depth, color.Size());
        glowFrom = linear;
    } else {
        _historyView.reset();
    }

    const Vec2i size = linear->Size();
    const bool smooths = request.Smoothing == AntiAliasing::Smaa && !request.IsTemporal();
    const bool enlarges = size != output.Size();
    GpuTexture& graded = smooths || enlarges ? Sized(_graded, size) : output;
    Grade(programs, request.Effects, *linear, *glowFrom, graded);
    if (smooths) Smooth(programs, graded, enlarges ? Sized(_smoothed, size) : output);
    if (enlarges) Upscale(programs, request.Upscaling, smooths ? _smoothed : graded, output);
}

void PostChain::RunToLinear(ProgramCache& programs, const PostRequest& request, GpuTexture& color, GpuTexture& depth,
                            GpuTexture& output) {
    Run(programs, request, color, depth, Sized(_encoded, output.Size()));
    FullScreenPass(programs, "Post/Copy", CopyDecodeSrgb).Input("_Source", _encoded).DrawTo(output);
}

GpuTexture& PostChain::Resolve(ProgramCache& programs, const PostRequest& request, GpuTexture& color, GpuTexture& depth,
                               Vec2i size, GpuTexture* graded) {
    // Eight bits would round away the small share that each frame adds. A software renderer reads the twelve texels
    // of the history much faster from 32-bit floats, which it need not convert, than from half floats: there the
    // history takes twice the memory.
    const GlContext& context = *GlContext::Current();
    const TextureFormat historyFormat = context.IsSoftware() && context.DrawsToFloats && context.FiltersFloats
                                            ? TextureFormat::RgbaFloat
                                        : context.DrawsToHalfFloats ? TextureFormat::RgbaHalf
                                                                    : TextureFormat::Rgba8;
    for (GpuTexture& history : _history) {
        if (history.Ensure({size, historyFormat, true})) _historyView.reset();
    }
    // Each source pixel is read by the nine output pixels around it and more, so what they read of it is made once,
    // where the target holds it exactly. Without 32-bit targets the resolve reads the source itself.
    const bool prepares = GlContext::Current()->DrawsToFloats;
    if (prepares) {
        _temporalInputs.Ensure({color.Size() + 2, TextureFormat::RgbaFloat});
        FullScreenPass(programs, "Post/TemporalInputs")
            .Input("_Source", color)
            .Input("_Depth", depth)
            .DrawTo(_temporalInputs);
    }
    const uint16_t grading = graded ? GradeKeywords(request.Effects) : 0;
    GpuTexture& glow = grading & GradeBloom ? Bloom(programs, request.Effects.Bloom, color) : color;
    GpuTexture& next = _history[_resolves % 2];
    FullScreenPass resolve(
        programs, "Post/Temporal",
        (prepares ? TemporalPrepared : 0) | (graded ? TemporalGraded | grading << TemporalGradeShift : 0));
    if (prepares) resolve.Input("_Prepared", _temporalInputs, TextureFilter::Point);
    resolve.Input("_Source", color, TextureFilter::Point)
        .Input("_Depth", depth)
        .Input("_History", _history[(_resolves + 1) % 2], TextureFilter::Point)
        .Set("_Jitter", Vec4(Jitter(request), _historyView.has_value(), 0))
        .Set("_Reprojection", Reprojection(request.View, _historyView.value_or(request.View)))
        .Set("_NarrowSide", NarrowSide(Vec2(size) / Vec2(color.Size())));
    if (graded) {
        SetGrading(resolve, request.Effects, glow);
        resolve.DrawTo(next, *graded);
    } else {
        resolve.DrawTo(next);
    }
    _historyView = request.View;
    ++_resolves;
    return next;
}

GpuTexture& PostChain::Bloom(ProgramCache& programs, const BloomSettings& settings, GpuTexture& color) {
    size_t levels = 0;
    GpuTexture* larger = &color;
    do {
        GpuTexture& level = _bloom[levels];
        level.Ensure({(larger->Size() + 1) / 2, color.Shape().Format, true});
        FullScreenPass(programs, "Post/BloomDown", levels == 0 ? BloomFirstLevel : 0)
            .Input("_Source", *larger)
            .Set("_Limits", Vec4(SrgbToLinear(settings.Threshold), settings.Clamp, 0, 0))
            .DrawTo(level);
        larger = &level;
    } while (++levels < MaxBloomLevels && std::min(larger->Size().x, larger->Size().y) > LeastBloomSide);

    for (size_t level = levels - 1; level > 0; --level) {
        FullScreenPass(programs, "Post/BloomUp")
            .Input("_Source", _bloom[level])
            .Set("_Scatter", Vec4(std::lerp(0.05f, 0.95f, settings.Scatter)))
            .Blend(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha)
            .DrawTo(_bloom[level - 1]);
    }
    return _bloom[0];
}

void PostChain::Grade(ProgramCache& programs, const PostEffects& effects, GpuTexture& color, GpuTexture& glowFrom,
                      GpuTexture& output) {
    const uint16_t keywords = GradeKeywords(effects);
    GpuTexture& glow = keywords & GradeBloom ? Bloom(programs, effects.Bloom, glowFrom) : color;
    FullScreenPass grade(programs, "Post/Grade", keywords);
    grade.Input("_Source", color, TextureFilter::Point);
    SetGrading(grade, effects, glow);
    grade.DrawTo(output);
}

void PostChain::Smooth(ProgramCache& programs, GpuTexture& color, GpuTexture& output) {
    // Step 1 writes every pixel's edges, and into a depth plane a mark on every pixel that a later step may change:
    // those on an edge and their neighbours on the left and below, which the last step mixes with them. Neither
    // target is cleared first. The later steps test against the marks, and a software renderer shades no block of
    // pixels that all fail, which most blocks of a picture do. What they leave alone was cleared or copied, which
    // costs far less than a shader over every pixel. Both later steps test every block, and a plane of 16 bits is
    // tested faster than the scene's own of 24.
    const Vec2i size = color.Size();
    GlContext& context = *GlContext::Current();
    GpuTexture& marks = _smoothMarks;
    marks.Ensure({.Size = size, .Use = TextureShape::Role::Marks});
    FullScreenPass(programs, "Post/SmaaEdges")
        .Input("_Source", color, TextureFilter::Point)
        .Depth(marks, DepthTest::Always, true)
        .DrawTo(Sized(_edges, size));
    Sized(_weights, size).BindAsTarget();
    context.ClearColor({0, 0, 0, 0});
    FullScreenPass(programs, "Post/SmaaWeights")
        .Input("_Edges", _edges)
        .Depth(marks, DepthTest::GreaterEqual)
        .DrawTo(_weights);
    color.CopyTo(output);
    FullScreenPass(programs, "Post/SmaaBlend")
        .Input("_Source", color)
        .Input("_Weights", _weights)
        .Depth(marks, DepthTest::GreaterEqual)
        .DrawTo(output);
}

void PostChain::Upscale(ProgramCache& programs, Upscaler upscaler, GpuTexture& color, GpuTexture& output) {
    if (upscaler == Upscaler::EdgeAdaptive) {
        // It sharpens as it enlarges, at the source's size: one pass over the output.
        FullScreenPass(programs, "Post/EdgeUpscale").Input("_Source", color, TextureFilter::Point).DrawTo(output);
        return;
    }
    const TextureFilter filter = upscaler == Upscaler::Point ? TextureFilter::Point : TextureFilter::Bilinear;
    FullScreenPass(programs, "Post/Copy").Input("_Source", color, filter).DrawTo(output);
}

}  // namespace zq
