/*
 * Measures frame rate and physics cost at several physics levels while a crowd walks around the
 * avatar. StartUp adds the component when the command line names an output file, and Start spawns
 * Run as a task. Run goes in a fixed order: wait for the world, write the head lines, spawn the
 * crowd, wait for its models, run four levels, clean up. Its tasks suspend frame by frame while
 * the scene goes on changing, so they test handles and the world pointer again after a wait. Lines
 * collects the output, and WriteFile writes all of it anew each time.
 */
#include "Tours/Bench/ZqPhysicsBench.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <numeric>

#include "Base/Clock.h"
#include "Base/Console.h"
#include "Base/Format.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ZqTables.h"
#include "Platform/Device.h"
#include "View/Assets/Ground/ZqGroundItemTag.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/MapView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

constexpr std::string_view MonsterNames[] = {"ARGHOL", "ANABOLA", "GRUMBLE", "YOUNGFLEM", "BIGRATMOTH", "FLEM"};
constexpr int MonsterRecordsSearched = 1200;
// Default armour, the bench's weapon in the right hand and a cloak.
constexpr CharacterFactory::Parts BenchParts = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 3, 512};
constexpr int DropTable = 6, DropItem = 3;
constexpr float DropGroundWindow = 120;

/// One member of the crowd, walking a circle around the centre.
struct Walker {
    Vec3 Centre{0};
    float Radius = 0;
    float Speed = 0;  ///< radians a second, signed by the direction
    float Phase = 0;
    // Must carry the same sign as Speed, because Facing uses it to tell which way round the circle
    // the walker goes.
    float Sign = 1;

    float Angle(double time) const { return Phase + Speed * float(time); }
    Vec3 At(double time) const {
        const float angle = Angle(time);
        return {Centre.x + Radius * std::cos(angle), Centre.y, Centre.z + Radius * std::sin(angle)};
    }
    // The tangent (-sin, cos) is the way At moves while the angle grows, and Sign flips it for a
    // walker with negative Speed. At angle 0 with Sign 1 the walker faces +z.
    float Facing(double time) const {
        const float angle = Angle(time);
        const Vec3 here = At(time);
        return ZqCoords::FacingVantor(here, here + Sign * Vec3(-std::sin(angle), 0, std::cos(angle)));
    }
};

std::string Joined(const std::vector<int>& values) {
    std::string text;
    for (const int value : values) {
        if (!text.empty()) text += ',';
        text += std::to_string(value);
    }
    return text;
}

}  // namespace

std::optional<Path> ZqPhysicsBench::OutputOption(std::span<const std::string> arguments) {
    const auto option = std::ranges::find(arguments, Option);
    // The tests run left to right, so the next argument is read only after it is known to exist.
    if (option == arguments.end() || option + 1 == arguments.end() || (option + 1)->empty()) return std::nullopt;
    std::error_code failure;
    const Path full = std::filesystem::absolute(Path(*(option + 1)), failure);
    // When the full path can't be worked out, the path is used as it was typed rather than
    // dropping the run.
    return failure ? Path(*(option + 1)) : full;
}

Handle<ZqPhysicsBench> ZqPhysicsBench::StartUp(Scene& scene, std::span<const std::string> arguments) {
    const std::optional<Path> output = OutputOption(arguments);
    // An empty handle tells the caller that no output path was given; the scene gets no node then.
    if (!output) return {};
    const NodeHandle node = scene.Create(std::string(NodeName));
    const Handle<ZqPhysicsBench> bench = node->Add<ZqPhysicsBench>();
    bench->Output = *output;
    return bench;
}

