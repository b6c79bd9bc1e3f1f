/*
 * Looks for picture faults around a test avatar and a ring of crowd models, under a list of
 * environment modes. `RunVisualQA` reads the options and sends each chosen spot to `Spot`, which
 * finds a floor point and a walkable line, spawns the figures and then, for each mode, takes a
 * still phase before a running one. The passes add what they find to one list of issues shared by
 * all spots; `Ranking` turns it into the closing log lines, and a single issue is enough to fail
 * the bench.
 */
#include "Tours/Env/ZqVisualQa.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "App/Core/ZqGameApp.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqTables.h"
#include "Tours/Env/GlintImages.h"
#include "Tours/Env/ProbeModels.h"
#include "Tours/Env/ZqEnvBench.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// The avatar stands where its player is, facing as the player does.
void Stand(CharacterView& view, const LocalPlayer& local) {
    // Position and yaw are copied at this moment, so the functions hold no reference to the player
    // and do not follow it if it moves later.
    view.ServerPos = [at = local.Pos] { return at; };
    view.Yaw = [yaw = local.Yaw] { return yaw; };
    view.Moving = [] { return false; };
    view.Running = [] { return false; };
}

}  // namespace

ZqVisualQa::ZqVisualQa(ZqGameApp& app, ZqEnvBench& bench)
    : Passes([&app] { return app.World(); }), _app(app), _bench(bench), _hold(app.Bench) {}

ZqVisualQa::~ZqVisualQa() {
    // The last avatar stays with the bench: it must not run on anything of this run.
    if (ZqWorldView* world = _app.World(); world && world->Avatar() && _bench.Avatar())
        Stand(*world->Avatar(), *_bench.Avatar());
}

double ZqVisualQa::Now() {
    return Engine::Exists() ? Engine::Current().RealTime() : 0;
}

ZqWorldView& ZqVisualQa::World() const {
    ZqWorldView* world = _app.World();
    if (!world) throw std::runtime_error("there is no world view");
    return *world;
}

Task<> ZqVisualQa::Hold(double seconds, Place place) {
    const double until = Now() + seconds;
    while (Now() < until) {
        if (place) place();
        co_await NextFrame();
    }
}

void ZqVisualQa::PlaceStatic() {
    ZqWorldView* world = _app.World();
    if (!world || !_spot || !world->MainCamera() || !world->Avatar()) return;
    const Quat rotation = Euler(_spot->pitch, _spot->yaw, 0);
    // A tenth of the spot's distance, but at least 3, so the camera does not end up inside the
    // avatar: 60 gives 6, while 20 would give 2 and is raised to 3.
    const float d = std::max(3.0f, _spot->dist * 0.1f);
    Node& camera = world->MainCamera()->GetNode();
    camera.SetPosition(world->Avatar()->GetNode().Position() + Vec3(0, 1.3f, 0) + rotation * Vec3(0, 0, -1) * d);
    camera.SetRotation(rotation);
}

Task<std::vector<Handle<CharacterView>>> ZqVisualQa::SpawnCrowd(Vec3 centerServer) {
    ZqWorldView& world = World();
    if (!world.Avatar()) throw std::runtime_error("the crowd stands around an avatar, and there is none");
    // The crowd is put beside the avatar, under the same parent. As children of the avatar they
    // would be carried along when it runs.
    const NodeHandle parent = world.Avatar()->GetNode().Parent();
    std::vector<Handle<CharacterView>> crowd;
    for (const CrowdMember& member : Crowd) {
        const double angle = member.Degrees * std::numbers::pi / 180;
        const Vec3 at =
            centerServer + Vec3(float(std::cos(angle)) * CrowdRadius, 0, float(std::sin(angle)) * CrowdRadius);
        const NodeHandle node = parent->CreateChild("QA crowd " + std::string(member.Spec));
        const Handle<CharacterView> view = node->Add<CharacterView>();
        view->ServerPos = [at] { return at; };
        view->Yaw = [] { return 0.0f; };
        view->Moving = [] { return false; };
        view->Running = [] { return false; };
        // Called once the functions above are set, so the member stands at its own place on the
        // ring before the wait for its model begins.
        view->PlaceNow();
        Task<NodeHandle> build = ProbeModels::BuildModel(world, std::string(member.Spec), node);
        co_await QaPasses::Finished(build, "the crowd model " + std::string(member.Spec));
        // A member whose model cannot be built stays as a view without one.
        if (const NodeHandle model = build.Result(); model && view) view->SetModel(model);
        crowd.push_back(view);
    }
    co_return crowd;
}

