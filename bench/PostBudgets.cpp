// What each step after the opaque scene costs a frame of the home map at 1280x720, counted in reference passes: the
// frame with the step against the same frame without it. Each is held near the work that it has to do: SMAA reads
// and writes the picture three times, the edge-adaptive upscaler twice.

#include "Base/Format.h"
#include "Budget.h"
#include "Engine/Render/PostVolume.h"
#include "HomeView.h"
#include "ReferencePass.h"

namespace zq {
namespace {

constexpr Vec2i Size{1280, 720};

DrawCost Reference() {
    // A context of its own, whose state the renderer never sees.
    OffscreenEngine context(Size);
    return ReferencePass(Size);
}

/// The frame with a change against the frame without it. Each is measured three times, in turn, and the best of each
/// kept, so that a busy moment of the machine falls on both or on neither. In processor time, which the other work
/// of a shared machine stretches far less than the wall clock: the rasteriser's threads wait without spinning.
double ExtraCpuMs(HomeView& view, const std::function<void(bool)>& with) {
    double on = 1e18;
    double off = 1e18;
    for (int round = 0; round < 3; ++round) {
        with(true);
        on = std::min(on, view.FrameCost().CpuMs);
        with(false);
        off = std::min(off, view.FrameCost().CpuMs);
    }
    return on - off;
}

}  // namespace

ZQ_BUDGET("post") {
    const double reference = Reference().CpuMs;
    const auto row = [&](std::string_view name, double ms, double passes) {
        report.AtMostTimes(Format("post: {0}, home map at 1280x720, processor time", name), ms, reference, passes,
                           "ms");
    };
    {
        HomeView view(GraphicsPreset::High);
        RenderSettings& settings = view.Engine.GetGraphics().Settings;
        Camera& eye = *view.Eye;
        row("SMAA", ExtraCpuMs(view, [&](bool on) { eye.Smoothing = on ? AntiAliasing::Smaa : AntiAliasing::None; }),
            3.5);
        eye.Smoothing = AntiAliasing::None;
        row("ambient occlusion", ExtraCpuMs(view, [&](bool on) { settings.AmbientOcclusion = on; }), 3);
        const Handle<PostVolume> noBloom = view.Engine.GetScene().Create("no bloom")->Add<PostVolume>();
        noBloom->Priority = 1000;
        noBloom->Bloom = BloomSettings{};
        settings.AmbientOcclusion = false;
        row("bloom", ExtraCpuMs(view, [&](bool on) { noBloom->SetEnabled(!on); }), 2);
        row("sun shadows", ExtraCpuMs(view, [&](bool on) { eye.RenderShadows = on; }), 3);
    }
    {
        HomeView view(GraphicsPreset::Low);
        RenderSettings& settings = view.Engine.GetGraphics().Settings;
        Camera& eye = *view.Eye;
        eye.Smoothing = AntiAliasing::None;
        settings.AmbientOcclusion = false;
        row("edge-adaptive upscaler from 0.67",
            ExtraCpuMs(view, [&](bool on) { settings.Upscaling = on ? Upscaler::EdgeAdaptive : Upscaler::Linear; }),
            2.5);
        row("temporal upscaler from 0.67",
            ExtraCpuMs(view,
                       [&](bool on) {
                           settings.Upscaling = on ? Upscaler::Temporal : Upscaler::Linear;
                           eye.Smoothing = on ? AntiAliasing::Temporal : AntiAliasing::None;
                       }),
            3);
    }
}

}  // namespace zq
