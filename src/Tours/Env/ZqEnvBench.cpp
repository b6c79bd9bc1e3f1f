/*
 * Drives an unattended benchmark of the game's rendering: a spec lists spots, and at each one the
 * map is loaded, a test avatar is set down, the camera placed and the frame times measured under
 * each graphics mode. The work is one long coroutine begun by the start hook, while the update
 * hook runs beside it every frame, updates the world view and turns the finished run into an exit
 * code. Both sides meet in shared state: the current spot and focus steer the camera, and the
 * hold's failure flag lets a check lower the exit code without stopping the run. Faults can be
 * planted in the picture on request. A run option registered as a replacement takes the place of
 * the spot loop.
 */
#include "Tours/Env/ZqEnvBench.h"

#include <cmath>
#include <numbers>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/TouchFeature.h"
#include "App/Play/OptionsLink.h"
#include "Base/Console.h"
#include "Base/Format.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqMover.h"
#include "Platform/Launch.h"
#include "Tours/Env/EnvImages.h"
#include "Tours/Env/GlintImages.h"
#include "Tours/Env/QaFloor.h"
#include "Tours/Env/QaPasses.h"
#include "Tours/Env/ZqVisualQa.h"
#include "UI/Touch/ZqTouchControls.h"
#include "View/Assets/ZqAstcImages.h"
#include "View/Assets/ZqTexCache.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Environment/ZqDayNight.h"
#include "View/Map/Graphics/GraphicsOptions.h"
#include "View/World/ZqWorldView.h"

