// What each step after the opaque scene costs a frame of the home map at 1280x720, counted in reference passes: the
// frame with the step against the same frame without it. Each is held near the work that it has to do, which a
// software renderer measures at about: SMAA 3.3 passes, bloom 3.1, the temporal resolve 6.7; the edge-adaptive
// upscaler enlarges and sharpens in one pass, which reads twelve texels a pixel, and may cost two more than a plain
// enlargement. The map's own ground and buildings cast no sun shadows, and its placed objects cast theirs in the
// Improved look, kept between frames: the shadows are measured twice, as the map stands, where the frame reads what
// the placed objects cast, and with a crowd of figures casting theirs as well, as characters do in play.

#include <algorithm>
#include <limits>
#include <vector>

#include "Base/Format.h"
#include "Budget.h"
#include "Engine/Render/PostVolume.h"
#include "Engine/Render/Primitives.h"
#include "Game/Navigation/ZqCoords.h"
#include "HomeView.h"
#include "ReferencePass.h"
#include "View/Map/Environment/ZqDayNight.h"
#include "View/Map/Environment/ZqEnvironment.h"

namespace zq {
namespace {

constexpr Vec2i Size{1280, 720};
constexpr int CrowdSide = 5;
/// Between neighbours of the crowd, in the server's units.
constexpr float CrowdSpacing = 60;

/// The frame with a change against the frame without it, on the wall clock as the reference pass and the town's
/// frames are. A row's figure is the difference of two frames several times larger than it, so a slow spell of the
/// host that fell on one side and not the other would count all of its slowing as the change's cost: each round times
/// the two sides in turn, one short run of frames at a time, and keeps each side's best. The reference pass is
/// measured amid them, after half of the runs, so that what the round met of the host it met too. The side that goes
/// first turns each run, and the median round counts.
MeasuredRound ExtraMs(HomeView& view, const std::function<void(bool)>& with) {
    constexpr int Rounds = 5;
    constexpr int RunsPerSide = 6;
    DrawDetail on("on");
    DrawDetail off("off");
    std::vector<MeasuredRound> rounds;
    for (int round = 0; round < Rounds; ++round) {
        constexpr double Unmeasured = std::numeric_limits<double>::max();
        DrawCost best[2] = {{Unmeasured, Unmeasured}, {Unmeasured, Unmeasured}};
        double reference = 0;
        for (int run = 0; run < RunsPerSide; ++run) {
            if (run == RunsPerSide / 2) reference = ReferenceMs(Size);
            const bool first = (round + run) % 2 == 0;
            for (const bool changed : {first, !first}) {
                with(changed);
                const auto timed = [&] {
                    const DrawCost cost = view.FrameCost(1);
                    best[changed] = {std::min(best[changed].WallMs, cost.WallMs),
                                     std::min(best[changed].CpuMs, cost.CpuMs)};
                    return cost;
                };
                (changed ? on : off).Add(timed, HomeView::FramesPerRun);
            }
        }
        const double extra = best[true].WallMs - best[false].WallMs;
        rounds.push_back({extra, reference});
        PrintDetail(Format("  round {0}: {1:0.000} ms with, {2:0.000} without, reference {3:0.000}: {4:0.00} passes",
                           round, best[true].WallMs, best[false].WallMs, reference, extra / reference));
    }
    on.Print();
    off.Print();
    return MedianRound(std::move(rounds));
}

/// Figures of a character's size that cast and take the sun's shadows, on the ground around the map's centre.
void AddCrowd(HomeView& view) {
    const Vec3 centre = HomeMap::Centre();
    const MaterialPtr paint = LitMaterial(Color::White);
    for (int i = 0; i < CrowdSide * CrowdSide; ++i) {
        const float x = centre.x + float(i % CrowdSide - CrowdSide / 2) * CrowdSpacing;
        const float z = centre.z + float(i / CrowdSide - CrowdSide / 2) * CrowdSpacing;
        const float ground = MapView::GroundAt({x, 3000, z}, 0, 5000).value_or(centre.y);
        view.Engine.AddMesh(
            Primitives::Cube(), paint,
            {.Position = ZqCoords::ToVantor(x, ground, z) + Vec3(0, 0.9f, 0), .Scale = {0.6f, 1.8f, 0.6f}});
    }
}

}  // namespace

ZQ_BUDGET("post") {
    const auto row = [&](std::string_view name, MeasuredRound extra, double passes) {
        report.AtMostTimes(Format("post: {0}, home map at 1280x720", name), extra.Figure, extra.Reference, passes,
                           "ms");
    };
    // The map's day follows the wall clock, and its sky, light and shadows with it: every row is measured at noon,
    // whenever the bench runs, as the town's frames are.
    ZqDayNight::TimeOverride = 0.5f;
    // The options as a player has them; each row changes one thing of them, and the map's look follows as in play.
    const auto options = [](const std::function<void(EnvOptions&)>& change) {
        EnvOptions o;
        change(o);
        ZqEnvironment::Set(o, false);
    };
    {
        HomeView view(GraphicsPreset::High);
        // Edge detection, blending weights from the area table and the blend: three full-screen passes, each
        // reading several texels a pixel, and one more copy of the picture.
        row("SMAA", ExtraMs(view, [&](bool on) { options([&](EnvOptions& o) { o.antiAliasing = on ? 0 : 2; }); }), 4);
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
        // The bright pass, the chain of downsamples and upsamples with their blurs, and the blend into the picture:
        // the first steps of the chain read and write close to a whole screen each.
        row("bloom", ExtraMs(view, [&](bool on) { noBloom->SetEnabled(!on); }), 4);
        row("sun shadows", ExtraMs(view, [&](bool on) { view.Eye->RenderShadows = on; }), 3);
        AddCrowd(view);
        row(Format("sun shadows of {0} figures", CrowdSide * CrowdSide),
            ExtraMs(view, [&](bool on) { view.Eye->RenderShadows = on; }), 3);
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
            // The resolve reprojects the history by the motion of each pixel, clamps it to the neighbourhood of
            // nine texels of the new frame, blends and sharpens at the full size, and keeps the history: several
            // times the reads of a plain enlargement, with the jittered frame that feeds it.
            8);
    }
    ZqEnvironment::Set(EnvOptions{}, false);
    ZqDayNight::TimeOverride.reset();
}

}  // namespace zq