ZqPhysicsBench::FrameFigures ZqPhysicsBench::Figures(std::vector<float> frameSeconds) {
    if (frameSeconds.size() > 2) frameSeconds.erase(frameSeconds.begin());
    FrameFigures figures;
    const size_t n = frameSeconds.size();
    figures.Frames = int(n);
    const double sum = std::accumulate(frameSeconds.begin(), frameSeconds.end(), 0.0);
    // The floor keeps the division defined: with no frames the result is 0 / 0.000001 = 0, and the
    // other figures stay at zero through the return below.
    figures.AvgFps = double(n) / std::max(sum, 0.000001);
    if (n == 0) return figures;
    std::ranges::sort(frameSeconds);
    // Truncation keeps the index below n: 600 sorted frames read index 570, and a single frame
    // reads index 0.
    figures.P95Ms = double(frameSeconds[size_t(double(n) * 0.95)]) * 1000;
    // The slowest hundredth, at least one frame: 600 frames give the last 6 after sorting, 50
    // frames give 1. LowFps is their count over their total time, not a mean of single rates.
    const size_t worst = std::max<size_t>(1, n / 100);
    const double worstSum = std::accumulate(frameSeconds.end() - ptrdiff_t(worst), frameSeconds.end(), 0.0);
    figures.LowFps = worstSum > 0 ? double(worst) / worstSum : 0;
    return figures;
}

Vec3 ZqPhysicsBench::DropPlace(int index, Vec3 centre) {
    // A step of 2.4 radians is about 137.5 degrees, so neighbouring indices land well apart on the
    // circle instead of side by side.
    const float angle = float(index) * 2.4f;
    return {centre.x + DropCircle * std::cos(angle), centre.y, centre.z + DropCircle * std::sin(angle)};
}

void ZqPhysicsBench::Start() {
    Spawn(Run());
}

// Timeouts and level lengths run on this clock, while hits, drops and the walkers run on GameNow,
// which follows the scene's own time.
double ZqPhysicsBench::Real() const {
    if (RealNow) return RealNow();
    return Engine::Exists() ? Engine::Current().RealTime() : GetScene().Time.Unscaled;
}

double ZqPhysicsBench::GameNow() const {
    return GetScene().Time.Now;
}

// Compares the pointer and never reads through it, so it can be asked about a world that may have
// gone during a wait.
bool ZqPhysicsBench::WorldStillThere(const ZqWorldView* world) const {
    return world && ZqWorldView::Instance == world && ZqPhysicsFx::World == world;
}

Task<> ZqPhysicsBench::Run() {
    _before = ZqPhysicsFx::Level();
    const double waitStart = Real();
    ZqWorldView* world = nullptr;
    while (!world) {
        ZqWorldView* current = ZqWorldView::Instance;
        const bool ready = WorldStillThere(current) && current->Avatar() && current->Avatar()->HasModel();
        if (ready) {
            // The world settles first; a world that went meanwhile is waited for again.
            const double settleStart = Real();
            while (Real() - settleStart < SettleSeconds)
                co_await NextFrame();
            // The wait suspended this task, so the pointer is tested again before use. If the
            // world has gone, the loop starts over with it unset.
            if (WorldStillThere(current) && current->Avatar()) world = current;
            continue;
        }
        // Reached only while no world is ready, so a world that appears at 299 s still gets its
        // full settling time. Nothing has been spawned and no level set by now, which is why
        // CleanUp isn't needed on this way out.
        if (Real() - waitStart >= WorldWaitSeconds) {
            Add("# no world / avatar after 300 s");
            WriteFile();
            Finished = true;
            co_return;
        }
        co_await NextFrame();
    }
    // Taken once: the walkers' circles and the drops stay around this spot even if the avatar
    // moves later.
    _centre = ZqCoords::ToServer(world->Avatar()->GetNode().Position());
    Add(TopLine(*world));
    const std::string map = world->Map.Entry ? world->Map.Entry->code : std::string();
    const int vsync = Engine::Exists() && Engine::Current().GetWindow().VSync() ? 1 : 0;
    const int targetFps = Engine::Exists() ? Engine::Current().TargetFrameRate : 0;
    Add(Format("# map {0} at ({1:0.0}, {2:0.0}, {3:0.0}); vsync {4}, target fps {5}", map, _centre.x, _centre.y,
               _centre.z, vsync, targetFps));
    WriteFile();

    const std::vector<int> monsters = FindMonsters();
    SpawnCrowd(*world, monsters);
    const double loadStart = Real();
    // A handle whose view has gone doesn't hold up the wait, but a living member that never gets a
    // model keeps it going to the LoadWaitSeconds limit.
    const auto waiting = [this] {
        return std::ranges::any_of(Spawned,
                                   [](const Handle<CharacterView>& view) { return view && !view->HasModel(); });
    };
    while (waiting() && Real() - loadStart < LoadWaitSeconds)
        co_await NextFrame();
    const int modelled =
        int(std::ranges::count_if(Spawned, [](const Handle<CharacterView>& view) { return view && view->HasModel(); }));
    Add(Format("# crowd: {0} characters with a model (avatar + {1}), monsters {2}", modelled + 1, modelled,
               Joined(monsters)));
    Add(std::string(Header));
    WriteFile();
    _dropModel = std::string(ZqTables::PartGlb(DropTable, DropItem));

    // Off runs first and last, which gives two lines of the same setting to compare across the
    // run.
    for (const PhysicsLevel level : {PhysicsLevel::Off, PhysicsLevel::Low, PhysicsLevel::High, PhysicsLevel::Off})
        co_await RunLevel(world, level);
    CleanUp();
}

