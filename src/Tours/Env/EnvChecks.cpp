/*
 * Judges what the running scene draws and returns each verdict as one line of text. SmokeCheck
 * looks at a single captured frame, FlickerCheck at sixteen in a row; both are coroutines that
 * wait for the end of a frame to get their pixels and leave the arithmetic to EnvImages.
 * FlickerCheck also asks ViewState on its first and last frame whether the scene is set up as
 * expected, and a wrong setup fails the check even when the pixels are steady. Pictures are
 * written only when the command line names a folder.
 */
#include <cmath>
#include <set>

#include "Base/Format.h"
#include "Base/Scheduler.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Renderer.h"
#include "Tours/Env/EnvImages.h"
#include "Tours/Env/ZqEnvBench.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/Environment/ZqDayNight.h"
#include "View/Map/Remaster/MapRemaster.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

std::string_view AntiAliasingName(AntiAliasing mode) {
    switch (mode) {
        case AntiAliasing::None: return "None";
        case AntiAliasing::Smaa: return "SubpixelMorphologicalAntiAliasing";
        case AntiAliasing::Temporal: return "TemporalAntiAliasing";
    }
    // Catches a value that the switch does not list, so the function returns a usable name in
    // every case.
    return "None";
}

std::string_view UpscalerName(Upscaler upscaler) {
    switch (upscaler) {
        case Upscaler::Auto: return "Auto";
        case Upscaler::Linear: return "Linear";
        case Upscaler::Point: return "Point";
        case Upscaler::EdgeAdaptive: return "EdgeAdaptive";
        case Upscaler::Temporal: return "Temporal";
    }
    return "Auto";
}

std::string ColorText(Color c) {
    return Format("RGBA({0:0.000}, {1:0.000}, {2:0.000}, {3:0.000})", c.R, c.G, c.B, c.A);
}

// An empty result means the argument was not given, and both checks then skip their picture files.
std::string ShotsFolder() {
    return EnvShared::Arg("-zqBenchShots").value_or("");
}

/// The light of the scene as the flicker line's state part shows it.
std::string LightState(const ZqWorldView* world, int frame) {
    const Graphics& graphics = Engine::Current().GetGraphics();
    // Without a world or a sun the rotation and colour stay "-" and the intensity prints as 0.
    // Ambient, fog and time do not depend on the world and are printed regardless.
    const Light* sun = world && world->Sun() ? world->Sun().Get() : nullptr;
    std::string rotation = "-", colour = "-";
    if (sun) {
        const Vec3 angles = EulerAngles(sun->GetNode().Rotation());
        rotation = Format("({0:0.000}, {1:0.000}, {2:0.000})", angles.x, angles.y, angles.z);
        colour = ColorText(sun->Tint);
    }
    // The text begins with a line break, so the states of several frames can be appended to the
    // flicker line and each still gets a row of its own.
    return Format("\n  f{0}: sun {1} i {2:0.000} c {3} amb {4} fog {5} t {6:0.00000}", frame, rotation,
                  sun ? sun->Intensity : 0.0f, colour, ColorText(graphics.Lighting.Ambient.Sky),
                  ColorText(graphics.Lighting.Fog.Tint), ZqDayNight::TimeOfDay());
}

}  // namespace

Task<std::string> ZqEnvBench::SmokeCheck(std::string spot, std::string mode) {
    const Image capture = co_await EnvShared::CaptureEndOfFrame();
    const std::string folder = ShotsFolder();
    if (!folder.empty())
        EnvShared::WritePng(Path(folder) / ("smoke_" + spot + "_" + EnvShared::ModeFileName(mode) + ".png"), capture);
    // The file keeps the full capture, while the figures come from this reduced copy. Smoke throws
    // for any other size, so the resize has to use its constants.
    const Image scaled = capture.Resized(EnvImages::SmokeW, EnvImages::SmokeH, false);
    const EnvImages::SmokeFigures figures = EnvImages::Smoke(scaled, Engine::Current().GetGraphics().Lighting.Fog.Tint);
    co_return Format(
        "SMOKE {0} | {1} | {2} | ground std {3:0.000} | distance to fog colour {4:0.000} | season {5} | t "
        "{6:0.00}",
        spot, mode, figures.Pass ? "PASS" : "FAIL", figures.GroundStd, figures.FogDistance,
        ZqEnvironment::EffectiveSeason(), ZqDayNight::TimeOfDay());
}

