/*
 * Measures the trail a walking avatar leaves on the screen and how much it shakes under a
 * following camera, and logs a verdict per case. Control goes from Run through Cases and Case to
 * GhostPass, which ends by awaiting FollowPass. In both passes one coroutine drives the avatar and
 * the camera, while a second one samples the screen at the end of the frame until a run flag
 * falls. The flags, the capture tasks, the follow log and the last judder are members, so two
 * passes must not overlap on one object.
 */
#include "Tours/Env/GhostProbes.h"

#include <cmath>
#include <deque>
#include <stdexcept>

#include "App/Core/ZqGameApp.h"
#include "Base/Console.h"
#include "Base/Format.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Window.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ZqTables.h"
#include "Tours/Env/EnvShared.h"
#include "Tours/Env/GlintImages.h"
#include "Tours/Env/ProbeModels.h"
#include "Tours/Env/ZqEnvBench.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// Seconds. The scene settles for at least 5 and at most 25; ModelWait limits the wait for the
// avatar's own model before another one replaces it.
constexpr double SettleSeconds = 5, SettleGiveUp = 25, ModelWait = 3;

std::string TypeName(const Renderer& renderer) {
    if (dynamic_cast<const SkinnedMeshRenderer*>(&renderer)) return "SkinnedMeshRenderer";
    if (dynamic_cast<const MeshRenderer*>(&renderer)) return "MeshRenderer";
    return "Renderer";
}

}  // namespace

GhostProbes::GhostProbes(ZqGameApp& app, ZqEnvBench& bench) : _app(app), _bench(bench) {
    // The stored function captures this, so the entry must not outlive the object; the destructor
    // takes it out again by its option name.
    _bench.Replacing.push_back(
        {std::string(Option), [this](const BenchSpec& spec, BenchLog& log) { return Run(spec, log); }});
}

GhostProbes::~GhostProbes() {
    std::erase_if(_bench.Replacing, [](const ZqEnvBench::Replacements& r) { return r.Option == Option; });
    // Both capture coroutines read members after each wait, so they are stopped before those
    // members go away.
    if (_ghostCapture) _ghostCapture.Cancel();
    if (_followCapture) _followCapture.Cancel();
}

// Turns a missing world into an exception, so callers can use the reference unchecked.
// GhostCapture asks the app directly instead, because it has to carry on without a world.
ZqWorldView& GhostProbes::World() const {
    ZqWorldView* world = _app.World();
    if (!world) throw std::runtime_error("there is no world view");
    return *world;
}

double GhostProbes::Now() const {
    return Engine::Current().RealTime();
}

// An empty look adds no trailing underscore. The result also becomes part of the picture file
// names.
std::string GhostProbes::CaseName(std::string_view spot, int race, std::string_view time, std::string_view look) {
    std::string name = Format("{0}_{1}_{2}", spot, GlintImages::RaceName(race), ToLower(time));
    if (!look.empty()) name += "_" + std::string(look);
    return name;
}

// "Noon" with modern set gives "Improved:Defaults:Noon:NoSnowfall:Modern"; without it the last
// part is absent.
std::string GhostProbes::CaseMode(std::string_view time, bool modern) {
    return Format("Improved:Defaults:{0}:NoSnowfall{1}", time, modern ? ":Modern" : "");
}

std::string GhostProbes::RendererLines(CharacterView& av) const {
    std::string lines;
    // Lists switched-off renderers too, with on=false, whereas the hiding step in GhostPass takes
    // just the active ones.
    for (const Handle<Renderer>& renderer : av.GetNode().GetAllInChildren<Renderer>(Search::All)) {
        // A renderer without a material is still listed, with "-" as shader and 0 as queue.
        const MaterialPtr material = renderer->FirstMaterial();
        const std::string mesh = renderer->SharedMesh ? renderer->SharedMesh->Name : std::string();
        lines += Format("\n  renderer {0} {1} on={2} shader={3} queue={4} mesh={5} mats={6}", renderer->GetNode().Name,
                        TypeName(*renderer), renderer->IsEnabled() && renderer->GetNode().IsActiveInHierarchy(),
                        material ? material->GetShader().Name() : std::string("-"), material ? material->Queue : 0,
                        mesh, int(renderer->Materials.size()));
    }
    return lines;
}