// Runs one level for 12 s of real time and writes its line. The world pointer is only handed on to
// DropBox, which tests it before use.
Task<> ZqPhysicsBench::RunLevel(ZqWorldView* world, PhysicsLevel level) {
    ZqPhysicsFx::Set(level, false);
    // The counters keep running across levels, so their starting values are kept and subtracted at
    // the end: 7 drops before and 13 after print as 6. These differences cover the whole level,
    // unlike the frame figures, which begin after 2 s.
    LevelRun run{.Drops = ZqPhysicsFx::Drops, .Sparks = ZqPhysicsFx::Sparks, .Splashes = ZqPhysicsFx::Splashes};
    const double start = Real();
    while (Real() - start < LevelSeconds) {
        // The first two seconds after the switch are left out of the frame times, peaks and
        // processor figures, so the cost of changing level doesn't count as the level's own.
        if (!run.Measuring && Real() - start >= MeasureAfterSeconds) {
            ZqPhysicsFx::ResetStats();
            run.Frames.clear();
            run.Measuring = true;
        }
        if (GameNow() >= _nextHit) {
            _nextHit = GameNow() + HitEvery;
            HitPair();
        }
        if (GameNow() >= _nextDrop && !_dropModel.empty()) {
            _nextDrop = GameNow() + DropEvery;
            // The box index cycles through 900 to 949: counter 0 gives 900, 49 gives 949 and 50
            // gives 900 again.
            Spawn(DropBox(world, _dropModel, _dropCounter % DropBoxes + FirstDropBox, _centre));
            ++_dropCounter;
        }
        co_await NextFrame();
        if (!run.Measuring) continue;
        run.Frames.push_back(GetScene().Time.UnscaledDelta);
        // Chains, bones and interactors are reported as the highest value seen in a measured
        // frame; bodies is read once, when the line is written.
        run.Chains = std::max(run.Chains, ZqPhysicsFx::ChainsActive);
        run.Bones = std::max(run.Bones, ZqPhysicsFx::BonesSimulated);
        run.Interactors = std::max(run.Interactors, ZqPhysicsFx::Interactors);
    }

    const FrameFigures frames = Figures(std::move(run.Frames));
    const auto [cpuMean, cpuP95, cpuMax, samples] = ZqPhysicsFx::Stats();
    const std::string line = Format(
        "{0} | {1:0.0} | {2:0.0} | {3:0.00} | {4} | {5:0.000} | {6:0.000} | {7:0.000} | {8} | {9} | {10} | "
        "{11} | {12} | {13} | {14}",
        ZqPhysicsFx::Name(level), frames.AvgFps, frames.LowFps, frames.P95Ms, frames.Frames, cpuMean, cpuP95, cpuMax,
        ZqPhysicsFx::Bodies, run.Chains, run.Bones, run.Interactors, ZqPhysicsFx::Drops - run.Drops,
        ZqPhysicsFx::Sparks - run.Sparks, ZqPhysicsFx::Splashes - run.Splashes);
    Add(line);
    WriteFile();
    Console::Info("[zq] phys bench {0}", line);
}