Task<> ZqVisualQa::Run(ZqGameApp& app, ZqEnvBench& bench, BenchSpec spec, BenchLog& log) {
    // The object lives in this coroutine's frame and so outlasts each wait of the run. `spec` is
    // taken by value for the same reason, as `_spot` points into it; the log stays the caller's
    // and must outlive the run.
    ZqVisualQa qa(app, bench);
    co_await qa.RunVisualQA(spec, log);
}

Task<> ZqVisualQa::RunVisualQA(const BenchSpec& spec, BenchLog& log) {
    const std::optional<std::string> only = EnvShared::Arg("-zqOnly");
    const std::vector<std::string> modes =
        EnvShared::SplitAtCommas(EnvShared::Arg("-zqQaModes").value_or(std::string(DefaultModes)));
    // Shorter phases for quick runs; the defaults are the full ones.
    _crowdSettle = EnvShared::Seconds(EnvShared::Arg("-zqQaSettle").value_or("6"), "-zqQaSettle");
    Passes.FlySeconds = EnvShared::Seconds(EnvShared::Arg("-zqQaFly").value_or("8"), "-zqQaFly");
    std::vector<QaImages::QaIssue> issues;
    // The glint run uses the same global as a switch; here it is put to 0, so a value set earlier
    // does not colour these pictures.
    if (Engine::Exists()) Engine::Current().GetGraphics().Globals.SetFloat("_ZqDbgNaN", 0);

    for (const BenchSpot& spot : spec.shots) {
        if (GlintImages::OnlyLets(only, spot.name)) co_await Spot(spot, log, modes, issues);
    }

    for (std::string& line : Ranking(issues))
        log.Add(std::move(line));
    log.Flush();
    if (!issues.empty()) _hold.SmokeFailed = true;
}