std::string GhostProbes::CameraLine(const Camera& camera) const {
    Engine& engine = Engine::Current();
    // The engine has no stop-NaN setting: that field stays empty, as for a camera without such settings.
    return Format("\n  camera AA {0} stopNaN {1} postFX {2} vSync {3} targetFps {4}", camera.Smoothing, "",
                  camera.PostProcessing, engine.GetWindow().VSync() ? 1 : 0, engine.TargetFrameRate);
}

namespace {

/// How many frames the planted trail lags behind the avatar.
constexpr size_t TrailFrames = 15;

}  // namespace

Task<GhostProbes::GhostResult> GhostProbes::GhostPass(std::string name, Vec3 targetServer, int race, float pitch,
                                                      float distM, std::optional<std::string> model) {
    // Timing below uses Now(), the engine's real time, so the length of the walk does not depend
    // on the frame rate.
    Engine& engine = Engine::Current();
    ZqWorldView& world = World();
    std::string log;

    // 1. The test avatar, which sends nothing.
    _bench.SpawnTestAvatar(targetServer, race);
    const Handle<CharacterView> av = world.Avatar();
    if (!av) throw std::runtime_error("the test avatar has no view");

    // 2. A model in place of the avatar's own.
    if (model) {
        // Gives the avatar's own model up to 3 seconds to appear, then builds the requested one
        // either way. If the build yields nothing, the avatar keeps what it has.
        const double until = Now() + ModelWait;
        while (!av->HasModel() && Now() < until)
            co_await NextFrame();
        if (const NodeHandle built = co_await ProbeModels::BuildModel(world, *model, NodeHandle(&av->GetNode())))
            av->SetModel(built);
    }

    // 3. A still camera looking along the walk.
    const Handle<Camera> cam = world.MainCamera();
    if (!cam) throw std::runtime_error("the world view has no camera");
    // The orbit rig would move the camera as well, so it is off for the whole still pass;
    // FollowPass switches it on again for its own walk.
    if (world.CamRig()) world.CamRig()->SetEnabled(false);
    const Vec3 focus = ZqCoords::ToVantor(targetServer) + Vec3(0, 1, 0);
    const Quat rotation = Euler(pitch, 0, 0);
    // Puts the camera distM behind the focus along its own view direction. It holds copies and
    // tests the handle because it is called again after waits, during which the camera may have
    // gone.
    const auto place = [cam, focus, rotation, distM] {
        if (!cam) return;
        cam->GetNode().SetPosition(focus + rotation * Vec3(0, 0, -1) * distM);
        cam->GetNode().SetRotation(rotation);
    };

    // 4. Settle until the model and its materials are in.
    const double settleStart = Now();
    // Runs for 5 seconds at least, then for as long as the model is absent or materials are
    // pending, up to 25. Ready after 2 seconds means leaving at 5, ready after 9 means leaving at
    // 9, and never ready means going on at 25.
    while (Now() - settleStart < SettleGiveUp &&
           (Now() - settleStart < SettleSeconds || !av->HasModel() || ProbeModels::PbrPending(*av))) {
        place();
        co_await NextFrame();
    }

    // 5 and 6. What draws the avatar, and how the camera draws.
    log += RendererLines(*av);
    log += CameraLine(*cam);

    // 7. The empty background, twice, to leave out what moves by itself.
    std::vector<Handle<Renderer>> hidden;
    // Remembers just the renderers that were on, so that showing the avatar again does not also
    // switch on parts that were off before.
    for (const Handle<Renderer>& renderer : av->GetNode().GetAllInChildren<Renderer>(Search::Active)) {
        if (!renderer->IsEnabled()) continue;
        renderer->SetEnabled(false);
        hidden.push_back(renderer);
    }
    // Leaves a few frames between hiding the avatar and the background shot, so the picture is
    // taken from frames drawn without it.
    for (int i = 0; i < 4; ++i) {
        place();
        co_await NextFrame();
    }
    auto st = std::make_shared<GhostState>();
    st->SetBackground(co_await EnvShared::CaptureEndOfFrame());
    // The second shot comes 0.6 seconds after the first with the avatar still hidden, so a
    // difference between the two cannot come from the avatar.
    const double quiet = Now();
    while (Now() - quiet < 0.6) {
        place();
        co_await NextFrame();
    }
    st->MarkNoisy(co_await EnvShared::CaptureEndOfFrame());
    // Must come before the walk and after both background shots. The handles are tested because a
    // renderer may have been destroyed during the waits.
    for (const Handle<Renderer>& renderer : hidden)
        if (renderer) renderer->SetEnabled(true);

    // 8. The walk across the screen.
    const float speed = ZqTables::PlayerSpeed(uint8_t(race & 0xFF), true);
    // The walk direction is taken from the camera's right axis, which makes the avatar cross the
    // picture instead of nearing the camera. The same axis, flattened, later gives FollowPass its
    // direction.
    const Vec3 right = cam->GetNode().Right();
    const Vec3 dirS = GhostImages::WalkDirection(right);
    const float dur = GhostImages::WalkSeconds(speed);
    // The walk starts 0.3 seconds from now, so until then posAt is called with a negative time.
    const double t0 = Now() + 0.3;
    const auto posAt = [targetServer, dirS, speed](float t) {
        return GhostImages::WalkAt(targetServer, dirS, speed, t);
    };
    // These functions stay on the view after this coroutine has ended, so they capture values and
    // no references to locals.
    av->ServerPos = [posAt, t0] { return posAt(float(Engine::Current().RealTime() - t0)); };
    // Facing is worked out once from the positions at 0 and 1 second, as the walk is straight.
    // FollowPass does not set Yaw and relies on this one.
    const float facing = ZqCoords::FacingVantor(posAt(0), posAt(1));
    av->Yaw = [facing] { return facing; };
    av->Moving = [] { return true; };
    av->Running = [] { return true; };
    av->PlaceNow();

    // 9. Measured at the end of every frame while it walks.
    const int rate = engine.TargetFrameRate;
    // The frame target is held at 60 during the measured walk, which is also what makes 15 trail
    // frames about a quarter of a second. The old value returns once the capture has stopped.
    engine.TargetFrameRate = 60;
    st->Av = av;
    st->Cam = cam;
    st->Name = name;
    // The flag must be up before the capture starts, because the capture ends as soon as it reads
    // false.
    _ghostRun = true;
    _ghostCapture = GhostCapture(st);
    // The planted fault "trail" leaves a copy of the avatar's model a quarter of a second behind it, as a picture
    // that keeps earlier frames would; the trail check must fail on it.
    NodeHandle trail;
    std::deque<std::pair<Vec3, Quat>> trailed;
    // Without the plant option the returned optional is empty and does not equal "trail", so no
    // copy is made.
    if (EnvShared::Arg(ZqEnvBench::PlantOption) == std::optional<std::string>("trail") && av->Model())
        trail = av->Model()->Clone(world.WorldRoot);
    while (Now() - t0 < dur) {
        place();
        if (trail && av->Model()) {
            trailed.emplace_back(av->Model()->Position(), av->Model()->Rotation());
            // Keeps the newest 15 poses and shows the oldest of them. Until the queue is full that
            // is the first pose, so the copy stands still at the start and then follows.
            if (trailed.size() > TrailFrames) trailed.pop_front();
            trail->SetPosition(trailed.front().first);
            trail->SetRotation(trailed.front().second);
        }
        co_await NextFrame();
    }
    if (trail) trail->Destroy();

    // 10. The walk is over.
    _ghostRun = false;
    // The capture may be waiting for the end of a frame when the flag falls. These two frames let
    // it wake and leave before the state it fills is read below.
    co_await NextFrame();
    co_await NextFrame();
    engine.TargetFrameRate = rate;
    av->Moving = [] { return false; };
    av->Running = [] { return false; };

    // 11 and 12.
    log.insert(0, GhostImages::FramesText(*st));
    SaveGhostStrip(*st);

    // 13. The same walk under the following camera.
    const FollowResult follow = co_await FollowPass(name, av, posAt, dur, GhostImages::FlatUnit(right));
    log.insert(0, GhostImages::FollowText(follow.Mean, follow.Max, follow.Text));
    // Kept outside the result because Case needs it for the verdict; it holds the value of the
    // latest finished pass.
    _lastJudder = follow.Mean;
    co_return GhostResult{st->MeanTrail(), std::move(log)};
}

