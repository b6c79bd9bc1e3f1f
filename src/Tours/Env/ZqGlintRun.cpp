/*
 * Walks the bench file's spots and watches a posed character at each one, capturing frame by frame
 * and searching the crops for hits afterwards. The constructor hands `RunGlints` to the bench;
 * from there a spot goes to the ghost probes, to `ModelCases` or to `AvatarCases`. These two
 * prepare the character, let it settle and call `GlintWatch`, which waits out the time while a
 * second coroutine, `GlintFrames`, fills a shared `GlintCap` and a queue of crops. Counts and case
 * lines gather in members that `RunGlints` clears at its start and sums up at its end, so runs
 * must not overlap.
 */
#include "Tours/Env/ZqGlintRun.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "App/Core/ZqGameApp.h"
#include "Base/Console.h"
#include "Base/Format.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/GameClock.h"
#include "Game/World/WorldModel.h"
#include "Tours/Env/EnvShared.h"
#include "Tours/Env/GhostProbes.h"
#include "Tours/Env/ProbeModels.h"
#include "Tours/Env/ZqEnvBench.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

constexpr double SettleLimit = 20;
// A radius in screen pixels around the asked point: a particle 18 across and 24 up is exactly 30
// away and still counts.
constexpr float ParticleReach = 30;
constexpr size_t ParticlesRead = 512;

const PropertyId& IdDbgOff() {
    static const PropertyId id("_ZqDbgOff");
    return id;
}
const PropertyId& IdDbgOff2() {
    static const PropertyId id("_ZqDbgOff2");
    return id;
}
const PropertyId& IdDbgNaN() {
    static const PropertyId id("_ZqDbgNaN");
    return id;
}

std::string Vector3(Vec3 v) {
    return Format("({0:F3}, {1:F3}, {2:F3})", v.x, v.y, v.z);
}

std::string SharedShader(const Renderer& renderer) {
    if (renderer.Materials.empty() || !renderer.Materials.front()) return "-";
    return renderer.Materials.front()->GetShader().Name();
}

// Weapon parts are told by node name alone, a capital W and a digit: "W1" matches, "Weapon" does
// not. The length test comes first, so that a one-letter name is not read past its end.
bool IsWeaponPart(const Node& node) {
    return node.Name.size() >= 2 && node.Name[0] == 'W' && node.Name[1] >= '0' && node.Name[1] <= '9';
}

}  // namespace

// The entry put into the bench's list captures `this`, so it must be taken out before this object
// goes. The bench must outlive the run, because the destructor reaches back into that list.
ZqGlintRun::ZqGlintRun(ZqEnvBench& bench, ZqGameApp& app, GhostProbes& ghosts)
    : _bench(bench), _app(app), _ghosts(ghosts) {
    _bench.Replacing.push_back(
        {std::string(Option), [this](const BenchSpec& spec, BenchLog& log) { return RunGlints(spec, log); }});
}

ZqGlintRun::~ZqGlintRun() {
    // The avatar may be dressed by the armour, which goes with the run.
    if (ZqWorldView* world = _app.World(); world && _armour) world->DropAvatar();
    std::erase_if(_bench.Replacing, [](const ZqEnvBench::Replacements& r) { return r.Option == Option; });
}

ZqWorldView& ZqGlintRun::World() const {
    ZqWorldView* world = _app.World();
    if (!world) throw std::runtime_error("there is no world view");
    return *world;
}

double ZqGlintRun::Now() {
    return Engine::Exists() ? Engine::Current().RealTime() : 0;
}

// Both vectors are written on each call, so choosing one term replaces the choice made before. The
// setting is global and outlasts a watch: a caller that is done with it must pass -1.
void ZqGlintRun::SetDbgOff(int32_t term) {
    const std::array<Vec4, 2> off = GlintImages::DbgOff(term);
    PropertyBlock& globals = Engine::Current().GetGraphics().Globals;
    globals.SetVector(IdDbgOff(), off[0]);
    globals.SetVector(IdDbgOff2(), off[1]);
}

// The capture.