namespace zq {

// The bench reaches the app only through the two hooks of its hold. Visual QA registers here as a
// replacement, so Run hands it the spec and the log instead of walking the spots itself.
ZqEnvBench::ZqEnvBench(ZqGameApp& app) : _app(app), _hold(app.Bench) {
    _hold.Start = [this] { Start(); };
    _hold.Update = [this] { return Update(); };
    Replacing.push_back({std::string(ZqVisualQa::Option), [this](const BenchSpec& spec, BenchLog& log) {
                             return ZqVisualQa::Run(_app, *this, spec, log);
                         }});
}

// The hooks capture this object, so they are cleared before anything else goes. The run is
// cancelled next, because its coroutine works on the members that are torn down after it.
ZqEnvBench::~ZqEnvBench() {
    _hold.Start = nullptr;
    _hold.Update = nullptr;
    if (_run) _run.Cancel();
    if (_double) _double->Destroy();
    if (_magenta) _magenta->Destroy();
    // The world view follows the test avatar's player, which goes with the bench.
    if (ZqWorldView* world = World(); world && _local) world->DropAvatar();
}

ZqWorldView* ZqEnvBench::World() const {
    return _app.World();
}

double ZqEnvBench::Now() const {
    return Engine::Exists() ? Engine::Current().RealTime() : 0;
}

// Without the option, or with an empty value, no run is made, and Update then returns false on
// every call.
void ZqEnvBench::Start() {
    const std::optional<std::string> spec = EnvShared::Arg(Option);
    if (!spec || spec->empty()) return;
    _plant = EnvShared::Arg(PlantOption).value_or("");
    _run = Run(*spec);
}

// Returns false while there is no run, and true from then on, also after the run has ended. The
// exit code is worked out once, guarded by _done: 0 for a good run, 1 when a check or a map load
// set SmokeFailed, and 3 when the run threw or was cancelled, which outranks 1.
bool ZqEnvBench::Update() {
    if (!_run) return false;
    if (_run.IsDone() && !_done) {
        _done = true;
        int code = _hold.SmokeFailed ? 1 : 0;
        if (!_run.Succeeded()) {
            std::string reason = "cancelled";
            try {
                // Result is called for the exception it throws on a failed run, whose text becomes
                // the reason. If it throws nothing, the reason stays "cancelled".
                _run.Result();
            } catch (const std::exception& error) {
                reason = error.what();
            } catch (...) {
                reason = "an unknown error";
            }
            Console::Error("[zq] env bench failed: {0}", reason);
            code = 3;
        }
        if (_app.App.Quit) {
            _app.App.Quit(code);
        } else if (Engine::Exists()) {
            Engine::Current().Quit(code);
        }
    }
    if (_touchPreview) PreviewTouch();
    if (Engine::Exists()) Engine::Current().GetGraphics().SceneHidden = false;
    // The order matters: the flashed sun gets its old intensity back before the world updates, and
    // faults are planted after the update, so that the update does not overwrite them before the
    // frame is drawn.
    Unplant();
    if (ZqWorldView* world = World()) world->Update();
    if (!_plant.empty()) Plant();
    return true;
}

void ZqEnvBench::HideUi() {
    if (!CanvasSystem::Exists()) return;
    // The touch layer belongs to the login, which start-up has made by now.
    _touchPreview = EnvShared::Given("-zqBenchUi") && _app.OfLogin();
    for (Canvas* canvas : CanvasSystem::Current().Canvases()) {
        // With the touch preview on, a canvas whose name begins with "ZqTouch" stays active and
        // the rest are switched off; without it, all are.
        const bool touch = _touchPreview && canvas->Name.starts_with("ZqTouch");
        if (!touch) canvas->Root().SetActive(false);
    }
}

void ZqEnvBench::PreviewTouch() {
    LoginFeatures* login = _app.OfLogin();
    if (!login) return;
    // The overlay is made and placed by its own tick, which the bench's frames do not otherwise run.
    _app.App.Frame.Run(TickRank::Touch, TickRank::Touch);
    if (ZqTouchControls* overlay = FeatureOf<TouchFeature>(*login).Overlay()) overlay->Preview = true;
}

// Called once a frame after the world's update. Fog and flash change values of the camera and sun,
// so they are applied again and again, while the double and the magenta sphere are nodes made once
// and kept. A name that matches no branch plants nothing.
void ZqEnvBench::Plant() {
    ZqWorldView* world = World();
    if (!world || !Engine::Exists()) return;
    Graphics& graphics = Engine::Current().GetGraphics();
    if (_plant == "fog" && world->MainCamera()) {
        // Nothing but the background lies within reach, and the background is the fog.
        world->MainCamera()->Far = world->MainCamera()->Near * 1.01f;
        world->MainCamera()->Background = graphics.Lighting.Fog.Tint;
    } else if (_plant == "flash" && world->Sun() && Engine::Current().Time().Frame % 6 == 3) {
        _flashedSun = world->Sun()->Intensity;
        world->Sun()->Intensity *= 40;
    } else if (_plant == "double" && world->Avatar() && !_double && _local) {
        _double = world->WorldRoot->CreateChild("Avatar double");
        const Handle<CharacterView> copy = _double->Add<CharacterView>();
        // Where the avatar stands now: the copy outlives a spot's player when the next spot replaces it.
        copy->ServerPos = [at = _local->Pos] { return at; };
        copy->Yaw = [] { return 0.0f; };
        _double->SetPosition(world->Avatar()->GetNode().Position());
    } else if (_plant == "magenta" && world->Avatar()) {
        // A part whose shader is missing draws flat magenta. It stands in world units at the avatar's chest, whatever
        // the avatar's own scale, and follows it as it runs.
        if (!_magenta) {
            _magenta = Engine::Current().GetScene().Create("Planted magenta");
            _magenta->SetLocalScale(Vec3(0.5f));
            const MaterialPtr flat = Material::Create(BuiltinShader::Unlit, "planted magenta");
            flat->SetColor("_BaseColor", Color(1, 0, 1, 1));
            _magenta->Add<MeshRenderer>(Primitives::Sphere(), flat);
        }
        _magenta->SetPosition(world->Avatar()->GetNode().Position() + Vec3(0, 1.3f, 0));
    }
}

// Resetting the stored value makes this a no-op on frames that follow no flash, so that it leaves
// the sun's own changes alone.
void ZqEnvBench::Unplant() {
    ZqWorldView* world = World();
    if (_flashedSun && world && world->Sun()) world->Sun()->Intensity = *_flashedSun;
    _flashedSun.reset();
}

// Puts the camera on a circle around the focus, looking at it: the rotated backward axis times a
// tenth of the spot's dist, so a dist of 120 stands 12 units away. The offset in degrees is added
// to the spot's yaw. Does nothing until Spot has set a spot.
void ZqEnvBench::Place(float yawOffset) {
    ZqWorldView* world = World();
    if (!world || !_spot || !world->MainCamera()) return;
    const Quat rotation = Euler(_spot->pitch, _spot->yaw + yawOffset, 0);
    Node& camera = world->MainCamera()->GetNode();
    camera.SetPosition(_focus + rotation * Vec3(0, 0, -1) * (_spot->dist * 0.1f));
    camera.SetRotation(rotation);
}

// Places the camera again on every frame of the wait, so that the view holds still while the world
// goes on updating.
Task<> ZqEnvBench::Settle(double seconds) {
    const double until = Now() + seconds;
    while (Now() < until) {
        Place(0);
        co_await NextFrame();
    }
}

// Looks for ground near the point's own height first, which keeps a spot on its own level where
// surfaces lie above each other, and only then from high above. On failure the point is left as it
// was.
bool ZqEnvBench::OnGround(Vec3& point) {
    float ground = 0;
    Vec3 normal{0};
    if (MapView::GroundNear(point, point.y, ground, normal, 400)) {
        point.y = ground;
        return true;
    }
    if (const std::optional<float> hit = MapView::GroundAt({point.x, 8000, point.z}, 0, 20000)) {
        point.y = *hit;
        return true;
    }
    return false;
}

// Replaces the avatar of the previous spot. The returned reference holds only until the next call,
// which destroys that player. Only the low byte of race is used, so 258 becomes 2.
LocalPlayer& ZqEnvBench::SpawnTestAvatar(Vec3 point, int race, CombatModel* combat) {
    ZqWorldView* world = World();
    if (!world) throw std::runtime_error("there is no world view");
    // The avatar sends nothing: a mover whose frames are all taken, on a clock that stands at 0.
    auto mover = std::make_unique<ZqMover>(0, [](Bytes) { return true; });
    auto local = std::make_unique<LocalPlayer>(*mover, [] { return int64_t(0); }, point, uint8_t(race & 0xFF));
    world->SpawnAvatar(*local, {}, combat);
    // The previous player goes only once the world view follows the new one.
    _local = std::move(local);
    _mover = std::move(mover);
    // From here on Place sets the camera, and an active rig could move it away again.
    if (world->CamRig()) world->CamRig()->SetEnabled(false);
    return *_local;
}

// LastFrame's total is in milliseconds, hence the division: 20 gives 0.02 s, or 50 frames a
// second.
float ZqEnvBench::FrameSeconds() {
    Engine& engine = Engine::Current();
    // A fixed step makes every frame last 1/60 s on the engine's clocks; the time that it really took is the one
    // that a frame rate is made of.
    return engine.FixedStep() ? float(engine.LastFrame().Total / 1000) : float(engine.Time().UnscaledDelta);
}

// The columns follow the "# spot | mode | ..." heading that Run writes, so the two must change
// together.
std::string ZqEnvBench::MeasureLine(std::string_view spot, std::string_view mode, std::vector<float> seconds) {
    const EnvImages::FrameFigures figures = EnvImages::Measure(std::move(seconds));
    return Format("{0} | {1} | {2:0.0} | {3:0.0} | {4:0.00} | {5}", spot, mode, figures.AvgFps, figures.LowFps,
                  figures.P95Ms, figures.Frames);
}

Task<> ZqEnvBench::Run(std::string specPath) {
    const BenchSpec spec = BenchSpec::ReadFile(specPath);
    const Path logPath =
        EnvShared::Arg("-zqBenchOut").value_or((Launch::Current().PersistentFolder() / "env_bench.log").string());
    const std::optional<std::string> folder = EnvShared::Arg("-zqBenchShots");
    const std::vector<std::string> modes =
        EnvShared::SplitAtCommas(EnvShared::Arg("-zqBenchModes").value_or(std::string(DefaultModes)));
    const double seconds = EnvShared::Seconds(EnvShared::Arg("-zqBenchSeconds").value_or("8"), "-zqBenchSeconds");
    // Cloned before any mode is applied, since the modes change the live options; both ways out at
    // the end of the run put this copy back.
    const EnvOptions saved = ZqEnvironment::Options().Clone();
    BenchLog log(logPath, [](std::string_view error) { Console::Warning("[zq] bench log: {0}", error); });

    HideUi();
    Engine& engine = Engine::Current();
    // Vsync would tie frame times to the display's refresh and hide what a frame costs. A pass
    // that sets its own frame rate returns to the target set here.
    engine.GetWindow().SetVSync(false);
    engine.TargetFrameRate = -1;

    const Vec2i screen = engine.GetWindow().Size();
    const DeviceInfo& device = engine.GetGraphics().Device();
    log.Add(Format("# env bench {0:yyyy-MM-dd HH:mm:ss}  {1}x{2}  {3} ({4})", DateTime::Now(), screen.x, screen.y,
                   device.Name, device.Api));
    log.Add("# graphics: " + ZqGraphics::Describe(_app.PlayerOptions.Gfx));
    log.Add("# spot | mode | avg fps | 1% low fps | p95 ms | frames");
    log.Flush();

    // The first replacement whose option is given runs alone: it writes the closing "# done"
    // itself and ends the run before the spot loop.
    for (const Replacements& replacing : Replacing) {
        if (!replacing.Run || !EnvShared::Given(replacing.Option)) continue;
        co_await replacing.Run(spec, log);
        log.Add("# done");
        log.Flush();
        ZqEnvironment::Set(saved, false);
        co_return;
    }

    const std::optional<std::string> only = EnvShared::Arg("-zqOnly");
    for (const BenchSpot& spot : spec.shots) {
        if (!GlintImages::OnlyLets(only, spot.name)) continue;
        co_await Spot(spot, log, modes, seconds, folder);
    }

    ZqEnvironment::Set(saved, false);
    ZqDayNight::TimeOverride.reset();
    log.Add(Format("# textures: ASTC uploads {0}, model images from ASTC {1} / from PNG {2}", ZqTexCache::AstcHits,
                   ZqAstcImages::Swapped, ZqAstcImages::Fallbacks));
    log.Add("# done");
    log.Flush();
}

// A spot with too few coordinates throws, which ends the whole run with exit code 3, unlike a map
// that fails to load.
Vec3 ZqEnvBench::SpotPoint(const BenchSpot& spot) {
    if (spot.pos.size() < 3) throw std::runtime_error(Format("spot {0}: pos needs x, y and z", spot.name));
    return {spot.pos[0], spot.pos[1], spot.pos[2]};
}

// A map that is already loaded is kept, so neighbouring spots on one map load it once. An index
// without a table entry counts as a failed load and is logged with an empty code. A load that
// outlasts the wait limit throws instead and ends the run.
Task<bool> ZqEnvBench::EnsureMap(const BenchSpot& spot, Vec3 focus, BenchLog& log, std::string lead) {
    ZqWorldView* world = World();
    if (!world) throw std::runtime_error("there is no world view");
    if (world->Map.Entry && world->Map.Entry->index == spot.map) co_return true;
    const MapEntry* entry = ZqTables::Map(spot.map);
    world->ClearObjects();
    bool loaded = false;
    if (entry) {
        Task<bool> load = world->LoadMap(*entry, focus);
        co_await QaPasses::Finished(load, "the map " + entry->code);
        loaded = load.Result();
    }
    if (!loaded) {
        log.Add(Format("{0}{1} | map {2} failed", lead, spot.name, entry ? entry->code : std::string()));
        log.Flush();
        // The run goes on with the next spot, but a map that does not load is no success.
        _hold.SmokeFailed = true;
    }
    co_return loaded;
}

// The result of OnGround is not needed: where no ground is found, the spot keeps its listed
// height.
Task<std::optional<Vec3>> ZqEnvBench::LoadSpotMap(const BenchSpot& spot, BenchLog& log) {
    Vec3 target = SpotPoint(spot);
    if (!co_await EnsureMap(spot, target, log, "")) co_return std::nullopt;
    OnGround(target);
    co_return target;
}

// Stricter than LoadSpotMap: a spot without walkable floor is logged as SKIP and yields nothing,
// but does not touch the exit code.
Task<std::optional<Vec3>> ZqEnvBench::SpotOnFloor(const BenchSpot& spot, BenchLog& log) {
    Vec3 target = SpotPoint(spot);
    if (!co_await EnsureMap(spot, target, log, "")) co_return std::nullopt;
    if (!QaFloor::SnapToFloor(target)) {
        log.Add(Format("GLINTS {0} | SKIP | no walkable floor at {1}", spot.name, QaFloor::Fmt(target)));
        log.Flush();
        co_return std::nullopt;
    }
    co_return target;
}

Task<> ZqEnvBench::Spot(const BenchSpot& spot, BenchLog& log, const std::vector<std::string>& modes, double seconds,
                        const std::optional<std::string>& folder) {
    ZqWorldView* world = World();
    const std::optional<Vec3> floor = co_await LoadSpotMap(spot, log);
    if (!floor) co_return;
    const Vec3 target = *floor;

    LocalPlayer& local = SpawnTestAvatar(target, spot.race);
    // Points into the spec that Run holds for as long as its loop goes on; Place reads it on every
    // call.
    _spot = &spot;
    // The camera looks at a point above the ground by a tenth of the spot's height: 15 gives 1.5
    // units.
    _focus = ZqCoords::ToVantor(target) + Vec3(0, spot.height * 0.1f, 0);
    co_await Settle(6);

    if (EnvShared::Given("-zqBenchRenderers") && world->MainCamera()) {
        for (std::string& line : RendererReport(spot.name, *world->MainCamera()))
            log.Add(std::move(line));
    }
    if (EnvShared::Given("-zqBenchMove")) {
        // The move strip gets the whole list of modes and takes the place of the checks and the
        // measurement below.
        co_await MoveStrip(spot, target, local, modes, folder.value_or(""));
        co_return;
    }

    const bool smoke = EnvShared::Given("-zqSmoke");
    for (const std::string& mode : modes) {
        ZqEnvironment::ApplyModeString(mode);
        // The probe is refreshed after the mode is applied, and the wait after it keeps the change
        // out of the checks and the timing.
        world->Map.Environment().EnvRefreshProbe();
        co_await Settle(2.5);
        if (smoke) {
            log.Add(co_await SmokeCheck(spot.name, mode));
            log.Flush();
            // LastHas looks at the last line of the log, so this test must come before anything
            // else is added.
            if (log.LastHas("FAIL")) _hold.SmokeFailed = true;
        }
        if (EnvShared::Given("-zqFlicker")) {
            Place(0);
            log.Add(co_await FlickerCheck(spot.name, mode, spot.box));
            log.Flush();
            if (log.LastHas("FAIL")) _hold.SmokeFailed = true;
        }
        if (const std::optional<std::string> watch = EnvShared::Arg("-zqFlickerLong")) {
            Place(0);
            log.Add(co_await LongWatch(spot.name, mode, float(EnvShared::Seconds(*watch, "-zqFlickerLong")), spot.box));
            log.Flush();
            if (log.LastHas("| FAIL |")) _hold.SmokeFailed = true;
        }
        if (folder && !folder->empty() && !smoke) {
            Files::CreateFolders(*folder);
            const Path file =
                Path(*folder) / ("env_render_" + spot.name + "_" + EnvShared::ModeFileName(mode) + "_live.png");
            Engine::Current().GetGraphics().SaveScreenshot(EnvShared::ShotPath(file.string()));
            // These two frames follow the screenshot request and are not among the measured times,
            // which begin below.
            co_await NextFrame();
            co_await NextFrame();
        }

        std::vector<float> times;
        const double t0 = Now();
        while (Now() - t0 < seconds) {
            // One full sine swing over the measurement, up to 25 degrees to either side. With 8
            // seconds the offset is +25 at 2 s, 0 at 4 s and -25 at 6 s, so each mode is timed
            // over the same sweep.
            const double a = std::sin(2 * std::numbers::pi * (Now() - t0) / seconds);
            Place(float(25 * a));
            co_await NextFrame();
            // Read after the wait, so that the time is that of a frame begun since the camera was
            // placed.
            times.push_back(FrameSeconds());
        }
        const std::string line = MeasureLine(spot.name, mode, std::move(times));
        log.Add(line);
        log.Flush();
        Console::Info("[zq] env bench {0}", line);
    }
}

}  // namespace zq