Task<std::string> ZqEnvBench::FlickerCheck(std::string spot, std::string mode, float boxHalfWidth) {
    Engine& engine = Engine::Current();
    // Remembered so that the rate in force before the check can be put back once the sixteen
    // frames are taken.
    const int rate = engine.TargetFrameRate;
    engine.TargetFrameRate = 60;
    EnvImages::ChangeSum change;
    std::vector<std::vector<float>> boxes;
    EnvImages::Box box;
    std::string state, firstView, lastView;
    bool viewOk = true;
    const bool withState = EnvShared::Given("-zqFlickerState");
    for (int f = 0; f < 16; ++f) {
        const Image capture = co_await EnvShared::CaptureEndOfFrame();
        // The reduced copy feeds the change sum, and the full capture feeds the sparkle search
        // below, because a sparkle of a single pixel can vanish when the picture is shrunk.
        change.Add(capture.Resized(EnvImages::FlickerW, EnvImages::FlickerH, false));
        // A half width of 0 gives an empty box and so an empty luminance list. FindSparkles then
        // reports nothing, and the verdict rests on the change figures and the view state.
        box = EnvImages::CharacterBox(capture.Width, capture.Height, boxHalfWidth);
        boxes.push_back(EnvImages::Luminances(capture, box));
        // The view is described at both ends of the run, so something that appears or changes in
        // between shows as two different texts. Either end being wrong is enough to clear viewOk.
        if (f == 0 || f == 15) {
            bool ok = true;
            (f == 0 ? firstView : lastView) = ViewState(ok);
            viewOk = viewOk && ok;
        }
        if (withState && f <= 5) state += LightState(World(), f);
        // Moves on before the next capture: a frame compared with itself would add a change of
        // zero and pull the averages down.
        co_await NextFrame();
    }
    engine.TargetFrameRate = rate;

    const EnvImages::Sparkles sparkles = EnvImages::FindSparkles(boxes);
    // Sixteen frames have fifteen steps between them, so the sums are divided by 15. This number,
    // the one given to Picture and the loop's bounds must change together.
    const EnvImages::FlickerFigures figures = change.Figures(15);
    const std::string folder = ShotsFolder();
    const std::string name = spot + "_" + EnvShared::ModeFileName(mode) + ".png";
    // This picture is written only if at least one pixel counts as a sparkle; the flicker picture
    // below is written whenever there is a folder.
    if (!folder.empty() && sparkles.Pixels > 0)
        EnvShared::WritePng(Path(folder) / ("sparkle_" + name),
                            EnvImages::SparklePicture(sparkles, boxes.front(), box));
    if (!folder.empty()) EnvShared::WritePng(Path(folder) / ("flicker_" + name), change.Picture(15));

    const bool pass = EnvImages::FlickerPasses(figures, sparkles, viewOk);
    // The placeholders are out of order: arguments 6 and 7, the view texts, are printed after the
    // sparkle figures 8 to 10. An argument inserted in the middle shifts every index after it.
    // Shares are multiplied by 100 for display, so the limit of 0.01 for changed cells reads as
    // 1.00 %.
    std::string line = Format(
        "FLICKER {0} | {1} | {2} | mean change {3:0.0000} | pixels > 0.05: {4:0.00} % | character box {5:0.0000} | "
        "sparkles {8} px ({9:0.000} %, max {10:0.00}) | {6}{7}",
        spot, mode, pass ? "PASS" : "FAIL", figures.MeanChange, figures.ChangedShare * 100, figures.BoxChange, lastView,
        firstView != lastView ? " (frame 0: " + firstView + ")" : std::string(), sparkles.Pixels,
        sparkles.Fraction * 100, sparkles.MaxSpike);
    co_return line + (withState ? state : std::string());
}

// Sets ok itself on every call, so the caller need not prepare it but must combine the results of
// several calls.
std::string ZqEnvBench::ViewState(bool& ok) {
    ok = true;
    ZqWorldView* world = World();
    Scene& scene = Engine::Current().GetScene();
    const Handle<CharacterView> avatar = world ? world->Avatar() : Handle<CharacterView>();
    int atAvatar = 0, skinned = 0, duplicates = 0, screenCameras = 0;
    // Without an avatar the counts below stay 0, and ok becomes false at the end.
    if (avatar) {
        const Vec3 at = avatar->GetNode().Position();
        for (const Handle<CharacterView>& view : scene.FindAll<CharacterView>(Search::Active)) {
            if (!view->IsEnabled()) continue;
            const Vec3 d = view->GetNode().Position() - at;
            // This compares squared distances: 0.0625 is 0.25 squared, so a view 0.2 away (0.04)
            // counts and one 0.3 away (0.09) does not. The avatar is at distance 0 from itself, so
            // the expected count is 1, and 2 means another character view stands in the same
            // place.
            atAvatar += glm::dot(d, d) < 0.0625f;
        }
        // A duplicate is the same mesh on the same root bone. The same mesh on two different roots
        // is not one.
        std::set<std::pair<const void*, const void*>> seen;
        for (const Handle<SkinnedMeshRenderer>& renderer :
             avatar->GetNode().GetAllInChildren<SkinnedMeshRenderer>(Search::Active)) {
            if (!renderer->IsEnabled() || !renderer->SharedMesh) continue;
            ++skinned;
            const Node* root = renderer->RootBone ? renderer->RootBone.Get() : nullptr;
            // The insert reports false for a pair already in the set, so three copies of one pair
            // count as two duplicates.
            duplicates += !seen.insert({renderer->SharedMesh.get(), root}).second;
        }
    }
    // A camera without a target draws to the screen, and exactly one of those is expected.
    for (Camera* camera : scene.Running<Camera>()) {
        screenCameras += !camera->Target;
    }
    const Graphics& graphics = Engine::Current().GetGraphics();
    const AntiAliasing used = world && world->MainCamera() ? world->MainCamera()->Smoothing : AntiAliasing::None;
    const AntiAliasing option = MapRemaster::EffectiveAntiAliasing();
    const float scale = graphics.Settings.RenderScale;
    const Upscaler upscaler = graphics.Settings.Upscaling;
    // A temporal upscaler brings its own temporal smoothing, whatever the option asks for.
    const bool forcesTaa = option != AntiAliasing::Temporal && upscaler == Upscaler::Temporal && scale < 0.995f;
    // Any one of these conditions fails the view. The smoothing in use must equal the option, and
    // a temporal upscaler counts against it only below a scale of 0.995, so 1.0 passes even with
    // that upscaler selected.
    if (used != option || duplicates > 0 || atAvatar != 1 || forcesTaa || !avatar || screenCameras != 1) ok = false;
    return Format(
        "views at avatar {0}, skinned {1} (dup {2}), screen cameras {3}, AA {4} (option {5}), scale {6:0.00} "
        "{7}{8}",
        atAvatar, skinned, duplicates, screenCameras, AntiAliasingName(used), AntiAliasingName(option), scale,
        UpscalerName(upscaler), forcesTaa ? " FORCES TAA" : "");
}

}  // namespace zq