Task<> ZqGlintRun::GlintFrames(std::shared_ptr<GlintCap> cap, std::shared_ptr<std::deque<Image>> queue) {
    if (!cap->Run) co_return;
    // The camera is placed before the wait for the end of the frame, so the first picture already
    // shows the wanted pose.
    if (cap->Place) cap->Place();
    co_await EndOfFrame();
    while (cap->Run) {
        ZqWorldView& world = World();
        GlintImages::Records& records = cap->Records;
        // Records are added for each captured frame, even when no crop is kept, so these lists can
        // be longer than the queue.
        records.Times.push_back(float(Now()));
        records.Probe.push_back(world.Map.Environment().ProbeRenders);
        records.State.push_back(RenderState());
        records.Weapon.push_back(WeaponScreenRect());

        const Image shot = Engine::Current().GetGraphics().CaptureScreen();
        ProbeStats::Rect& rect = cap->Rect;
        // The crop rectangle is taken from the avatar once and then kept, so the crops of one
        // watch have the same size and place and can be compared. While its width is 0, it is
        // asked for again in the next frame.
        if (rect.W == 0) rect = ProbeModels::AvatarRect(world, shot.Width, shot.Height, 40);
        // Only a rectangle wholly inside the picture is cropped. The queue stops at `MaxCrops`: at
        // 60 frames a second, 6 seconds give about 360 crops, while of the 600 frames of 10
        // seconds only the first 400 are kept.
        if (rect.W > 4 && rect.H > 4 && rect.X >= 0 && rect.Y >= 0 && rect.X + rect.W <= shot.Width &&
            rect.Y + rect.H <= shot.Height && queue->size() < MaxCrops)
            queue->push_back(shot.Cropped(rect.X, rect.Y, rect.W, rect.H));
        if (!cap->Run) co_return;
        if (cap->Place) cap->Place();
        co_await EndOfFrame();
    }
}

// Puts what can change the picture into one text, so that frames can be compared. A part gives its
// node name, + when drawn or - when off, its shadow mode as a number, r or n for receiving
// shadows, and the last six letters of its shader: "W1+1rracter" is a drawn part with shadow mode
// 1 and a shader name ending in "racter". Parts that are off are listed too, so switching one off
// changes a sign and does not drop a token.
std::string ZqGlintRun::RenderState() const {
    ZqWorldView& world = World();
    Graphics& graphics = Engine::Current().GetGraphics();
    std::string state;
    if (const Handle<Light> sun = world.Sun())
        state += Format("sun {0:0.000}/{1:0.000}/{2} ", sun->Intensity, sun->ShadowStrength,
                        Vector3(sun->GetNode().Forward()));
    const Color sky = graphics.Lighting.Ambient.Sky;
    state += Format("amb RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3}) shDist {4:0.0} ssao {5} night {6:0.00} ", sky.R, sky.G,
                    sky.B, sky.A, graphics.Settings.ShadowDistance, graphics.Globals.GetFloat("_ZqSsao"),
                    graphics.Globals.GetFloat("_ZqNight"));
    if (const Handle<CharacterView> avatar = world.Avatar()) {
        for (const Handle<Renderer>& renderer : avatar->GetNode().GetAllInChildren<Renderer>(Search::All)) {
            const Node& node = renderer->GetNode();
            const std::string shader = SharedShader(*renderer);
            state += node.Name;
            state += renderer->IsEnabled() && node.IsActiveInHierarchy() ? "+" : "-";
            state += std::to_string(int(renderer->Shadows));
            state += renderer->ReceivesShadows ? "r" : "n";
            state += shader.size() > 6 ? shader.substr(shader.size() - 6) : shader;
            state += ' ';
        }
    }
    return state;
}