// Takes shared ownership of the state, so the data stays valid whichever of the two coroutines
// ends first.
Task<> GhostProbes::GhostCapture(std::shared_ptr<GhostState> st) {
    while (_ghostRun) {
        co_await EndOfFrame();
        // Tested again after the wait: the flag may have dropped meanwhile, and that frame no
        // longer belongs to the walk.
        if (!_ghostRun) co_return;
        const float dt = ZqEnvBench::FrameSeconds();
        const Image frame = Engine::Current().GetGraphics().CaptureScreen();
        ZqWorldView* world = _app.World();
        ProbeStats::Rect r;
        float sy = 0;
        // The background can be compared pixel by pixel only at the same size. After a resize, or
        // without world, avatar or camera, the frame is still handed over, but with an empty
        // rectangle and height 0.
        if (world && st->Av && st->Cam && frame.Width == st->W && frame.Height == st->H) {
            r = ProbeModels::AvatarRect(*world, frame.Width, frame.Height, 6);
            sy = st->Cam->WorldToScreen(st->Av->GetNode().Position()).y;
        }
        st->Capture(dt, frame, r, sy);
    }
}

void GhostProbes::SaveGhostStrip(const GhostState& st) const {
    const std::string folder = EnvShared::Arg("-zqBenchShots").value_or("");
    // Pictures are optional: without a folder, or with no strip collected, nothing is written and
    // the verdict is unaffected.
    if (folder.empty() || st.Strip.empty()) return;
    EnvShared::WritePng(Path(folder) / ("ghost_" + st.Name + ".png"), GhostImages::GhostStrip(st.Strip, st.StripDiff));
}