Task<> ZqVisualQa::Spot(const BenchSpot& spot, BenchLog& log, const std::vector<std::string>& modes,
                        std::vector<QaImages::QaIssue>& issues) {
    ZqWorldView& world = World();
    // Tested before the coordinates are read by index, as a shorter list would be read past its
    // end.
    if (spot.pos.size() < 3) throw std::runtime_error(Format("spot {0}: pos needs x, y and z", spot.name));
    // Looked up before the load but used only after it: `EnsureMap` answers false for a map
    // without an entry, so the walls are not asked for one.
    const MapEntry* entry = ZqTables::Map(spot.map);
    Vec3 target(spot.pos[0], spot.pos[1], spot.pos[2]);
    if (!co_await _bench.EnsureMap(spot, target, log, "QA ")) co_return;

    if (!QaFloor::SnapToFloor(target)) {
        log.Add(Format("QA {0} | SKIP | no walkable floor at {1}", spot.name, QaFloor::Fmt(target)));
        log.Flush();
        co_return;
    }
    const std::optional<QaFloor::RunLine> line =
        QaFloor::WalkLine(target, _walls.Of(entry, _app.App.Config.ClientDataRoot), 80);
    if (!line) {
        log.Add(Format("QA {0} | SKIP | no 2 m walkable line from {1}", spot.name, QaFloor::Fmt(target)));
        log.Flush();
        co_return;
    }
    // The line's points lie half a metre apart, so its length is the number of gaps times 0.5: 5
    // points make 2.0 m.
    log.Add(Format("QA {0} | placed on the floor at {1}, run line {2:0.0} m to {3}", spot.name, QaFloor::Fmt(target),
                   (line->size() - 1) * 0.5, QaFloor::Fmt(line->back())));

    LocalPlayer& local = _bench.SpawnTestAvatar(target, spot.race);
    const Handle<CharacterView> avatar = world.Avatar();
    if (!avatar) throw std::runtime_error("the world view made no avatar");
    // Has to be set before the first hold, because `PlaceStatic` does nothing without a spot.
    _spot = &spot;
    const std::vector<Handle<CharacterView>> crowd = co_await SpawnCrowd(target);
    const Place still = [this] { PlaceStatic(); };
    co_await Hold(_crowdSettle, still);

    const float speed = ZqTables::PlayerSpeed(uint8_t(spot.race & 0xFF), true);
    for (const std::string& mode : modes) {
        ZqEnvironment::ApplyModeString(mode);
        world.Map.Environment().EnvRefreshProbe();
        Stand(*avatar, local);
        co_await Hold(StillSettle, still);
        co_await Passes.QaStatic(spot.name, mode, still, issues, log.Lines);

        // The avatar runs from the spot to the line's end and back, on the engine's clock.
        const double t0 = Now();
        // The way run is the time since `t0` times the speed. On a line of 4 m, 2 seconds at speed
        // 5 give 10 m: out, back and 2 m out again. The path is copied in, so the avatar's
        // functions do not depend on this coroutine's locals.
        const auto where = [path = *line, t0, speed](Vec3& facing) {
            return QaFloor::PingPong(path, float((Now() - t0) * speed), facing);
        };
        avatar->ServerPos = [where] {
            Vec3 facing;
            return where(facing);
        };
        avatar->Yaw = [where] {
            Vec3 facing;
            const Vec3 at = where(facing);
            return ZqCoords::FacingVantor(at, at + facing);
        };
        avatar->Moving = [] { return true; };
        avatar->Running = [] { return true; };
        const Handle<ThirdPersonCamera> rig = world.CamRig();
        if (rig) {
            rig->Target = NodeHandle(&avatar->GetNode());
            // Input is shut out while the rig follows the avatar, so a mouse or key cannot turn
            // the camera and make the pictures differ between runs.
            rig->ReadInput = false;
            rig->SetYaw(spot.yaw);
            rig->SetPitch(15);
            rig->SetDistance(5);
            rig->SetEnabled(true);
        }
        co_await Hold(FollowSettle, PlaceFollow);
        co_await Passes.QaFly(spot.name, mode, PlaceFollow, issues, log.Lines);
        if (rig) {
            // The rig must be off again before the next mode, whose still phase places the camera
            // through `PlaceStatic`.
            rig->SetEnabled(false);
            rig->ReadInput = true;
        }
        Stand(*avatar, local);
        log.Flush();
    }

    for (const Handle<CharacterView>& member : crowd) {
        if (member) member->GetNode().Destroy();
    }
}

std::vector<std::string> ZqVisualQa::Ranking(const std::vector<QaImages::QaIssue>& issues) {
    struct Group {
        std::string Kind, Spot;
        std::vector<std::string> Modes;
        long long Hits = 0;
        size_t First = 0;
    };
    std::vector<Group> groups;
    long long hits = 0;
    for (const QaImages::QaIssue& issue : issues) {
        auto group =
            std::ranges::find_if(groups, [&](const Group& g) { return g.Kind == issue.Kind && g.Spot == issue.Spot; });
        // Inserting can move the whole vector, so the iterator is taken anew from the insertion.
        if (group == groups.end()) group = groups.insert(groups.end(), Group{issue.Kind, issue.Spot, {}, 0, 0});
        if (std::ranges::find(group->Modes, issue.Mode) == group->Modes.end()) group->Modes.push_back(issue.Mode);
        // Issues of one kind and spot are summed over their modes: 3 hits under Low and 2 under
        // Original become one line with "Low, Original" and 5. The closing line still counts them
        // as 2 issues.
        group->Hits += issue.Count;
        hits += issue.Count;
    }
    // Equal sums keep the order in which their first issue was found.
    for (size_t i = 0; i < groups.size(); ++i)
        groups[i].First = i;
    std::ranges::sort(
        groups, [](const Group& a, const Group& b) { return a.Hits != b.Hits ? a.Hits > b.Hits : a.First < b.First; });
    std::vector<std::string> lines{"# visual QA ranking (kind | spot | modes | hits):"};
    for (const Group& g : groups) {
        std::string modes;
        for (const std::string& mode : g.Modes)
            modes += (modes.empty() ? "" : ", ") + mode;
        lines.push_back(Format("#   {0} | {1} | {2} | {3}", g.Kind, g.Spot, modes, g.Hits));
    }
    lines.push_back(Format("# visual QA: {0} issues, {1} hits", issues.size(), hits));
    return lines;
}

}  // namespace zq