GlintImages::FRect ZqGlintRun::WeaponScreenRect() const {
    ZqWorldView& world = World();
    const Handle<CharacterView> avatar = world.Avatar();
    const Handle<Camera> camera = world.MainCamera();
    if (!avatar || !camera) return {};
    // The limits start inside out, so the first usable corner sets all four. Corners at (100, 200)
    // and (160, 260) end as x 100, y 200, width 60 and height 60.
    float x0 = std::numeric_limits<float>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    bool any = false;
    for (const Handle<Renderer>& renderer : avatar->GetNode().GetAllInChildren<Renderer>(Search::Active)) {
        if (!renderer->IsEnabled() || !IsWeaponPart(renderer->GetNode())) continue;
        for (const Vec3& corner : renderer->WorldBounds().Corners()) {
            const Vec3 at = camera->WorldToScreen(corner);
            // A corner behind the camera has no meaningful screen position and would stretch the
            // rectangle, so it is left out. The negated test also drops a depth that is not a
            // number.
            if (!(at.z > 0)) continue;
            any = true;
            x0 = std::min(x0, at.x), x1 = std::max(x1, at.x), y0 = std::min(y0, at.y), y1 = std::max(y1, at.y);
        }
    }
    if (!any) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Names what could have drawn a screen point: the nearest avatar part on its ray, then the
// particle systems with particles close by. Parts are hit by their bounding boxes, not their
// triangles, so the name is a candidate and no proof.
std::string ZqGlintRun::AvatarPartAt(float x, float y) const {
    ZqWorldView& world = World();
    const Handle<Camera> camera = world.MainCamera();
    if (!camera) return {};
    std::string text;
    if (const Handle<CharacterView> avatar = world.Avatar()) {
        const Ray ray = camera->ScreenToRay(Vec2(x, y));
        const Renderer* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (const Handle<Renderer>& renderer : avatar->GetNode().GetAllInChildren<Renderer>(Search::Active)) {
            // Particle systems are renderers too. They are left to the loop below, which counts
            // single particles, as a wide particle box could otherwise win over the part behind
            // it.
            if (!renderer->IsEnabled() || dynamic_cast<const ParticleSystem*>(renderer.Get())) continue;
            const std::optional<float> hit = renderer->WorldBounds().Raycast(ray);
            if (hit && *hit >= 0 && *hit < best) best = *hit, nearest = renderer.Get();
        }
        if (nearest) text += Format(" | {0} [{1}]", nearest->GetNode().Name, SharedShader(*nearest));
    }
    for (const Handle<ParticleSystem>& system : world.WorldRoot->GetScene().FindAll<ParticleSystem>()) {
        const std::span<const Particle> particles = std::as_const(*system).Particles();
        int count = 0;
        for (size_t k = 0; k < std::min(particles.size(), ParticlesRead); ++k) {
            // The simulation keeps its particles in world space.
            const Vec3 at = camera->WorldToScreen(particles[k].Position);
            if (at.z > 0 && std::hypot(at.x - x, at.y - y) <= ParticleReach) ++count;
        }
        if (count > 0) text += Format(" | particles '{0}' x{1}", system->GetNode().Name, count);
    }
    return text;
}

// The watch.

Task<std::pair<int32_t, std::string>> ZqGlintRun::GlintWatch(std::string name, float seconds,
                                                             std::function<void()> place, bool save, bool strip) {
    Engine& engine = Engine::Current();
    const int rate = engine.TargetFrameRate;
    engine.TargetFrameRate = 60;
    const std::string folder = EnvShared::Arg("-zqBenchShots").value_or("");
    auto cap = std::make_shared<GlintCap>();
    cap->Place = std::move(place);
    auto queue = std::make_shared<std::deque<Image>>();
    Task<> capture = GlintFrames(cap, queue);

    const double end = Now() + seconds;
    while (Now() < end)
        co_await NextFrame();
    cap->Run = false;
    // One more frame lets the capture, which waits at the end of a frame, see the flag and finish
    // before its records are read.
    co_await NextFrame();

    GlintImages::Scene scene;
    // The light's forward points away from the sun, so its negated y gives the height: 1 straight
    // overhead, 0 at the horizon, negative below it.
    if (const Handle<Light> sun = World().Sun()) scene.SunHeight = -sun->GetNode().Forward().y;
    scene.PartAt = [this](double x, double y) { return AvatarPartAt(float(x), float(y)); };
    // Without `save` or a folder the analysis gets no writer. The repeated term watches use this,
    // as they run under the same case name as the first watch.
    if (save && !folder.empty())
        scene.Save = [&folder](const std::string& file, const Image& image) {
            EnvShared::WritePng(Path(folder) / file, image);
        };
    GlintImages::Analysis analysis(name, cap->Rect, cap->Records, strip, std::move(scene));
    // The crops are analysed in capture order and only after the watch, so this work does not
    // disturb the timing of the watched frames.
    for (const Image& crop : *queue)
        analysis.Add(crop);
    cap->Run = false;
    engine.TargetFrameRate = rate;
    if (!capture.IsDone()) capture.Cancel();

    if (strip && !analysis.Strip.empty() && !folder.empty()) {
        std::vector<const Image*> crops;
        for (const Image& crop : analysis.Strip)
            crops.push_back(&crop);
        EnvShared::WritePng(Path(folder) / ("strip_" + name + ".png"), GlintImages::SideBySide(crops));
    }
    co_return std::pair{analysis.Hits, GlintImages::Summary(cap->Records, analysis.FastWeapon) + analysis.Log};
}

// The run.

void ZqGlintRun::Line(BenchLog& log, std::string line, bool isCase) {
    Console::Info("[zq] {0}", line);
    if (isCase) _caseLines.push_back(line);
    log.Add(std::move(line));
    // Written out after each line, so finished cases are on record even if a later one ends the
    // run with an error.
    log.Flush();
}

void ZqGlintRun::Environment(const std::string& mode) {
    ZqEnvironment::ApplyModeString(mode);
    World().Map.Environment().EnvRefreshProbe();
}

// The avatar's functions share ownership of the flag, so they follow later changes without being
// set again and stay valid if the avatar outlives this run. Without an avatar only the flag
// changes.
void ZqGlintRun::Moving(bool moving) {
    *_moving = moving;
    if (const Handle<CharacterView> avatar = World().Avatar()) {
        avatar->Moving = [flag = _moving] { return *flag; };
        avatar->Running = [flag = _moving] { return *flag; };
        // It runs in place: with the player's speed and no ground covered, the loop would stand still.
        avatar->MoveSpeed = nullptr;
    }
}

// Waits until `until` in any case; from then on the first frame with a ready avatar ends it. An
// avatar that does not get ready is no error: the wait gives up after `SettleLimit` and the caller
// goes on with its watch.
Task<> ZqGlintRun::Settle(double until, const std::function<void()>& place, bool needModel) {
    while (Now() < until + SettleLimit) {
        const Handle<CharacterView> avatar = World().Avatar();
        const bool ready = avatar && (!needModel || avatar->HasModel()) && !ProbeModels::PbrPending(*avatar);
        if (Now() >= until && ready) co_return;
        if (place) place();
        co_await NextFrame();
    }
}

Task<> ZqGlintRun::RunGlints(const BenchSpec& spec, BenchLog& log) {
    _cases = 0, _total = 0;
    _caseLines.clear();
    _ghostFailing = 0;
    const std::optional<std::string> seconds = EnvShared::Arg("-zqGlintSeconds");
    const float secsDefault = seconds ? float(EnvShared::Seconds(*seconds, "-zqGlintSeconds")) : 6.0f;
    const bool terms = EnvShared::Given("-zqGlintTerms");
    Engine::Current().GetGraphics().Globals.SetFloat(IdDbgNaN(), EnvShared::Given("-zqGlintNaN") ? 1.0f : 0.0f);
    const std::optional<std::string> only = EnvShared::Arg("-zqOnly");

    for (const BenchSpot& spot : spec.shots) {
        if (!GlintImages::OnlyLets(only, spot.name)) continue;
        // The map failure and the missing floor are told by their lines; a map that does not load fails the run.
        const std::optional<Vec3> floor = co_await _bench.SpotOnFloor(spot, log);
        if (!floor) continue;
        const Vec3 target = *floor;
        ZqWorldView& world = World();
        if (world.CamRig()) world.CamRig()->SetEnabled(false);
        // `target` is a server point, `focus` an engine point raised by a tenth of the spot's
        // height: 13 in the bench file lifts it by 1.3.
        const Vec3 focus = ZqCoords::ToVantor(target) + Vec3(0, spot.height * 0.1f, 0);
        // The spot's own time wins over the option, and the option over the built-in 6: a spot
        // with 10 is watched for 10 seconds even when the option says 3.
        const float secs = spot.seconds > 0 ? spot.seconds : secsDefault;
        if (spot.pass) {
            // A pass spot's cases are the ghost and follow passes; each failing one counts as a hit.
            int cases = 0, failing = 0;
            co_await _ghosts.Cases(spot, target, log, cases, failing);
            _cases += cases;
            _total += failing;
            _ghostFailing += failing;
        } else if (!spot.models.empty()) {
            co_await ModelCases(spot, target, secs, log);
        } else {
            co_await AvatarCases(spot, target, focus, secs, terms, log);
        }
    }

    log.Add(GlintImages::RunSummary(_cases, _total, _caseLines, _ghostFailing));
    log.Flush();
    if (_total >= 1) _app.Bench.SmokeFailed = true;
}

Task<> ZqGlintRun::AvatarCases(const BenchSpot& spot, Vec3 target, Vec3 focus, float secs, bool terms, BenchLog& log) {
    const bool save = !EnvShared::Arg("-zqBenchShots").value_or("").empty();
    int32_t race = -1, outfit = -1;
    std::string time;
    for (const GlintImages::AvatarCase& c : GlintImages::AvatarCases(spot)) {
        // A new avatar is made only when race or outfit changes; cases that differ just in view,
        // time or movement reuse it. Clearing `time` makes the environment be applied again after
        // the change.
        if (c.Race != race || c.Outfit != outfit) {
            race = c.Race, outfit = c.Outfit, time.clear();
            CombatModel* combat = nullptr;
            if (outfit == 1) {
                // The armour: worn-part codes 16 on the first four parts and 3 on the seventh. The last one goes
                // before what it was made on.
                _armour.reset();
                _worldModel.reset();
                _clock = std::make_unique<GameClock>();
                _worldModel = std::make_unique<WorldModel>(*_clock);
                _armour = std::make_unique<CombatModel>(*_worldModel, *_clock, [] { return int64_t(0); });
                for (size_t part = 0; part < 4; ++part)
                    _armour->SelfEquip[part] = 16;
                _armour->SelfEquip[6] = 3;
                combat = _armour.get();
            }
            // The avatar gets a plain pointer to the armour, which stays owned by this run and has
            // to live as long as the avatar is dressed by it.
            _bench.SpawnTestAvatar(target, race, combat);
        }
        if (c.Time != time) {
            time = c.Time;
            Environment("Improved:Defaults:Winter:Modern:" + time);
        }
        Moving(c.Anim == 1);
        const Quat rotation = Euler(spot.pitch, spot.yaw + GlintImages::ViewYaw[size_t(c.View)], 0);
        const float distance = GlintImages::CameraDistance(c.Outfit, spot.dist);
        std::function<void()> place = [this, rotation, distance, focus] {
            const Handle<Camera> camera = World().MainCamera();
            if (!camera) return;
            // Steps back from the focus against the view direction, so the focus stays in the
            // picture's centre. Unrotated, with the focus at (0, 1, 0) and distance 4, the camera
            // stands at (0, 1, -4).
            camera->GetNode().SetPosition(focus + rotation * Vec3(0, 0, -1) * distance);
            camera->GetNode().SetRotation(rotation);
        };
        co_await Settle(Now() + GlintImages::SettleSeconds(_cases), place, true);
        const auto [hits, watchLog] = co_await GlintWatch(c.Name, secs, place, save, spot.strip);
        _total += hits;
        ++_cases;

        std::string termText;
        // Only a case with hits is watched again, once for each of six shading terms with that
        // term off, to show which of them the hits depend on. With watches of 6 seconds this adds
        // 36, and the repeated hits do not enter `_total`.
        if (hits > 0 && terms) {
            std::array<int32_t, 6> without{};
            for (int32_t t = 0; t < 6; ++t) {
                SetDbgOff(t);
                without[size_t(t)] = (co_await GlintWatch(c.Name, secs, place, false, false)).first;
            }
            SetDbgOff(-1);
            termText = GlintImages::TermText(hits, without);
        }
        Line(log,
             Format("GLINTS {0} | {1} | hits {2}{3}{4}", c.Name, hits > 0 ? "FAIL" : "PASS", hits, termText, watchLog),
             true);
        Moving(false);
    }
}

Task<> ZqGlintRun::ModelCases(const BenchSpot& spot, Vec3 target, float secs, BenchLog& log) {
    static constexpr std::array<std::string_view, 2> Anims = {"idle", "move"};
    const bool save = !EnvShared::Arg("-zqBenchShots").value_or("").empty();
    for (const std::string& model : spot.models) {
        const std::string modelName = ProbeStats::ModelName(model);
        _bench.SpawnTestAvatar(target, 0);
        const Handle<CharacterView> avatar = World().Avatar();
        const NodeHandle built =
            avatar ? co_await ProbeModels::BuildModel(World(), model, NodeHandle(&avatar->GetNode())) : NodeHandle{};
        // The avatar is asked for again because it may have gone during the wait for the build. A
        // skipped model counts neither as a case nor as a hit.
        if (!built || !World().Avatar()) {
            Line(log, Format("GLINTS {0}_{1} | SKIP | model not found", spot.name, modelName), false);
            continue;
        }
        World().Avatar()->SetModel(built);
        for (const std::string& time : GlintImages::SpotTimes(spot)) {
            Environment("Improved:Defaults:Winter:Modern:" + time);
            for (int32_t view = 0; view < 3; ++view) {
                if (!GlintImages::Pick(spot.views, view)) continue;
                for (int32_t anim = 0; anim < 2; ++anim) {
                    if (!GlintImages::Pick(spot.anims, anim)) continue;
                    const bool moving = anim == 1;
                    Moving(moving);
                    // Nothing is placed yet: the camera's distance comes from bounds that are
                    // measured after this wait.
                    co_await Settle(Now() + 1.5, {}, false);
                    CharacterView& view3d = *World().Avatar();
                    const Bounds b = ProbeModels::ModelBounds(view3d);
                    const Vec3 ex = b.Extents;
                    // Frames the height, or 0.6 of the wider side when that is more, and at least
                    // 0.3. Extents of (2, 0.5, 1) give a height of 1 but a size of 2.4, from the
                    // width of 4.
                    const float size = std::max({2 * ex.y, 0.6f * std::max(2 * ex.x, 2 * ex.z), 0.3f});
                    const Handle<Camera> camera = World().MainCamera();
                    const float fov = (camera ? camera->FieldOfView : 60.0f) * std::numbers::pi_v<float> / 180;
                    // Lets `size` fill 0.7 of the picture's height, measured from the near side of
                    // the box, hence the added extent. Extents of (0.5, 1, 0.5) and 60 degrees
                    // give 0.5 + 1 / 0.577 / 0.7, about 2.97.
                    const float d = std::max(ex.x, ex.z) + size * 0.5f / std::tan(fov / 2) / 0.7f;
                    const Quat rotation = Euler(spot.pitch, spot.yaw + GlintImages::ViewYaw[size_t(view)], 0);
                    const Vec3 centre = b.Center;
                    // Shared, so that copies of `place` keep one attack clock. Starting at 0, it
                    // lets the first placing attack at once; a watch of 6 seconds sees five
                    // attacks.
                    auto nextAttack = std::make_shared<double>(0);
                    const bool hasRun = ProbeModels::HasMoveClip(view3d);
                    std::function<void()> place = [this, rotation, d, centre, moving, nextAttack, hasRun] {
                        ZqWorldView& world = World();
                        if (const Handle<Camera> cam = world.MainCamera()) {
                            cam->GetNode().SetPosition(centre + rotation * Vec3(0, 0, -1) * d);
                            cam->GetNode().SetRotation(rotation);
                        }
                        if (moving && Now() > *nextAttack) {
                            *nextAttack = Now() + 1.4;
                            // A model without a move clip has no run to show, so attacks bring the
                            // movement into its moving case.
                            if (!hasRun)
                                if (const Handle<CharacterView> a = world.Avatar()) a->Attack(0);
                        }
                    };
                    const std::string name = Format("{0}_{1}_{2}_{3}_{4}", spot.name, modelName, ToLower(time),
                                                    GlintImages::ViewNames[size_t(view)], Anims[size_t(anim)]);
                    const auto [hits, watchLog] = co_await GlintWatch(name, secs, place, save, spot.strip);
                    _total += hits;
                    ++_cases;
                    Line(log,
                         Format("GLINTS {0} | {1} | hits {2}{3}", name, hits > 0 ? "FAIL" : "PASS", hits, watchLog),
                         true);
                    Moving(false);
                }
            }
        }
    }
}

}  // namespace zq