Task<GhostProbes::FollowResult> GhostProbes::FollowPass(std::string name, Handle<CharacterView> av,
                                                        std::function<Vec3(float)> posAt, float dur, Vec3 dirU) {
    Engine& engine = Engine::Current();
    ZqWorldView& world = World();
    const Handle<ThirdPersonCamera> rig = world.CamRig();
    // Checked before anything is changed, so this failure leaves the rig, the display settings and
    // the avatar as they were.
    if (!rig || !av) throw std::runtime_error("the follow pass needs the orbit camera and an avatar");

    // 1. The orbit camera follows the avatar from behind its walk.
    rig->Target = NodeHandle(&av->GetNode());
    // Player input must not turn the camera during the measurement; it is enabled again below.
    rig->ReadInput = false;
    // Converts the direction to degrees and subtracts 90: a walk along +X gives atan2(1, 0) = 90
    // and so yaw 0, one along +Z gives -90.
    rig->SetYaw(std::atan2(dirU.x, dirU.z) * 57.29578f - 90);
    rig->SetPitch(12);
    rig->SetDistance(5);
    rig->SetEnabled(true);

    // 2. Paced by the display.
    const bool vSync = engine.GetWindow().VSync();
    const int rate = engine.TargetFrameRate;
    engine.GetWindow().SetVSync(true);
    engine.TargetFrameRate = -1;

    // 3. The walk again.
    const double t0 = Now() + 0.5;
    av->ServerPos = [posAt, t0] { return posAt(float(Engine::Current().RealTime() - t0)); };
    av->Moving = [] { return true; };
    av->Running = [] { return true; };

    // 4. The capture.
    auto xs = std::make_shared<std::vector<Vec2>>();
    auto crops = std::make_shared<std::vector<Image>>();
    auto size = std::make_shared<Vec2i>(0, 0);
    // Whether this optional holds a string is itself the switch: FollowCapture writes its
    // per-frame lines only if it does.
    _followLog.reset();
    if (EnvShared::Given("-zqGhostFrames")) _followLog.emplace();
    _followRun = true;
    _followCapture = FollowCapture(av, xs, crops, [size](int w) { size->x = w; }, [size](int h) { size->y = h; });

    // 5.
    while (Now() - t0 < dur)
        co_await NextFrame();
    _followRun = false;
    co_await NextFrame();
    co_await NextFrame();

    // 6. Everything as it was.
    rig->SetEnabled(false);
    rig->ReadInput = true;
    engine.GetWindow().SetVSync(vSync);
    engine.TargetFrameRate = rate;
    av->Moving = [] { return false; };
    av->Running = [] { return false; };

    // 7 to 10.
    const GhostImages::Judder judder = GhostImages::JudderOf(*xs);
    const std::string folder = EnvShared::Arg("-zqBenchShots").value_or("");
    // A width above 0 shows that at least one screen shot was taken.
    if (!folder.empty() && !crops->empty() && size->x > 0)
        EnvShared::WritePng(Path(folder) / ("follow_" + name + ".png"), GhostImages::FollowStrip(*crops));
    std::string text = Format(" over {0} frames", judder.Steps);
    // The per-frame text is cut to 4000 characters, which bounds the log line of a case.
    if (_followLog) text += _followLog->substr(0, 4000);
    _followLog.reset();
    co_return FollowResult{judder.Mean, judder.Max, std::move(text)};
}