std::string ZqPhysicsBench::TopLine(ZqWorldView&) const {
    Vec2i size{0, 0};
    std::string device = "no device", api = "Null";
    if (Engine::Exists()) {
        Engine& engine = Engine::Current();
        size = engine.GetWindow().Size();
        device = engine.GetGraphics().Device().Name;
        api = engine.GetGraphics().Device().Api;
    }
    return Format("# physics bench {0:yyyy-MM-dd HH:mm:ss}  {1}x{2}  {3} ({4})  {5}", DateTime::Now(), size.x, size.y,
                  device, api, Device::Current().Processor);
}

// Takes the first record whose model file name, without folder and extension, equals the name in
// full, so YOUNGFLEM doesn't match FLEM. A name without a record is skipped, so the list may be
// shorter than the names or empty.
std::vector<int> ZqPhysicsBench::FindMonsters() const {
    std::vector<int> found;
    for (const std::string_view name : MonsterNames) {
        for (int index = 0; index < MonsterRecordsSearched; ++index) {
            const MonsterEntry* entry = ZqTables::Monster(index);
            if (!entry || entry->glb.empty()) continue;
            if (!EqualsIgnoreCase(Path(entry->glb).stem().string(), name)) continue;
            found.push_back(index);
            break;
        }
    }
    return found;
}

void ZqPhysicsBench::SpawnCrowd(ZqWorldView& world, const std::vector<int>& monsters) {
    Scene* scene = &GetScene();
    for (int i = 0; i < CrowdSize; ++i) {
        const bool player = i < PlayerCount;
        Walker walker;
        walker.Centre = _centre;
        // The random source has a fixed seed, so the order of these draws decides the layout;
        // adding or moving a draw changes the crowd. A draw of 0.5 puts a player on a radius of
        // 140.
        walker.Radius = player ? 220 * _random.NextFloat() + 30 : 300 * _random.NextFloat() + 50;
        walker.Phase = _random.NextFloat() * 2 * Pi;
        walker.Sign = _random.NextFloat() < 0.5f ? -1.0f : 1.0f;
        // Dividing by the radius turns a pace in units a second into radians a second, so players
        // keep 55 units a second on any circle: at radius 110 that is 0.5 radians a second.
        walker.Speed = (player ? 55.0f : 22.0f) / walker.Radius * walker.Sign;

        const std::string name = (player ? "bench player " : "bench monster ") + std::to_string(i);
        const NodeHandle node = scene->Create(name, world.WorldRoot);
        const Handle<CharacterView> view = node->Add<CharacterView>();
        // The walker is captured by value because it ends with this loop turn while the view goes
        // on asking. Position and facing use the same clock and so agree within a frame.
        view->ServerPos = [walker, scene] { return walker.At(scene->Time.Now); };
        view->Yaw = [walker, scene] { return walker.Facing(scene->Time.Now); };
        view->Moving = [] { return true; };
        view->Running = [player] { return player; };
        view->Dead = [] { return false; };
        view->InCombat = [] { return false; };
        view->GroundSnap = true;
        view->PlaceNow();
        Spawned.push_back(view);

        if (player) {
            Spawn(Attach(world.Factory.CreatePlayer(uint8_t(i % 5), node, BenchParts, -1, -1), view));
        } else if (!monsters.empty()) {
            // Members 20 to 48 take the found monsters in turn; with six of them, member 20 gets
            // entry 2. With none found they stay without a model.
            Spawn(Attach(world.Factory.CreateMonster(monsters[size_t(i) % monsters.size()], node), view));
        }
    }
}

