// What each step after the opaque scene costs a frame of the home map at 1280x720, counted in reference passes: the
// frame with the step against the same frame without it. Each is held near the work that it has to do: SMAA reads
// and writes the picture three times; the edge-adaptive upscaler enlarges and sharpens in one pass, which reads twelve
// texels a pixel, and may cost two more than a plain enlargement.

#include "Base/Format.h"
#include "Budget.h"
#include "Engine/Render/PostVolume.h"
#include "HomeView.h"
#include "ReferencePass.h"
#include "View/Map/Environment/ZqEnvironment.h"

namespace zq {
namespace {

constexpr Vec2i Size{1280, 720};

/// The frame with a change against the frame without it, on the wall clock as the reference pass and the town's
/// frames are. Each is measured several times, in turn, and the best of each kept, so that a busy moment of the
/// machine falls on both or on neither.
double ExtraMs(HomeView& view, const std::function<void(bool)>& with) {
    double on = 1e18;
    double off = 1e18;
    for (int round = 0; round < 4; ++round) {
        with(true);
        on = std::min(on, view.FrameCost().WallMs);
        with(false);
        off = std::min(off, view.FrameCost().WallMs);
    }
    return on - off;
}

}  // namespace

ZQ_BUDGET("post") {
    const double reference = RunReferenceMs(Size);
    const auto row = [&](std::string_view name, double ms, double passes) {
        report.AtMostTimes(Format("post: {0}, home map at 1280x720", name), ms, reference, passes, "ms");
    };
    // The options as a player has them; each row changes one thing of them, and the map's look follows as in play.
    const auto options = [](const std::function<void(EnvOptions&)>& change) {
        EnvOptions o;
        change(o);
        ZqEnvironment::Set(o, false);
    };
    {
        HomeView view(GraphicsPreset::High);
        row("SMAA", ExtraMs(view, [&](bool on) { options([&](EnvOptions& o) { o.antiAliasing = on ? 0 : 2; }); }), 3);
        options([](EnvOptions& o) { o.antiAliasing = 2; });
        row("ambient occlusion",
            ExtraMs(view,
                    [&](bool on) {
                        options([&](EnvOptions& o) {
                            o.antiAliasing = 2;
                            o.ssao = on;
                        });
                    }),
            3);
        options([](EnvOptions& o) {
            o.antiAliasing = 2;
            o.ssao = false;
        });
        // A volume above the look's, which sets bloom off while it runs.
        const Handle<PostVolume> noBloom = view.Engine.GetScene().Create("no bloom")->Add<PostVolume>();
        noBloom->Priority = 1000;
        noBloom->Bloom = BloomSettings{};
        row("bloom", ExtraMs(view, [&](bool on) { noBloom->SetEnabled(!on); }), 2);
        row("sun shadows", ExtraMs(view, [&](bool on) { view.Eye->RenderShadows = on; }), 3);
    }
    {
        HomeView view(GraphicsPreset::Low);
        RenderSettings& settings = view.Engine.GetGraphics().Settings;
        options([](EnvOptions& o) {
            o.antiAliasing = 2;
            o.ssao = false;
        });
        row("edge-adaptive upscaler from 0.67",
            ExtraMs(view, [&](bool on) { settings.Upscaling = on ? Upscaler::EdgeAdaptive : Upscaler::Linear; }), 2);
        row("temporal upscaler from 0.67",
            ExtraMs(view,
                    [&](bool on) {
                        options([&](EnvOptions& o) {
                            o.antiAliasing = on ? 1 : 2;
                            o.ssao = false;
                        });
                        settings.Upscaling = on ? Upscaler::Temporal : Upscaler::Linear;
                    }),
            2);
    }
    ZqEnvironment::Set(EnvOptions{}, false);
}

}  // namespace zq