Task<> GhostProbes::FollowCapture(Handle<CharacterView> av, std::shared_ptr<std::vector<Vec2>> xs,
                                  std::shared_ptr<std::vector<Image>> strip, std::function<void(int)> setW,
                                  std::function<void(int)> setH) {
    // Looked up once for the whole walk. Without a camera the loop takes no samples, and the
    // judder is computed from an empty list.
    const Handle<Camera> cam = _app.World() ? _app.World()->MainCamera() : Handle<Camera>();
    while (_followRun) {
        co_await EndOfFrame();
        if (!_followRun) co_return;
        // Skipping is harmless to the frame loop, since the next round waits for the end of a
        // frame again.
        if (!cam || !av) continue;
        // Tracks a point one unit above the avatar's node rather than its feet.
        const Vec3 p = cam->WorldToScreen(av->GetNode().Position() + Vec3(0, 1, 0));
        xs->push_back({p.x, p.y});
        Engine& engine = Engine::Current();
        if (_followLog)
            *_followLog += Format("\n    f{0} dt {1:0.0} ms x {2:0.000}", engine.Time().Frame,
                                  ZqEnvBench::FrameSeconds() * 1000, av->GetNode().Position().x);
        // Crops begin with the 41st sample, after the start of the walk, and stop at MaxCrops
        // because each one needs a full screen shot.
        if (strip->size() < GhostImages::MaxCrops && xs->size() > 40) {
            const Image shot = engine.GetGraphics().CaptureScreen();
            setW(shot.Width);
            setH(shot.Height);
            // Casting a float beyond the range of int is undefined, and a projected point can lie
            // very far off the screen, so it is limited first.
            const float px = std::clamp(p.x, -1e6f, 1e6f), py = std::clamp(p.y, -1e6f, 1e6f);
            const Vec2i at = GhostImages::CropCorner(int(px) - 150, int(py) - 180, GhostImages::FollowCropW,
                                                     GhostImages::FollowCropH, shot.Width, shot.Height);
            strip->push_back(GhostImages::Crop(shot, at.x, at.y, GhostImages::FollowCropW, GhostImages::FollowCropH));
            if (_followLog) *_followLog += Format(" img {0:X}", GhostImages::ScreenHash(shot));
        }
    }
}