Task<> ZqPhysicsBench::Attach(Task<NodeHandle> build, Handle<CharacterView> view) {
    NodeHandle model;
    try {
        model = co_await build;
    } catch (const Cancelled&) {
        co_return;
    } catch (const std::exception&) {
        // A failed build leaves the member without a model, which the crowd line counts out.
        co_return;
    }
    // The view may have been destroyed while the model was being built, so both handles are tested
    // here.
    if (model && view) view->SetModel(model);
}

void ZqPhysicsBench::HitPair() {
    std::vector<CharacterView*> shown;
    for (const Handle<CharacterView>& view : Spawned)
        if (view && view->HasModel()) shown.push_back(view.Get());
    if (shown.size() <= 1) return;
    CharacterView* a = shown[size_t(_random.Range(0, int(shown.size())))];
    // The two draws are independent, so a character may be paired with itself.
    CharacterView* b = shown[size_t(_random.Range(0, int(shown.size())))];
    a->Hit(b->GetNode().Position(), false);
    b->Hit(a->GetNode().Position(), true);
}

// The model name is taken by value because the task outlives the loop turn that spawned it.
Task<> ZqPhysicsBench::DropBox(ZqWorldView* world, std::string model, int index, Vec3 centre) {
    if (!WorldStillThere(world)) co_return;
    const NodeHandle root = world->CreateGroundItem("bench drop", uint16_t(index));
    const Handle<ZqGroundItemTag> tag = root->Get<ZqGroundItemTag>();
    if (tag) tag->Fresh = true;
    Vec3 place = DropPlace(index, centre);
    float groundY = centre.y;
    Vec3 normal{0, 1, 0};
    // The search may have changed groundY before failing, so the centre's height is put back.
    if (!MapView::GroundNear(place, centre.y, groundY, normal, DropGroundWindow)) groundY = centre.y;
    place.y = groundY;
    root->SetPosition(ZqCoords::ToVantor(place));
    // Recorded so that CleanUp can remove boxes that are still lying there when the last level
    // ends.
    Dropped.push_back(root);

    const NodeHandle pose = GetScene().Create("ground pose", root);
    NodeHandle loaded;
    try {
        loaded = co_await world->Cache.Instantiate(std::move(model), pose, "ground model");
    } catch (const Cancelled&) {
        co_return;
    }
    // The box may have been removed while its model was loading.
    if (!root) co_return;
    if (loaded && pose) {
        pose->SetLocalRotation(AngleAxis(90, Axis::Right));
        if (tag) tag->Posed = true;
    }
    // The life starts after loading and runs on game time.
    const double until = GameNow() + DropLife;
    while (root && GameNow() < until)
        co_await NextFrame();
    if (root) root->Destroy();
}

void ZqPhysicsBench::CleanUp() {
    ZqPhysicsFx::Set(_before, false);
    // Handles are tested because members and boxes may already be gone; a box removes itself after
    // DropLife.
    for (const Handle<CharacterView>& view : Spawned)
        if (view) view->GetNode().Destroy();
    for (const NodeHandle& root : Dropped)
        if (root) root->Destroy();
    Spawned.clear();
    Dropped.clear();
    Add("# done");
    WriteFile();
    Finished = true;
}

void ZqPhysicsBench::Add(std::string line) {
    Lines.push_back(std::move(line));
}

void ZqPhysicsBench::WriteFile() {
    std::string text;
    for (const std::string& line : Lines)
        text += line + "\n";
    try {
        Files::Write(Output, text);
    } catch (const std::exception& failure) {
        // A failed write is reported and the run goes on; the next call tries again with all the
        // lines.
        Console::Warning("[zq] phys bench log: {0}", failure.what());
    }
}

}  // namespace zq