// The log and both counters are references used across waits, so the caller has to keep them alive
// until this task is done, as Run does by awaiting it.
Task<> GhostProbes::Cases(BenchSpot spot, Vec3 target, BenchLog& log, int& cases, int& failing) {
    std::vector<int> races = spot.races;
    if (races.empty()) races.assign(std::begin(DefaultRaces), std::end(DefaultRaces));
    std::vector<std::string> times = spot.times;
    if (times.empty()) times = {"Noon"};
    ZqWorldView& world = World();
    // Without models a spot yields races x times x 2 looks: the defaults give 3 x 1 x 2 = 6 cases.
    // With models it yields models x times, with race 0 and the default look.
    if (spot.models.empty()) {
        for (const int race : races) {
            for (const std::string& time : times) {
                for (const bool modern : {false, true}) {
                    const std::string name = CaseName(spot.name, race, time, modern ? "modern" : "default");
                    // The mode has to be applied before the probe refresh, otherwise the
                    // reflections would be requested for the previous case's light.
                    ZqEnvironment::ApplyModeString(CaseMode(time, modern));
                    world.Map.Environment().EnvRefreshProbe();
                    // The spot's distance is in tenths of a scene unit: 50 becomes 5.
                    co_await Case(name, target, race, spot.pitch, spot.dist * 0.1f, std::nullopt, log, cases, failing);
                }
            }
        }
        co_return;
    }
    for (const std::string& model : spot.models) {
        for (const std::string& time : times) {
            const std::string name = Format("{0}_{1}_{2}", spot.name, ProbeStats::ModelName(model), ToLower(time));
            ZqEnvironment::ApplyModeString(CaseMode(time, false));
            world.Map.Environment().EnvRefreshProbe();
            co_await Case(name, target, 0, spot.pitch, spot.dist * 0.1f, model, log, cases, failing);
        }
    }
}

Task<> GhostProbes::Case(std::string name, Vec3 target, int race, float pitch, float distM,
                         std::optional<std::string> model, BenchLog& log, int& cases, int& failing) {
    const GhostResult r = co_await GhostPass(name, target, race, pitch, distM, std::move(model));
    cases += 1;
    // Reads _lastJudder right after GhostPass has set it; another pass in between would mix two
    // cases in one verdict.
    const bool pass = GhostImages::Passes(r.MeanTrail, _lastJudder);
    if (!pass) failing += 1;
    log.Add("GHOST " + name + " | " + (pass ? "PASS" : "FAIL") + r.Log);
    // Flushed per case, so finished results do not wait for the rest of the run.
    log.Flush();
    Console::Info("[zq] ghost {0} | {1} | trail {2} judder {3:0.00}", name, pass ? "PASS" : "FAIL", r.MeanTrail,
                  _lastJudder);
}

Task<> GhostProbes::Run(BenchSpec spec, BenchLog& log) {
    const std::optional<std::string> only = EnvShared::Arg("-zqOnly");
    int cases = 0, failing = 0;
    bool skipped = false;
    for (const BenchSpot& spot : spec.shots) {
        if (!spot.pass || !GlintImages::OnlyLets(only, spot.name)) continue;
        const std::optional<Vec3> target = co_await _bench.SpotOnFloor(spot, log);
        if (!target) {
            // A spot without a floor point does not stop the others, but it is remembered and
            // makes the bench fail at the end.
            skipped = true;
            continue;
        }
        co_await Cases(spot, *target, log, cases, failing);
    }
    log.Add(Format("# ghosts: {0} cases, {1} failing cases", cases, failing));
    log.Flush();
    // A run that measured nothing has shown nothing.
    if (failing > 0 || skipped || cases == 0) _app.Bench.SmokeFailed = true;
}

}  // namespace zq
