/*
 * Tests how a map loads, streams its cells, answers ground queries and dresses itself for the
 * look, the season and the time of day. The tests of the fixture write a small map to a folder and
 * drive a whole map view over it with a headless engine. The others drive the environment alone,
 * through beginning a map, updating it and unloading it, in that order. The options, the clock,
 * the season of the server and the path of the environment file are static and outlive a test, so
 * what a test changes there has to be put back before the next one runs.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "Base/Random.h"
#include "Base/ScopeExit.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/Census.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/GraphicsStates.h"
#include "Engine/Render/PostVolume.h"
#include "Engine/Render/Primitives.h"
#include "Game/Navigation/ZqCoords.h"
#include "Platform/Device.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "Support/View/SmallMap.h"
#include "Support/Waiting.h"
#include "View/Assets/ZqLoading.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/Environment/ZqSeasons.h"
#include "View/Map/MapView.h"

namespace zq {
namespace {

/// A map in whose entry winter lays snow.
constexpr std::string_view Snowy = R"({"maps": {"snowy": {"season": {"snow": true}}}})";

/// The environment file that a test's maps read, and the environment's defaults again when the test ends, however it
/// ends: no file, the default look, the running clock and no season from the server.
class MapEnvFile {
public:
    /// No file: every map has the defaults.
    MapEnvFile() { MapEnvironment::DataFile = "/nonexistent/map_env.json"; }
    // Writes the data first and then points the environment at it. The path leads into this
    // object's own folder, so the object has to outlive every map that a test begins.
    explicit MapEnvFile(std::string_view json) {
        Write(json);
        MapEnvironment::DataFile = _folder / "map_env.json";
    }
    // Runs also when a failed ASSERT returns from the test early. The path is cleared in the body,
    // before the folder member is destroyed, so the environment is never left with a path into a
    // folder that has gone.
    ~MapEnvFile() {
        MapEnvironment::DataFile.clear();
        ZqEnvironment::Set(EnvOptions{}, false);
        ZqDayNight::TimeOverride.reset();
        ZqSeasons::SetServerSeason(std::nullopt);
    }
    // A copy would reset the shared state at its own end, while the test still relies on the first
    // object.
    MapEnvFile(const MapEnvFile&) = delete;
    MapEnvFile& operator=(const MapEnvFile&) = delete;

    // Replaces the text under the same path. A test can call it after a map has begun, to see
    // whether the file is read again.
    void Write(std::string_view json) { _folder.Write("map_env.json", json); }

private:
    TempDir _folder;
};

// The ends are running totals of triangles: 6 indices make 2 triangles, the empty part adds none,
// and 3 more indices make the total 3, hence {2, 2, 3}. Triangle 2 belongs to the first part whose
// end is greater than 2, which is part 2, so the empty part 1 is passed over. Index 3 lies beyond
// the last end and -1 before the first triangle; both give -1.
TEST(MapGroundSubmeshes, ATriangleFindsItsSubmeshPastEmptyOnesAndNoneBeyondTheLast) {
    MeshData data;
    data.Positions.assign(3, Vec3(0));
    data.Submeshes = {{0, 1, 2, 0, 1, 2}, {}, {0, 1, 2}};
    const std::vector<int> ends = MapGround::SubmeshEnds(*Mesh::Create("three parts", std::move(data)));
    EXPECT_EQ(ends, (std::vector<int>{2, 2, 3}));
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, -1}, {-1, -1}};
    for (const auto& [triangle, sub] : cases)
        EXPECT_EQ(MapGround::SubmeshOf(ends, triangle), sub) << triangle;
}

// The order of the members matters. The cache needs the folder of the content, the world node
// needs the engine, and the map needs the cache and the world, so each is declared after what it
// is built from. They are destroyed in reverse, the map first, while its cache and its scene still
// exist.
class MapViewTest : public testing::Test {
protected:
    // With the world at a tenth, 10 server units are one unit of the scene. Cells are 512 units
    // wide, so a reach of 600 from x = 256 takes in the cells that begin at 0 and 512, and not the
    // one at 1024, which is 768 away. The tests that expect two chunks rest on this.
    MapViewTest() {
        _world->SetLocalScale(Vec3(0.1f));
        _map.StreamDistance = 600;
        // A test that wants an entry for its map writes this file before it loads. A MapEnvFile
        // made in the body of a test takes the path over for as long as it lives.
        MapEnvironment::DataFile = _content.Folder / "data/map_env.json";
    }
    ~MapViewTest() override { MapEnvironment::DataFile.clear(); }

    // Steps the engine until the load ends and gives the load's own result, so a test can assert
    // on it before it touches the map.
    bool Load(Vec3 focus) { return _engine.Finish(Copied(_map.Load(_content.Entry, focus))); }

    /// Streams at a place until every cell within reach is in and every far one out.
    void WalkTo(Vec3 to) {
        // Streaming goes on a little with each call, so the place is asked for again in every
        // frame until the state settles. Three things must hold together: the near cells are in,
        // the far ones are out, and no load is under way that could still change the count.
        const bool settled = Eventually([&] {
            _map.Stream(to);
            _engine.Step();
            int loaded = 0;
            int total = 0;
            const bool near = _map.CellsReady(to, _map.StreamDistance, loaded, total);
            // A cell between the stream distance and that distance times the unload factor may be
            // in or out, so only a loaded cell beyond the larger distance keeps the loop going.
            const bool far = std::ranges::none_of(_map.Cells(), [&](const auto& item) {
                return item.second.Loaded &&
                       MapGrid::RectDist(item.second, to) > _map.StreamDistance * _map.UnloadFactor;
            });
            return near && far && !Streaming();
        });
        // A failed ASSERT leaves only this helper and not the test that called it, so the checks
        // after a walk that did not settle may fail too.
        ASSERT_TRUE(settled);
        _engine.Frames(2);
    }

    bool Streaming() const {
        return std::ranges::any_of(_map.Cells(), [](const auto& item) { return item.second.Loading; });
    }

    // Counts the nodes of the whole scene and not just those under the map, so that something left
    // behind outside the map's root shows up as well.
    size_t LiveNodes() { return Census::Take(_engine.GetScene()).Count(Census::Kind::Node); }
    size_t LiveMeshes() { return Census::Take(_engine.GetScene()).Count(Census::Kind::Mesh); }

    SmallMap _content;
    ConsoleCapture _console;
    HeadlessEngine _engine;
    GltfCache _cache{_content.Root()};
    NodeHandle _world = _engine.GetScene().Create("World");
    MapView _map{_cache, _world};
};

// The load is a task that gets as far as it can before it first waits, so its requests can be
// counted before the engine has made a step.
TEST_F(MapViewTest, TheFirstViewAsksForAllItsFilesAtOnceAndPlacesThemAsBefore) {
    // Read one after another, every chunk and model waited a round trip to a worker for the one before it.
    Task<bool> load = _map.Load(_content.Entry, {256, 0, 256});
    // Taken before the first step of the engine. If a file were asked for only after another had
    // arrived, the count at the end would be larger than this one.
    const int askedAtOnce = _cache.Loaded();
    ASSERT_TRUE(_engine.Finish(std::move(load)));
    EXPECT_EQ(askedAtOnce, _cache.Loaded());
    EXPECT_GE(askedAtOnce, 4) << "two chunks and two models";
    EXPECT_EQ(_map.Status, "map Small: 2 chunks, 2 entities (0 instanced)");
}

TEST_F(MapViewTest, LoadsTheCellsAroundTheEntryAndStandsOnTheirGround) {
    ASSERT_TRUE(Load({256, 0, 256}));
    EXPECT_EQ(_map.Status, "map Small: 2 chunks, 2 entities (0 instanced)");
    EXPECT_EQ(_map.Progress, 1);
    EXPECT_EQ(_map.ChunksLoaded(), 2);
    ASSERT_TRUE(_map.Root);
    EXPECT_EQ(_map.Root->Name, "Map Small");

    // Heights of the generated plane, anywhere on the two chunks, through the grass that does not collide.
    Random random(7);
    // The two chunks cover x from 0 to 1024 and z from 0 to 512. The places stay one unit inside
    // those borders, and the fixed seed gives the same fifty places in each run.
    for (int i = 0; i < 50; ++i) {
        const float x = random.Range(1.0f, 1023.0f);
        const float z = random.Range(1.0f, 511.0f);
        const std::optional<float> ground = MapView::GroundAt({x, 200, z}, 60, 400);
        ASSERT_TRUE(ground) << x << ", " << z;
        EXPECT_NEAR(*ground, SmallMap::Height(x, z), 0.05f) << x << ", " << z;
    }
    // Far off the map there is no height at all: the answer is an empty optional and not zero,
    // which would pass for a real height.
    EXPECT_FALSE(MapView::GroundAt({5000, 0, 5000}, 60, 400));
    EXPECT_FALSE(MapView::SurfaceIn(100, 100, 100, 100));

    // The grass is seen by the visual rays, and the floors of a column are told apart.
    const Vec3 onGrass{200, 0, 200};
    const float ground = SmallMap::Height(200, 200);
    const auto column = MapGround::ColumnHits(ZqCoords::ToVantor(200, ground + 50, 200), 10, MapGround::CollisionMask);
    // The collision mask alone does not drop the grass: both surfaces come back, the tuft first
    // and the ground second. Code that walks a column has to ask IsNoCollision about each hit
    // before it stands anything there.
    ASSERT_EQ(column.size(), 2u);
    EXPECT_TRUE(MapGround::IsNoCollision(column[0]));
    EXPECT_FALSE(MapGround::IsNoCollision(column[1]));
    float y = 0;
    Vec3 normal;
    // Asked 5 units above the ground, it passes the grass over and gives the ground itself, which
    // the next line checks.
    EXPECT_TRUE(MapView::GroundNear(onGrass, ground + 5, y, normal, 30));
    EXPECT_NEAR(y, ground, 0.05f);

    // A wide bridge is a visual ground within a step; a small rock is not.
    const float underBridge = SmallMap::Height(700, 300);
    // The second argument is the height that collision gives. Over the bridge the answer rises to
    // its top; over the rock the height comes back unchanged, which is why the next check can ask
    // for exact equality.
    EXPECT_NEAR(MapView::VisualGroundY({700, 0, 300}, underBridge), underBridge + SmallMap::BridgeTop, 0.05f);
    EXPECT_EQ(MapView::VisualGroundY({400, 0, 400}, SmallMap::Height(400, 400)), SmallMap::Height(400, 400));
    EXPECT_NEAR(*MapView::GroundAt({700, 200, 300}, 60, 400), underBridge, 0.05f) << "the bridge has no collision";
}

// Each point of the depth map holds two numbers, both in metres: x is the depth of the water and y
// the way to the nearest shore.
TEST_F(MapViewTest, MeasuresTheDepthOfTheWaterAndItsShore) {
    ASSERT_TRUE(Load({256, 0, 256}));
    MapWater& water = _map.Environment().Water();
    ASSERT_GT(water.StillWater, 0);
    const Vec3 pond = ZqCoords::ToVantor(200, 0, 440);
    // Builds the map around the pond at once, so that it can be asked in the next line without a
    // camera or a frame in between.
    water.Depth().BuildNow({pond.x, pond.z}, 20);
    const std::optional<Vec2> middle = water.Depth().At({pond.x, pond.z});
    ASSERT_TRUE(middle);
    // The depth of the small map is given in server units, so it is scaled before it is compared
    // with the answer in metres.
    EXPECT_NEAR(middle->x, SmallMap::PondDepth * ZqCoords::Scale, 0.02f);
    EXPECT_NEAR(middle->y, 6, 1.5f) << "six metres from the middle to the shore";
    const Vec3 dry = ZqCoords::ToVantor(400, 0, 100);
    // Dry land that the map covers gives a value of zero. An empty optional would not be equal to
    // it, so this also checks that the point was answered at all.
    EXPECT_EQ(water.Depth().At({dry.x, dry.z}), Vec2(0));
    EXPECT_TRUE(water.Depth().Texture());
}

TEST_F(MapViewTest, APlacedObjectShowsTheHdPictureOfItsModel) {
    // The model keeps a small picture of its own, and the HD tree a larger one for it: the loader hands the model a
    // grey stand-in, which every copy would show unless the template takes the HD picture.
    _content.Folder.Write(
        "out/Map/Post/obj/post.glb",
        ModelFileWriter::Box(4, 3, "wood", ModelPicture{"bark", Image(2, 2, {90, 60, 30}).EncodePng()}));
    _content.Folder.Write("out_hd/Map/Post/obj/post/bark.png", Image(8, 8, Color32{120, 80, 40, 255}).EncodePng());
    // The map has no chunks, so the post is the one thing that can bring a material. Its position
    // is in the space of the model files, where z runs the other way: -10 there is the server's
    // 10, which is where the load below is centred.
    _content.Folder.Write("out/Map/Post/Post.json",
                          R"({"name": "Post", "chunk_size": 512, "chunks": [],
                              "entities": [{"entity": 1, "glb": "Map/Post/obj/post.glb", "pos": [10, 0, -10]}]})");
    const MapEntry post{.index = 8, .code = "Post", .name = "Post", .folder = "Post", .json = "Map/Post/Post.json"};
    ASSERT_TRUE(_engine.Finish(Copied(_map.Load(post, {10, 0, 10}))));
    ASSERT_EQ(_map.EntitiesPlaced(), 1);

    std::vector<TexturePtr> shown;
    for (const Handle<MeshRenderer>& renderer : _map.Root->GetAllInChildren<MeshRenderer>()) {
        // The placed copy may wear a material of the look made from the model's own, which takes its picture.
        for (const MaterialPtr& material : renderer->Materials)
            shown.push_back(material->MainTexture());
    }
    // One renderer with one material, so a second entry would mean that something besides the post
    // was placed.
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_TRUE(shown[0]);
    // The width tells the pictures apart: the model's own is 2 pixels wide and the HD one 8.
    EXPECT_EQ(shown[0]->Width(), 8) << shown[0]->Name;
    EXPECT_EQ(shown[0]->Name, "bark (HD)");
    EXPECT_EQ(_map.Environment().Hd().HdTexturesApplied, 1) << "swapped once, on the template";
}

TEST_F(MapViewTest, CountsTheMapMaterialsThatTakeALibraryMaterial) {
    _content.Folder.Write("out_hd/lib/rock.png", Image(4, 4, Color32{90, 90, 80, 255}).EncodePng());
    // The file works in two steps: a picture of the map names a library material, and the library
    // says which files make up that material. Only the ground picture is listed, so the materials
    // with other pictures must stay out of the count.
    _content.Folder.Write("material_map.json", R"({"library": {"rock": {"albedo": "lib/rock.png"}},
                                                  "textures": {"Map/Small/tex/ground.png": {"material": "rock"}}})");
    ASSERT_TRUE(Load({256, 0, 256}));
    EXPECT_EQ(_map.ModernMaterials(), 2) << "the ground of each of the two chunks, and nothing else";
    // The count belongs to the loaded map and has to start from nothing for the next one.
    _map.Unload();
    EXPECT_EQ(_map.ModernMaterials(), 0);
}

TEST_F(MapViewTest, StreamingOutAndBackGivesBackWhatItTook) {
    ASSERT_TRUE(Load({256, 0, 256}));
    // Settles the map before anything is counted, so that the numbers below are those of a map at
    // rest and can be compared with the ones after the way back.
    WalkTo({256, 0, 256});
    const size_t nodes = LiveNodes();
    const size_t meshes = LiveMeshes();
    const int loads = _map.ChunkLoads;
    MapMist& mist = _map.Environment().Water().Mist();
    const size_t mists = mist.Count();
    EXPECT_GT(mists, 0u);

    // From x = 1800 the first cell ends 1288 units away, far beyond the reach of 600, while the
    // cells that begin at 1024 and 1536 come within it. Neither of those two gives a chunk: one
    // file is missing and the other is broken.
    WalkTo({1800, 0, 256});
    // The row is -1 because z is turned round between the server and the grid: server z from 0 to
    // 512 lies at -512 to 0 there.
    EXPECT_FALSE(_map.Cells().at(MapGrid::CellKey(0, -1)).Loaded);
    EXPECT_TRUE(_map.Cells().at(MapGrid::CellKey(3, -1)).Loaded) << "a broken chunk leaves an empty cell";
    EXPECT_GT(_map.ChunkUnloads, 0);
    EXPECT_EQ(_console.Count("no chunk Map/Small/chunk_2_0.glb"), 1) << _console.Text();
    EXPECT_EQ(_console.Count("chunk_3_0.glb"), 1) << _console.Text();

    WalkTo({256, 0, 256});
    _engine.Frames(2);
    // Shows that chunks were really loaded again. Without it the equal counts below would also
    // hold if nothing had ever been unloaded.
    EXPECT_GT(_map.ChunkLoads, loads);
    EXPECT_EQ(LiveNodes(), nodes);
    EXPECT_EQ(LiveMeshes(), meshes);
    EXPECT_EQ(mist.Count(), mists) << "the mist of a fall goes and comes with its chunk";
    EXPECT_NEAR(*MapView::GroundAt({300, 200, 100}, 60, 400), SmallMap::Height(300, 100), 0.05f);

    // A second round trip comes past the missing chunk once more, and the warning must not be
    // repeated.
    WalkTo({1800, 0, 256});
    WalkTo({256, 0, 256});
    EXPECT_EQ(_console.Count("chunk_2_0.glb"), 1) << "one warning a map for a missing chunk";
}

TEST_F(MapViewTest, ASecondLoadDuringALoadWinsAndTheFirstLeavesNothing) {
    // Every piece of loading waits a frame, so that the first load is surely still running.
    double now = 0;
    ZqLoading::Install();
    ZqLoading::Holding = false;
    // Each look at the clock moves it on by 10, so the time allowed for a frame seems used up at
    // once and the loading has to pause.
    ZqLoading::Clock = [&now] { return now += 10; };
    int givenBack = 0;
    // Takes the place of the device's own hook and keeps the old one, so that the calls can be
    // counted and the hook put back.
    const std::function<void()> giveBack = std::exchange(Device::Current().ReturnFreeMemory, [&] { ++givenBack; });
    // Declared after the two local variables that the hooks refer to, so it runs before they are
    // destroyed. Otherwise the static clock and the device would keep functions that point at dead
    // variables, and a later test would call them.
    const ScopeExit restore([&] {
        ZqLoading::Clock = nullptr;
        ZqLoading::Holding = true;
        Device::Current().ReturnFreeMemory = giveBack;
    });
    Task<bool> first = Copied(_map.Load(_content.Entry, {256, 0, 256}));
    _engine.Frames(1);
    // The test means nothing unless the first load is still under way when the second one begins.
    ASSERT_TRUE(first.IsPending());
    Task<bool> second = Copied(_map.Load(_content.Entry, {1100, 0, 256}));
    // A load that was overtaken ends by itself and says false. It must not report the map that the
    // second load is building as its own.
    EXPECT_FALSE(_engine.Finish(first));
    EXPECT_EQ(givenBack, 0) << "only a load that ends hands the freed memory back";
    EXPECT_TRUE(_engine.Finish(second));
    EXPECT_EQ(givenBack, 1);
    _engine.Frames(3);
    // One root under the world: the first load has taken its own away.
    EXPECT_EQ(_world->ChildCount(), 1u);
    // Counted from the nodes themselves and compared with what the map believes, so that a chunk
    // the first load left behind would make the numbers differ.
    size_t chunks = 0;
    _world->Visit([&](Node& node) { chunks += node.Name.starts_with("chunk_"); });
    EXPECT_EQ(size_t(_map.ChunksLoaded()), chunks);
}

TEST_F(MapViewTest, UnloadingLeavesNoGroundAndNoMapModels) {
    // Taken before the load, since the engine may hold meshes of its own that do not belong to the
    // map.
    const size_t before = LiveMeshes();
    ASSERT_TRUE(Load({256, 0, 256}));
    _map.Unload();
    _engine.Frames(2);
    EXPECT_FALSE(MapView::GroundAt({256, 200, 256}, 60, 400));
    EXPECT_EQ(_cache.Loaded(), 0);
    EXPECT_EQ(LiveMeshes(), before);
    // The list of colliders that do not collide is shared by all maps. An entry that stayed would
    // outlive the collider it was made for.
    EXPECT_EQ(MapGround::NoCollisionCount(), 0u);
}

TEST_F(MapViewTest, ACellThatFailsWaitsBeforeItIsTriedAgain) {
    // From x = 100 the second cell begins 412 units away, so a reach of 300 leaves it out of the
    // first load. The bridge stands in that cell, and its failure must come from streaming and not
    // from the load.
    _map.StreamDistance = 300;
    ASSERT_TRUE(Load({100, 0, 256}));
    int attempts = 0;
    // Called for each object as it is made ready. Throwing here for the bridge alone breaks one
    // cell in the middle of its load, when its chunk may already exist.
    _map.Entities().Prepared = [&](const MapEntityInfo& record, Node&) {
        if (record.entity == 1) {
            ++attempts;
            throw std::runtime_error("broken bridge");
        }
    };
    // Now the reach covers all four cells, the last of which begins 1436 units away, so that the
    // good cells load beside the broken one.
    _map.StreamDistance = 2000;
    const Vec3 here{100, 0, 256};
    ASSERT_TRUE(Eventually([&] {
        _map.Stream(here);
        _engine.Step();
        return attempts == 1 && !Streaming();
    }));
    EXPECT_EQ(_console.Count("[zq] map stream: broken bridge"), 1);
    // A cell that failed goes back to being not loaded, without its chunk. This differs from a
    // missing or broken chunk file, which leaves a cell that counts as loaded and empty.
    EXPECT_FALSE(_map.Cells().at(MapGrid::CellKey(1, -1)).Loaded);
    EXPECT_FALSE(_map.Cells().at(MapGrid::CellKey(1, -1)).Chunk) << "what the failed load made is gone";

    // For the next second and a half of game time the broken cell is left alone while the others load.
    for (int frame = 0; frame < 90; ++frame) {
        _map.Stream(here);
        EXPECT_FALSE(_map.Cells().at(MapGrid::CellKey(1, -1)).Loading) << frame;
        _engine.Step();
    }
    ASSERT_TRUE(Eventually([&] {
        _map.Stream(here);
        _engine.Step();
        return _map.Cells().at(MapGrid::CellKey(3, -1)).Loaded;
    })) << "the other cells go on";
    // The wait has an end: the map tries again by itself, with no new load and no move of the
    // player.
    ASSERT_TRUE(Eventually([&] {
        _map.Stream(here);
        _engine.Step();
        return attempts == 2;
    })) << "and the broken one is tried again later";
}

// At start-up the options are read before there is an engine to apply them to: the first map applies them.
TEST(MapEnvironment, AppliesTheLookOfTheOptionsThatWereLoadedWithoutBeingApplied) {
    // Set while this test has no engine yet, as at start-up, so there are no graphics to which the
    // options could be applied.
    ZqEnvironment::Set(EnvOptions{}, false);
    const MapEnvFile file;
    HeadlessEngine engine;
    Graphics& graphics = engine.GetGraphics();
    // Makes sure that making the engine has not applied the look already. Otherwise the check
    // after the update would prove nothing.
    ASSERT_FALSE(graphics.Settings.AmbientOcclusion);
    MapMaterials materials;
    MapEnvironment environment(materials);
    environment.BeginMap(MapEntry{.code = "Nowhere"}, engine.GetScene().Create("root"));
    environment.Update(nullptr);
    EXPECT_TRUE(graphics.Settings.AmbientOcclusion);
    EXPECT_TRUE(graphics.GlobalKeywords.Has("ZQ_ENV_IMPROVED"));
    const PostEffects improved = PostEffects::Of(engine.GetScene());
    EXPECT_GT(improved.Bloom.Intensity, 0);
    EXPECT_EQ(improved.Tone, ToneMapping::Neutral);

    // Once applied, the options are not applied again every frame: a switch made since stays.
    graphics.Settings.AmbientOcclusion = false;
    environment.Update(nullptr);
    EXPECT_FALSE(graphics.Settings.AmbientOcclusion);
    EnvOptions low;
    low.mode = int(EnvMode::Low);
    // New options do get through: the rule that they are applied once holds for each change and
    // not for the whole run.
    ZqEnvironment::Set(low, false);
    environment.Update(nullptr);
    EXPECT_FALSE(graphics.GlobalKeywords.Has("ZQ_ENV_IMPROVED"));
    EXPECT_EQ(PostEffects::Of(engine.GetScene()).Bloom.Intensity, 0);
    environment.Unload();
}

// Two parts of one sky that share a material share its sky material, drawn in the place of its first slot.
TEST(MapEnvironment, ASkyMaterialIsMadeOncePerSourceMaterial) {
    const MapEnvFile file;
    ZqEnvironment::ApplyModeString("Improved");
    HeadlessEngine engine;
    const NodeHandle root = engine.GetScene().Create("root");
    const NodeHandle layer = root->CreateChild("Sky")->CreateChild("dome");
    const MaterialPtr dome = LitMaterial(Color::White);
    const MaterialPtr rim = LitMaterial(Color::White);
    const Handle<MeshRenderer> upper = layer->CreateChild("upper")->Add<MeshRenderer>(Primitives::Cube(), dome);
    const Handle<MeshRenderer> lower = layer->CreateChild("lower")->Add<MeshRenderer>(Primitives::Cube(), rim);
    // This part now wears two materials: the rim in its first slot and the dome it shares with the
    // upper part in its second.
    lower->Materials.push_back(dome);
    MapMaterials materials;
    MapEnvironment environment(materials);
    environment.BeginMap(MapEntry{.code = "Nowhere"}, root);
    ASSERT_TRUE(upper->FirstMaterial()->Name.ends_with("(ZQ sky)"));
    EXPECT_EQ(lower->Materials.at(1), upper->FirstMaterial());
    // The numbers follow the order in which the source materials are first met. The dome comes
    // first with the upper part and gets 1000, the rim is next with 1001, and the dome in the
    // second slot of the lower part keeps its 1000 and takes no third number.
    EXPECT_EQ(upper->FirstMaterial()->Queue, 1000);
    EXPECT_EQ(lower->FirstMaterial()->Queue, 1001);
    environment.Unload();
}

TEST(MapEnvironment, TintsAFixedFogColourSoThatItNeverCompounds) {
    const MapEnvFile file;
    HeadlessEngine engine;
    MapMaterials materials;
    MapEnvironment environment(materials);
    const NodeHandle root = engine.GetScene().Create("root");
    environment.BeginMap(MapEntry{.code = "Nowhere"}, root);
    ZqDayNight::TimeOverride = 0.25f;
    environment.Update(nullptr);
    const Color first = engine.GetGraphics().Lighting.Fog.Tint;
    // The time stands still, so each update must give the same colour. A tint laid over the result
    // of the last frame would drift a little further each time, and 200 rounds would make that
    // plain.
    for (int frame = 0; frame < 200; ++frame)
        environment.Update(nullptr);
    const Color later = engine.GetGraphics().Lighting.Fog.Tint;
    // Compared exactly and not within a tolerance: the colour has to come out of the same numbers
    // each time.
    EXPECT_EQ(later.R, first.R);
    EXPECT_EQ(later.B, first.B);
    EXPECT_GT(later.R + later.G + later.B, 0.5f) << "dawn fog is not black";
    environment.Unload();
    EXPECT_FALSE(engine.GetGraphics().Lighting.Fog.Enabled);
}

// Without the clock the light stands at the flare's noon: a direction towards it, whatever the flare's distance.
TEST(MapSky, TheFixedNoonLooksTowardsTheFlare) {
    // The far flare is 5000 units away, so its direction is (0.6, 0.8, 0), and x turns round on
    // the way from the server to the scene, which gives -0.6. The other flare lies at the origin
    // and has no direction, so the sun has to stay as the scene had set it.
    const MapEnvFile file(R"({"maps": {"far": {"flare_pos": [3000, 4000, 0]}, "here": {"flare_pos": [0, 0, 0]}}})");
    HeadlessEngine engine;
    const Handle<Light> sun = engine.GetScene().Create("Sun")->Add<Light>(LightType::Directional);
    engine.GetGraphics().Lighting.Sun = sun;
    MapMaterials materials;
    MapEnvironment environment(materials);
    ZqEnvironment::ApplyModeString("Improved:Summer:Noon:FixedLight");
    const struct {
        std::string_view Map;
        Vec3 Towards;
    } cases[] = {{"Far", {-0.6f, 0.8f, 0}}, {"Here", -(sun->GetNode().Rotation() * Axis::Forward)}};
    for (const auto& c : cases) {
        environment.BeginMap(MapEntry{.code = std::string(c.Map), .folder = std::string(c.Map)},
                             engine.GetScene().Create("root"));
        environment.Update(nullptr);
        const Vec4 global = engine.GetGraphics().Globals.GetVector("_ZqSunDirW");
        // The environment's own state, the value given to the shaders and the light in the scene
        // have to agree, or the shading of the map would not match the light and its shadows. The
        // light shines away from the sun, hence the minus.
        for (const Vec3& towards : {environment.Current().SunDir, Vec3(global), -sun->GetNode().Forward()}) {
            EXPECT_NEAR(towards.x, c.Towards.x, 1e-4f) << c.Map;
            EXPECT_NEAR(towards.y, c.Towards.y, 1e-4f) << c.Map;
            EXPECT_NEAR(towards.z, c.Towards.z, 1e-4f) << c.Map;
        }
        environment.Unload();
    }
}

// A scene without a sun gets one of the map's own, lit by white light of 1.6 at noon, and loses it with the map.
TEST(MapSky, ASunOfTheMapsOwnShinesWhiteAtNoon) {
    const MapEnvFile file;
    HeadlessEngine engine;
    MapMaterials materials;
    MapEnvironment environment(materials);
    ZqEnvironment::ApplyModeString("Improved:Summer:Noon");
    environment.BeginMap(MapEntry{.code = "Nowhere"}, engine.GetScene().Create("root"));
    environment.Update(nullptr);
    // The handle is kept beyond the unload below, where it has to turn false because the light it
    // names has gone.
    const Handle<Light> sun = environment.Sun();
    ASSERT_TRUE(sun);
    EXPECT_EQ(engine.GetGraphics().Lighting.Sun, sun);
    EXPECT_FLOAT_EQ(sun->Intensity, 1.6f);
    EXPECT_EQ(sun->Tint, Color::White);
    EXPECT_EQ(engine.GetGraphics().Globals.GetColor("_ZqSunColor"), Color::White);
    environment.Unload();
    EXPECT_FALSE(sun);
}

// The clock fades the sun's own shadow strength as the light sinks, and the looks without the clock give it back.
TEST(MapSky, TheSunsShadowFadesFromItsOwnStrength) {
    // The entry with snow makes this a map of the seasons. Together with the Sky node below, that
    // gives it the clock which moves the light.
    const MapEnvFile file(Snowy);
    HeadlessEngine engine;
    const Handle<Light> sun = engine.AddSun({0.3f, -1, 0.2f});
    // Set before the map begins, because this is the strength that the environment has to remember
    // and later give back.
    sun->ShadowStrength = 0.6f;
    engine.GetGraphics().Lighting.Sun = sun;
    MapMaterials materials;
    MapEnvironment environment(materials);
    const NodeHandle root = engine.GetScene().Create("root");
    root->CreateChild("Sky");
    ZqEnvironment::ApplyModeString("Improved:Summer:Noon");
    environment.BeginMap(MapEntry{.code = "Snowy", .folder = "Snowy"}, root);
    int faded = 0;
    for (const float time : {0.5f, 0.42f, 0.3f, 0.27f, 0.25f, 0.0f}) {
        ZqDayNight::TimeOverride = time;
        environment.Update(nullptr);
        // A smooth step on the height of the light, from 0 at 0.22 to 1 at 0.45. At a height of
        // 0.335 x is 0.5, the factor 0.25 * (3 - 1) = 0.5, and the shadow has 0.3 of its 0.6. It
        // is worked out from the sun's own strength each time, so the order of the times does not
        // matter.
        const float x = std::clamp((environment.Current().LightDir.y - 0.22f) / 0.23f, 0.0f, 1.0f);
        EXPECT_NEAR(sun->ShadowStrength, 0.6f * x * x * (3 - 2 * x), 1e-5f) << time;
        // Counts the times that fall strictly between the two ends. With only full and empty
        // shadows the loop would not test the curve.
        if (x > 0 && x < 1) ++faded;
    }
    EXPECT_GT(faded, 0) << "some of the times fall where the shadow fades";
    ZqDayNight::TimeOverride = 0.5f;
    environment.Update(nullptr);
    EXPECT_FLOAT_EQ(sun->ShadowStrength, 0.6f) << "full at noon";
    for (const EnvMode mode : {EnvMode::Low, EnvMode::Original}) {
        ZqDayNight::TimeOverride = 0.0f;
        // Goes back to the look with the clock at midnight first, so that each of the two looks
        // has to undo what the clock did and does not simply find the value left by the one before
        // it.
        ZqEnvironment::SetMode(EnvMode::Improved, false);
        environment.Update(nullptr);
        ZqEnvironment::SetMode(mode, false);
        environment.Update(nullptr);
        EXPECT_FLOAT_EQ(sun->ShadowStrength, 0.6f) << int(mode);
    }
    environment.Unload();
    EXPECT_FLOAT_EQ(sun->ShadowStrength, 0.6f);
}

TEST(MapSky, MakesSkyLayersInTheirOwnOrderAndBlend) {
    const MaterialPtr base = Material::Create(BuiltinShader::Gltf, "dome");
    const MaterialPtr veil = Material::Create(BuiltinShader::Gltf, "veil");
    veil->MakeTransparent();
    const MaterialPtr sky = MapEnvironment::SkyMaterial(base, 2, false);
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->Name, "dome (ZQ sky)");
    // The order of the layer is added to 1000, so layer 2 gets 1002.
    EXPECT_EQ(sky->Queue, 1002);
    EXPECT_EQ(sky->GetFloat("_Blend"), 0);
    EXPECT_EQ(sky->GetFloat("_HorizonFog"), 1);
    const MaterialPtr upper = MapEnvironment::SkyMaterial(veil, 500, true);
    // 1000 and 500 would make 1500, but the order is capped and the queue stays at 1400, which
    // keeps any number of layers before what is drawn later.
    EXPECT_EQ(upper->Queue, 1400);
    // The blend follows the source material: the veil was made transparent, while the dome above
    // stays opaque with 0.
    EXPECT_EQ(upper->GetFloat("_Blend"), 1);
    EXPECT_EQ(upper->State().Destination, BlendFactor::OneMinusSrcAlpha);
    // The last argument takes the haze at the horizon from 1 down to 0.4.
    EXPECT_FLOAT_EQ(upper->GetFloat("_HorizonFog"), 0.4f);
    // No source material gives no sky material, so a caller has to check the result before using
    // it.
    EXPECT_FALSE(MapEnvironment::SkyMaterial(nullptr, 0, false));
}

/// The distance along a ray to the nearest triangle of a mesh that it meets, from either side.
std::optional<float> Meets(const Mesh& mesh, Vec3 from, Vec3 direction) {
    // Tests each triangle by solving for the point where the ray crosses its plane, as two weights
    // along its edges and a length along the ray. Nothing is sorted or skipped beforehand, which
    // is simple enough to serve as the measure for the dome. A mesh that the ray misses gives an
    // empty result.
    const MeshData& data = mesh.Data();
    std::optional<float> nearest;
    for (const std::vector<uint32_t>& triangles : data.Submeshes) {
        for (size_t first = 0; first + 3 <= triangles.size(); first += 3) {
            const Vec3 a = data.Positions[triangles[first]];
            const Vec3 ab = data.Positions[triangles[first + 1]] - a;
            const Vec3 ac = data.Positions[triangles[first + 2]] - a;
            const Vec3 p = glm::cross(direction, ac);
            const float det = glm::dot(ab, p);
            // Near zero the ray runs along the plane of the triangle, and the divisions below
            // would blow up. The sign is left alone, so a triangle counts from its back too, as it
            // must for an eye inside the sphere.
            if (std::abs(det) < 1e-9f) continue;
            const Vec3 t = from - a;
            const float u = glm::dot(t, p) / det;
            const Vec3 q = glm::cross(t, ab);
            const float v = glm::dot(direction, q) / det;
            // Measured in lengths of the direction, so it is a true distance only for a direction
            // of length 1.
            const float along = glm::dot(ac, q) / det;
            // Outside the triangle when a weight is negative or the two add up to more than 1;
            // behind the eye, or at it, when the length is not positive.
            if (u < 0 || v < 0 || u + v > 1 || along <= 0) continue;
            if (!nearest || along < *nearest) nearest = along;
        }
    }
    return nearest;
}

TEST(MapSky, TheCloudsDomeLeavesOutOnlyWhatLiesWhereTheyAreClear) {
    const Mesh& sphere = *Primitives::Sphere();
    const Mesh& dome = *MapEnvironment::CloudMesh();
    const float radius = sphere.LocalBounds().Extents.y;
    EXPECT_EQ(dome.LocalBounds().Center, sphere.LocalBounds().Center) << "the clouds would move among the transparent";
    EXPECT_EQ(dome.LocalBounds().Extents, sphere.LocalBounds().Extents);
    // Fewer than two thirds of the sphere's indices are left, so the dome really saves work and is
    // not just the sphere under another name.
    EXPECT_LT(dome.Data().Submeshes[0].size(), sphere.Data().Submeshes[0].size() * 2 / 3);
    // From any eye near the centre, every view that can show a cloud or a star (from 0.02 under the horizon up)
    // meets the dome where it meets the sphere.
    const float near = MapEnvironment::CloudCentre * radius;
    for (const Vec3& eye : {Vec3(0), Vec3(0, -near, 0), Vec3(near, 0, 0), Vec3(0, near * 0.7f, -near * 0.7f)}) {
        for (float up = -0.02f; up <= 1; up += 0.02f) {
            for (int step = 0; step < 48; ++step) {
                // Off the seams between the sphere's cells, where a ray can slip between two triangles.
                const float turn = (float(step) + 0.37f) * 2 * Pi / 48;
                // Together with the height it makes a view of length 1, so the two results are
                // distances that can be compared.
                const float across = std::sqrt(1 - up * up);
                const Vec3 view(across * std::cos(turn), up, across * std::sin(turn));
                const std::optional<float> onDome = Meets(dome, eye, view);
                const std::optional<float> onSphere = Meets(sphere, eye, view);
                // The eye is inside the closed sphere, so each view has to meet it. A failure here
                // points at the ray test and not at the dome.
                ASSERT_TRUE(onSphere);
                ASSERT_TRUE(onDome) << up << " " << turn << " from " << eye.y;
                EXPECT_FLOAT_EQ(*onDome, *onSphere);
            }
        }
    }
}

// The sky and the clouds lie on the far plane around the eye and cover the whole picture: drawn before the opaque
// scene, or without a depth test against it, a software renderer would shade them at every pixel that the ground
// then covers. After it, its early depth test leaves them only the pixels where nothing stands.
TEST(MapSky, TheSkyAndTheCloudsComeAfterTheOpaqueSceneAndTestItsDepth) {
    OffscreenEngine engine({64, 16});
    const Handle<Camera> camera = engine.AddCamera({0, 0, -5});
    camera->Background = Color::Black;
    // Keeps the state of each draw in the order in which it was made. The graphics and the test
    // share the list, so it can be read after the picture is taken.
    const auto trace = std::make_shared<GraphicsStateList>();
    engine.GetGraphics().Trace = trace;
    const MaterialPtr sky = MapEnvironment::SkyMaterial(UnlitMaterial(Color::White), 0, false);
    ASSERT_TRUE(sky);
    ASSERT_TRUE(Shader::Find("ZQ/Clouds"));
    const MaterialPtr clouds = Material::Create("ZQ/Clouds");
    // Made first, and nearer to the eye than anything (as the domes' own boxes are), so that only the queues and
    // the far plane can put them last.
    engine.AddMesh(Primitives::Sphere(), sky, {.Position = {0, 0, -5}, .Scale = Vec3(40)});
    engine.AddMesh(Primitives::Sphere(), clouds, {.Position = {0, 0, -5}, .Scale = Vec3(30)});
    // 12 wide around x = -6, the quad reaches from -12 to 0, the middle of the view. So it covers
    // the left half of the 64 pixels, among them 2, 16 and 28, and leaves pixel 56 to the sky.
    engine.AddMesh(Primitives::Quad(), UnlitMaterial({1, 0, 0}), {.Position = {-6, 0, 0}, .Scale = {12, 8, 1}});

    const Image shot = engine.Shot();
    for (const int x : {2, 16, 28})
        EXPECT_EQ(shot.At(x, 8), Color32(255, 0, 0)) << "the ground is painted over at " << x;
    EXPECT_NE(shot.At(56, 8), Color32(0, 0, 0)) << "the sky shows where nothing stands";

    const auto drawn = trace->All();
    // Gives the first draw of a shader as a place in the list, so that comparing two places
    // compares which was drawn earlier. The end of the list means that the shader was never drawn,
    // which is checked before the place is used.
    const auto at = [&](std::string_view name) { return std::ranges::find(drawn, name, &GraphicsState::Shader); };
    ASSERT_NE(at("ZQ/Sky"), drawn.end());
    ASSERT_NE(at("ZQ/Clouds"), drawn.end());
    EXPECT_LT(at("Engine/Unlit"), at("ZQ/Sky"));
    EXPECT_LT(at("ZQ/Sky"), at("ZQ/Clouds")) << "the clouds blend over the sky";
    for (const std::string_view dome : {"ZQ/Sky", "ZQ/Clouds"}) {
        // The domes lie on the far plane, at the very depth of an empty picture, so equal has to
        // pass or they would not show at all. They write no depth, since nothing may be hidden
        // behind them.
        EXPECT_EQ(at(dome)->State.Depth, DepthTest::LessEqual) << dome;
        EXPECT_FALSE(at(dome)->State.DepthWrite) << dome;
    }
}

TEST(MapSky, ShowsCloudsAndTheClockOnlyOnMapsOfTheSeasons) {
    const MapEnvFile file(
        R"({"maps": {"snowy": {"season": {"snow": true}}, "plain": {}, "skyless": {"season": {"snow": true}}}})");
    HeadlessEngine engine;
    const Handle<Camera> camera = engine.AddCamera({5, 2, 5});
    MapMaterials materials;
    // The clock and the clouds come with the sky of a map of the seasons.
    const std::tuple<const char*, bool, bool> maps[] = {
        {"Snowy", true, true}, {"Plain", false, true}, {"Skyless", false, false}};
    for (const auto& [code, clocked, sky] : maps) {
        // A new environment for each map, so that no clouds or clock of the map before can carry
        // over.
        MapEnvironment environment(materials);
        const NodeHandle root = engine.GetScene().Create("root");
        // The map view keeps its sky around the camera.
        if (sky) root->CreateChild("Sky")->SetPosition({5, 0, 5});
        environment.BeginMap(MapEntry{.code = code, .folder = code}, root);
        environment.Update(camera.Get());
        EXPECT_EQ(bool(environment.CloudDome()), clocked) << code;
        if (clocked) {
            // The whole sphere until a camera at its centre draws, then its dome; any other eye gets the sphere.
            const Handle<MeshRenderer> clouds = environment.CloudDome()->Get<MeshRenderer>();
            ASSERT_TRUE(clouds);
            EXPECT_EQ(clouds->SharedMesh, Primitives::Sphere());
            // About 1.1 units from the centre is near enough for the dome, while the 4 units below
            // are not. The dome leaves out its lower part, which an eye that far down could look
            // into.
            environment.CloudsSeenFrom(environment.CloudDome()->Position() + Vec3(0.5f, -1, 0));
            EXPECT_EQ(clouds->SharedMesh, MapEnvironment::CloudMesh());
            environment.CloudsSeenFrom(environment.CloudDome()->Position() + Vec3(0, -4, 0));
            EXPECT_EQ(clouds->SharedMesh, Primitives::Sphere()) << "a mirror's eye below the player's";
        }
        // The time of day is negative on a map without a clock, so zero, which is midnight, still
        // counts as a time.
        EXPECT_EQ(environment.SkyTimeOfDay() >= 0, clocked) << code;
        // Camera and sky share x = 5 and z = 5 but not their height, 2 against 0, so the offset
        // counts only the way along the ground.
        if (clocked) EXPECT_NEAR(environment.SkyOffset(camera.Get()), 0, 1e-4f);
        environment.Unload();
    }
}

// The clouds dress for the season in force, which the player may leave to the server, not for the chosen one alone.
TEST(MapSky, TheCloudsWearTheSeasonInForce) {
    const MapEnvFile file(Snowy);
    HeadlessEngine engine;
    const Handle<Camera> camera = engine.AddCamera({5, 2, 5});
    MapMaterials materials;
    MapEnvironment environment(materials);
    // The defaults leave the season at -1, which means that the player has chosen none and the
    // server's season is in force.
    ZqEnvironment::ApplyModeString("Improved:Defaults");
    ASSERT_EQ(ZqEnvironment::Options().season, -1);
    const struct {
        Season Server;
        float Winter;
    } cases[] = {{Season::Winter, 1}, {Season::Summer, 0}};
    for (const auto& c : cases) {
        // Set before the map begins, so the clouds are made with the season already known. The
        // second round also shows that nothing of the winter stays.
        ZqSeasons::SetServerSeason(c.Server);
        const NodeHandle root = engine.GetScene().Create("root");
        root->CreateChild("Sky");
        environment.BeginMap(MapEntry{.code = "Snowy", .folder = "Snowy"}, root);
        environment.Update(camera.Get());
        ASSERT_TRUE(environment.CloudDome());
        const Handle<MeshRenderer> clouds = environment.CloudDome()->Get<MeshRenderer>();
        ASSERT_TRUE(clouds && clouds->FirstMaterial());
        EXPECT_EQ(clouds->FirstMaterial()->GetFloat("_Winter"), c.Winter) << int(c.Server);
        environment.Unload();
    }
}

TEST_F(MapViewTest, TheSkyStandsAroundTheCameraThatDrawsEvenAfterItMoved) {
    ASSERT_TRUE(Load({256, 0, 256}));
    // The small map lists no sky of its own.
    if (!_map.Sky) _map.Sky = _map.Root->CreateChild("Sky");
    const Handle<Camera> camera = _engine.AddCamera({1, 2, 3});
    // This call also tells the map which camera is the player's. The sky will follow that one
    // alone.
    _map.UpdateSky(camera.Get());
    EXPECT_EQ(_map.Sky->Position().x, 1);
    // Moved after the update, by a camera rig that runs later in the frame.
    camera->GetNode().SetPosition({40, 5, -60});
    // Drawn directly, with no update in between: the sky has to be moved at the moment the camera
    // draws, or it would lag a frame behind.
    _engine.GetGraphics().Render(*camera);
    EXPECT_EQ(_map.Sky->Position().x, 40);
    EXPECT_EQ(_map.Sky->Position().z, -60);
    // Another camera, such as a probe's, leaves it where it is.
    const Handle<Camera> other = _engine.AddCamera({-500, 0, 0});
    _engine.GetGraphics().Render(*other);
    EXPECT_EQ(_map.Sky->Position().x, 40);
    _map.Unload();
    // The camera still draws after the map has gone. There is no sky left to move, and the test
    // passes by getting through this call.
    _engine.GetGraphics().Render(*camera);
}

TEST_F(MapViewTest, TheWatersMirrorIsRedrawnWhereThePlayerGoes) {
    ZqEnvironment::SetMode(EnvMode::Improved, false);
    ASSERT_TRUE(Load({256, 0, 256}));
    MapEnvironment& environment = _map.Environment();
    ASSERT_GT(environment.Water().StillWater, 0);
    const Handle<Camera> camera = _engine.AddCamera({-20, 5, 20});
    _map.UpdateSky(camera.Get());
    ASSERT_TRUE(environment.Probe());
    EXPECT_EQ(environment.Probe()->Name, "ZQ Env Probe");
    EXPECT_EQ(environment.ProbeRenders, 1);
    camera->GetNode().SetPosition({-90, 5, 20});
    _map.UpdateSky(camera.Get());
    EXPECT_EQ(environment.ProbeRenders, 1) << "not again within eight seconds";
    // Nine seconds at 60 frames a second, just past the eight that have to lie between two
    // drawings of the mirror.
    _engine.Frames(9 * 60);
    _map.UpdateSky(camera.Get());
    EXPECT_EQ(environment.ProbeRenders, 2);
    EXPECT_EQ(environment.Probe()->Position(), Vec3(-90, 5, 20));
    // A request only sets a wish, which the next update fulfils. It goes round both the waiting
    // time and the distance moved.
    environment.EnvRefreshProbe();
    EXPECT_TRUE(environment.EnvProbeRefreshing()) << "asked for, before the next update";
    _map.UpdateSky(camera.Get());
    EXPECT_EQ(environment.ProbeRenders, 3) << "asked for, even where it was drawn a moment ago";
    EXPECT_TRUE(environment.EnvProbeRefreshing()) << "headless, no face is ever drawn";
    _map.UpdateSky(camera.Get());
    EXPECT_EQ(environment.ProbeRenders, 3) << "once";
    const auto faces = [&] { return environment.Probe()->Get<ReflectionProbe>()->FacesPerFrame; };
    EXPECT_EQ(faces(), 1) << "in play, a face a frame";
    // The request alone decides how the faces are spread: true draws all six of the cube in one
    // frame, and the plain request goes back to one.
    environment.EnvRefreshProbe(true);
    _map.UpdateSky(camera.Get());
    EXPECT_EQ(faces(), 6) << "behind a loading screen, whole in one frame";
    environment.EnvRefreshProbe();
    _map.UpdateSky(camera.Get());
    EXPECT_EQ(faces(), 1) << "the next refresh in play is spread again";
    // Three up to the request that was fulfilled once, one for the whole refresh and one for the
    // spread one after it.
    EXPECT_EQ(environment.ProbeRenders, 5);

    // Changes a copy and sets it as a whole, so that the environment sees new options and not the
    // ones it holds altered behind its back.
    EnvOptions dry = ZqEnvironment::Options().Clone();
    dry.waterReflections = false;
    ZqEnvironment::Set(dry, false);
    _map.UpdateSky(camera.Get());
    EXPECT_FALSE(environment.Probe()->IsActive());
    EXPECT_FALSE(environment.EnvProbeRefreshing()) << "a mirror switched off waits for nothing";
    ZqEnvironment::Set(EnvOptions{}, false);
    _map.Unload();
    EXPECT_EQ(environment.ProbeRenders, 0);
}

TEST_F(MapViewTest, TheSeasonBringsItsEffectsOnlyInTheLooksThatHaveThem) {
    // The key is written in small letters while the folder of the map is Small: entries are found
    // whatever the case.
    const MapEnvFile file(R"({"maps": {"small": {"season": {"snow": true}}}})");
    ASSERT_TRUE(Load({256, 0, 256}));
    MapEnvironment& environment = _map.Environment();
    const Handle<Camera> camera = _engine.AddCamera(ZqCoords::ToVantor(256, 60, 256));
    const PropertyBlock& globals = _engine.GetGraphics().Globals;
    const struct {
        std::string_view Look;
        bool NoOcclusion;
        float Snow;
        bool Covered;
        bool Flakes;
    } cases[] = {
        {"Improved:Winter", false, 1, true, true},   {"Improved:Winter", true, 1, false, true},
        {"Low:Winter", false, 0, false, true},       {"Original:Winter", false, 0, false, false},
        {"Improved:Summer", false, 0, false, false}, {"Improved:Autumn", false, 0, false, true},
    };
    // The columns do not simply follow one another. In Low it snows, but no snow lies on the
    // ground; in Original there is neither; autumn has particles without any snow. The map of what
    // is covered from the snow is there only when snow lies and the switch has not turned it off.
    for (const auto& c : cases) {
        ZqEnvironment::ApplyModeString(c.Look);
        SnowOcclusion::NoSnowOcclusion = c.NoOcclusion;
        _map.UpdateSky(camera.Get());
        EXPECT_EQ(globals.GetFloat("_ZqSnow"), c.Snow) << c.Look;
        EXPECT_EQ(_engine.GetGraphics().GlobalKeywords.Has("_ZQ_SNOW"), c.Snow > 0) << c.Look;
        EXPECT_EQ(globals.GetVector("_ZqSnowOcclRect").w, c.Covered ? 1 : 0) << c.Look << " " << c.NoOcclusion;
        EXPECT_EQ(bool(environment.Particles().System()), c.Flakes) << c.Look;
    }
    // A static switch that the loop changed, so it is put back by hand for the tests that follow.
    SnowOcclusion::NoSnowOcclusion = false;
    ZqEnvironment::Set(EnvOptions{}, false);
    _map.Unload();
    // The globals belong to the graphics and not to the map, so unloading has to clear them, or
    // the next map would be drawn with this one's snow.
    EXPECT_EQ(globals.GetVector("_ZqSnowOcclRect"), Vec4(0));
    EXPECT_FALSE(_engine.GetGraphics().GlobalKeywords.Has("_ZQ_SNOW"));
    EXPECT_FALSE(environment.Particles().System());
}

TEST_F(MapViewTest, LowGrassLiesOnItsOwnLayerOutsideTheOriginalLookAndTheGroundStaysTheSame) {
    // The small rock sways here, so it counts as a tuft of grass.
    const MapEnvFile file(R"({"maps": {"small": {"sway": {"2": [0, 0.5, 0.6]}}}})");
    ZqEnvironment::SetMode(EnvMode::Low, false);
    ASSERT_TRUE(Load({256, 0, 256}));
    const Handle<Camera> camera = _engine.AddCamera(ZqCoords::ToVantor(256, 60, 256));
    std::vector<Handle<MeshRenderer>> tufts;
    // Takes in the renderers that are switched off as well, so that a tuft hidden by the look is
    // still found.
    for (const Handle<MeshRenderer>& renderer : _map.Root->GetAllInChildren<MeshRenderer>(Search::All)) {
        if (renderer->SharedMesh && renderer->GetNode().Parent() &&
            renderer->GetNode().Layer() == ZqEnvironment::GrassLayer)
            tufts.push_back(renderer);
    }
    ASSERT_FALSE(tufts.empty()) << "the rock lies on the grass layer in the Low look";
    const Vec3 at = ZqCoords::ToServer(tufts.front()->GetNode().Position());
    const struct {
        EnvMode Mode;
        bool OnGrassLayer;
        float Cull;
    } cases[] = {{EnvMode::Low, true, 60}, {EnvMode::Original, false, 0}, {EnvMode::Improved, true, 90}};
    // Measured once in the Low look and then compared exactly in each look, because the height on
    // which a figure stands must not change with a graphics option.
    const std::optional<float> ground = MapView::GroundAt({at.x, 300, at.z}, 0, 600);
    // Original stands between the other two, so the tuft has to leave the grass layer and come
    // back to it on the same loaded map.
    for (const auto& c : cases) {
        ZqEnvironment::SetMode(c.Mode, false);
        _map.UpdateSky(camera.Get());
        EXPECT_EQ(tufts.front()->GetNode().Layer() == ZqEnvironment::GrassLayer, c.OnGrassLayer) << int(c.Mode);
        EXPECT_EQ(camera->LayerCullDistances[ZqEnvironment::GrassLayer], c.Cull) << int(c.Mode);
        EXPECT_EQ(MapView::GroundAt({at.x, 300, at.z}, 0, 600), ground) << "the ground does not depend on the look";
    }
}

TEST_F(MapViewTest, AChangeOfLookReachesTheWaterAndThePlantsAlreadyLoaded) {
    const MapEnvFile file(R"({"maps": {"small": {"sway": {"2": [0, 0.5, 0.6]}}}})");
    ZqEnvironment::SetMode(EnvMode::Low, false);
    ASSERT_TRUE(Load({256, 0, 256}));
    const Handle<Camera> camera = _engine.AddCamera(ZqCoords::ToVantor(256, 60, 256));
    // Collects the names afresh each time it is called, because a change of look swaps the
    // materials of renderers that stay where they are.
    const auto shaders = [&] {
        std::set<std::string> names;
        for (const Handle<MeshRenderer>& renderer : _map.Root->GetAllInChildren<MeshRenderer>(Search::All)) {
            for (const MaterialPtr& material : renderer->Materials) {
                if (material) names.insert(std::string(material->GetShader().Name()));
            }
        }
        return names;
    };
    _map.UpdateSky(camera.Get());
    EXPECT_FALSE(shaders().contains("ZQ/Water")) << "the Low look draws the classic water";
    EXPECT_FALSE(shaders().contains("ZQ/Foliage"));
    PropertyBlock& globals = _engine.GetGraphics().Globals;
    // Taken in Low as the value to compare with, since Improved has to bring it down to 0.5
    // without a new load.
    EXPECT_EQ(globals.GetFloat("_ZqShadowStrength"), 0.75f);
    ZqEnvironment::SetMode(EnvMode::Improved, false);
    _map.UpdateSky(camera.Get());
    EXPECT_TRUE(shaders().contains("ZQ/Water"));
    EXPECT_EQ(globals.GetFloat("_ZqShadowStrength"), 0.5f) << "softer moving shadows over the baked light";
    EXPECT_TRUE(shaders().contains("ZQ/Foliage"));
    ZqEnvironment::SetMode(EnvMode::Original, false);
    _map.UpdateSky(camera.Get());
    EXPECT_FALSE(shaders().contains("ZQ/Water"));
}

/// The small map under two skies, the second laid over the first as the classic looks draw them.
std::string TwoSkies(const SmallMap& content) {
    std::string description = content.Description();
    // Replaces the first brace alone, which opens the whole description, by a brace with the list
    // of skies and a comma. The rest of the text follows unchanged and stays valid.
    description.replace(description.find('{'), 1, R"({"skies": ["Map/Small/sky_a.glb", "Map/Small/sky_b.glb"], )");
    return description;
}

TEST_F(MapViewTest, TheSkyAndTheFogFollowTheLookOnTheLoadedMap) {
    _content.Folder.Write("out/Map/Small/sky_a.glb", ModelFileWriter::Box(900, 400, "dome"));
    _content.Folder.Write("out/Map/Small/sky_b.glb", ModelFileWriter::Box(800, 300, "haze"));
    // Written before the load, in place of the small map's own description, which has no skies.
    _content.Folder.Write("out/Map/Small/Small.json", TwoSkies(_content));
    ZqEnvironment::ApplyModeString("Original");
    ASSERT_TRUE(Load({256, 0, 256}));
    ASSERT_TRUE(_map.Sky);
    const std::vector<NodeHandle> layers = _map.Sky->Children();
    ASSERT_EQ(layers.size(), 2u);
    const Handle<Renderer> first = layers[0]->GetInChildren<Renderer>();
    const Handle<Renderer> second = layers[1]->GetInChildren<Renderer>();
    ASSERT_TRUE(first && second);
    // Kept while Original is in force, when the skies still wear the materials of their models.
    // The loop compares against these very objects.
    const MaterialPtr dome = first->Materials.at(0);
    const MaterialPtr haze = second->Materials.at(0);
    const Handle<Camera> camera = _engine.AddCamera(ZqCoords::ToVantor(256, 60, 256));
    // The classic looks end their fog at 0.95 of what the camera sees, here 475 of 500.
    camera->Far = 500;
    const FogSettings& fog = _engine.GetGraphics().Lighting.Fog;
    // A change of look has to work with what is in memory, so this number must be the same after
    // the loop.
    const int loads = _cache.Loaded();
    const Color mapFog{0x80 / 255.0f, 0x90 / 255.0f, 0xA0 / 255.0f, 1};
    const struct {
        std::string_view Look;
        bool SkyShader;
        bool SecondShown;
        Color Fog;
        float End;
    } cases[] = {
        {"Original", false, true, MapEnvironment::OriginalFog, 475},
        {"Improved", true, false, mapFog, 300},
        {"Original", false, true, MapEnvironment::OriginalFog, 475},
        {"Low", false, true, MapEnvironment::OriginalFog, 475},
        {"Improved", true, false, mapFog, 300},
    };
    // Original and Improved each come twice, so both the way into a look and the way back out of
    // it are tested. The map is never loaded again in between.
    for (const auto& c : cases) {
        ZqEnvironment::ApplyModeString(c.Look);
        _map.UpdateSky(camera.Get());
        EXPECT_EQ(first->Materials.at(0)->Name.ends_with("(ZQ sky)"), c.SkyShader) << c.Look;
        // The same object as at the start, not an equal copy: the look puts the first material
        // back instead of making another.
        if (!c.SkyShader) EXPECT_EQ(first->Materials.at(0), dome) << c.Look;
        EXPECT_TRUE(first->IsEnabled()) << c.Look;
        EXPECT_EQ(second->IsEnabled(), c.SecondShown) << c.Look;
        EXPECT_EQ(second->Materials.at(0), haze) << c.Look << ": a later sky keeps its own look";
        EXPECT_NEAR(fog.Tint.R, c.Fog.R, 1e-4f) << c.Look;
        EXPECT_NEAR(fog.Tint.B, c.Fog.B, 1e-4f) << c.Look;
        EXPECT_NEAR(fog.End, c.End, 1e-3f) << c.Look;
        // The shaders take the colour at the horizon from this global, so it has to match the fog
        // or a seam would show where ground and sky meet.
        EXPECT_NEAR(_engine.GetGraphics().Globals.GetVector("_ZqSkyHorizon").z, c.Fog.B, 1e-4f) << c.Look;
    }
    EXPECT_EQ(first->Materials.at(0)->GetFloat("_HorizonFog"), 1) << "the map's sky fades into the haze";
    EXPECT_EQ(_cache.Loaded(), loads) << "no file was read again";
    ZqEnvironment::Set(EnvOptions{}, false);
    ZqDayNight::TimeOverride.reset();
    _map.Unload();
}

// A broken environment file is said once in the console, and every map then has the defaults.
TEST(MapEnvironment, TheFileIsReadOnceForTheWholeRun) {
    MapEnvFile file(R"({"maps": {"snowy": {"fog": {"start": 100, "end": 900}}}})");
    HeadlessEngine engine;
    MapMaterials materials;
    MapEnvironment environment(materials);
    environment.BeginMap(MapEntry{.code = "Snowy", .folder = "Snowy"}, engine.GetScene().Create("root"));
    EXPECT_EQ(environment.Settings().FogEnd, 900);
    environment.Unload();
    // The same path and the same environment, but new contents: 400 in place of 900. Beginning
    // another map must not open the file again.
    file.Write(R"({"maps": {"snowy": {"fog": {"start": 100, "end": 400}}}})");
    environment.BeginMap(MapEntry{.code = "Snowy", .folder = "Snowy"}, engine.GetScene().Create("root"));
    EXPECT_EQ(environment.Settings().FogEnd, 900) << "the next map reads what the first one read";
    environment.Unload();
}

TEST(MapEnvironment, ABrokenFileIsSaidAndGivesEveryMapTheDefaults) {
    // Two closing braces are missing at the end, although the entry for the map is complete.
    // Nothing may be taken from a file that cannot be read as a whole.
    const MapEnvFile file(R"({"maps": {"snowy": {"season": {"snow": true}, "fog": {"end": 900}})");
    HeadlessEngine engine;
    MapMaterials materials;
    MapEnvironment environment(materials);
    // Made before the map begins, since that is when the file is read and the message is logged.
    const ConsoleCapture console;
    environment.BeginMap(MapEntry{.code = "Snowy", .folder = "Snowy"}, engine.GetScene().Create("root"));
    EXPECT_EQ(console.Count("[zq] map_env.json: "), 1) << console.Text();
    EXPECT_FALSE(environment.Settings().Snow);
    EXPECT_FALSE(environment.Settings().HasFog);
    environment.Unload();
}

TEST(MapEnvEntry, SwitchesCountOnlyWhenWrittenAsSwitches) {
    const struct {
        std::string_view Json;
        bool NoSun, NoFogSky, FogRange, Snow, HasFlare;
        size_t Sways;
    } cases[] = {
        {R"({})", false, false, false, false, false, 0},
        {R"({"no_sun": true, "no_fog_sky": true, "fog": {"range": true}, "season": {"snow": true},
             "flare_pos": [1, 2, 3], "sway": {"4": [0, 1, 2]}})",
         true, true, true, true, true, 1},
        {R"({"no_sun": 1, "no_fog_sky": "true", "fog": {"range": 1}, "season": {"snow": "yes"},
             "flare_pos": [1, 2, 3, 4], "sway": {"4.5": [0, 1, 2], "x": [0, 1, 2], "5": [0, 1]}})",
         false, false, false, false, false, 0},
    };
    // The last row gives each field a value that looks right but has the wrong form: 1 or a word
    // for a switch, four numbers for a position, 4.5 or x for a key, two numbers in place of three
    // for a sway. Each is passed over without spoiling the others, and the entry keeps its
    // defaults.
    for (const auto& c : cases) {
        const MapEnvEntry entry = MapEnvEntry::From(MiniJson::Parse(c.Json));
        EXPECT_EQ(entry.NoSun, c.NoSun) << c.Json;
        EXPECT_EQ(entry.NoFogSky, c.NoFogSky) << c.Json;
        EXPECT_EQ(entry.FogRange, c.FogRange) << c.Json;
        EXPECT_EQ(entry.Snow, c.Snow) << c.Json;
        EXPECT_EQ(entry.HasFlare, c.HasFlare) << c.Json;
        EXPECT_EQ(entry.Sway.size(), c.Sways) << c.Json;
    }
}

TEST_F(MapViewTest, TheMapsEntryIsFoundByItsFolderAndGivesItsModelsMaterialsTheirAlphaTypes) {
    // The rock sways, so it is dressed as a plant; the data makes its stone leaves.
    _content.Folder.Write("out/Map/Small/sky_a.glb", ModelFileWriter::Box(900, 400, "dome"));
    _content.Folder.Write("out/Map/Small/Small.json", TwoSkies(_content));
    // Both entries have a fog, but only that of small has the range switch, so the setting shows
    // which of the two was read. The model under entity_materials is written in another case on
    // purpose, and its two stones differ in case alone.
    _content.Folder.Write("data/map_env.json", R"({"maps": {"small": {"no_fog_sky": true, "no_sun": true,
        "flare_pos": [0, 100, 100], "fog": {"start": 400, "end": 3000, "range": true}, "sway": {"2": [0, 0.5, 0.6]}},
        "other": {"fog": {"start": 10, "end": 20}}},
        "entity_materials": {"MAP/small/obj/rock.glb": {"stone": 1, "Stone": 0}}})");
    // The scene's own sun, as the world view makes it, lights the map without a flare to follow.
    const Handle<Light> sun = _engine.AddSun({0, -1, 0.2f});
    _engine.GetGraphics().Lighting.Sun = sun;
    // Taken before the load, so that it can be compared with the light after the map has gone.
    const Quat pose = sun->GetNode().Rotation();
    ZqEnvironment::ApplyModeString("Improved:Noon:FixedLight");
    MapEntry entry = _content.Entry;
    // Folder and code now point at different entries of the file, and only one of them can win.
    entry.code = "Other";
    ASSERT_TRUE(_engine.Finish(Copied(_map.Load(entry, {256, 0, 256}))));
    const MapEnvironment& environment = _map.Environment();
    EXPECT_TRUE(environment.Settings().FogRange) << "read by the folder, not by the code";
    EXPECT_TRUE(environment.Settings().NoSun);
    EXPECT_EQ(environment.EntityAlphaType("Map/Small/obj/Rock.glb", "stone"), 1) << "model names ignore case";
    EXPECT_EQ(environment.EntityAlphaType("Map/Small/obj/rock.glb", "Stone"), 0) << "material names do not";
    // -1 means that the data says nothing about this material. It has to differ from 0, which is a
    // type that the data can give.
    EXPECT_EQ(environment.EntityAlphaType("Map/Small/obj/rock.glb", "STONE"), -1);
    EXPECT_EQ(environment.EntityAlphaType("Map/Small/obj/bridge.glb", "stone"), -1);

    const Handle<Camera> camera = _engine.AddCamera(ZqCoords::ToVantor(256, 60, 256));
    _map.UpdateSky(camera.Get());
    std::vector<std::string> dressed;
    for (const Handle<Renderer>& renderer : _map.Root->GetAllInChildren<Renderer>(Search::All)) {
        for (const MaterialPtr& material : renderer->Materials) {
            // The brackets hold how the environment dressed the material, so the name shows
            // whether it took the stone for leaves or for a trunk.
            if (material && material->Name.starts_with("stone (ZQ")) dressed.push_back(material->Name);
        }
    }
    // The bridge stands still, so its stone, of which the data says nothing, is dressed as a trunk.
    std::ranges::sort(dressed);
    EXPECT_EQ(dressed, (std::vector<std::string>{"stone (ZQ leaves)", "stone (ZQ trunk)"}));
    const Handle<Renderer> sky = _map.Sky->GetInChildren<Renderer>();
    ASSERT_TRUE(sky);
    EXPECT_FLOAT_EQ(sky->Materials.at(0)->GetFloat("_HorizonFog"), 0.4f) << "the sky shows through the haze";

    // A flare that is no sun leaves the scene's noon: at noon the sun shines as it did before the map.
    EXPECT_EQ(environment.Sun(), sun) << "the scene's sun, and no other";
    // The product of two directions of length 1 is 1 only when they point the same way, so this
    // compares the light with the one given to the scene's sun above.
    EXPECT_NEAR(glm::dot(sun->GetNode().Forward(), glm::normalize(Vec3(0, -1, 0.2f))), 1, 1e-4f);
    _map.Unload();
    EXPECT_NEAR(glm::dot(sun->GetNode().Rotation(), pose), 1, 1e-5f) << "given back as it was";
    EXPECT_EQ(_engine.GetGraphics().Lighting.Sun, sun);
    ZqEnvironment::Set(EnvOptions{}, false);
    ZqDayNight::TimeOverride.reset();
}

// Low has no ambient occlusion, Improved the player's choice and Original whatever the pipeline had before the looks
// first switched it, however often they switched it since.
// A map that goes takes its fog with it; the next map of the same look and camera gives the look's fog again. The
// look also says whether the camera copies the opaque scene for what is drawn through.
TEST(MapEnvironment, EveryMapGivesItsCameraTheFogAndTheSceneCopiesOfTheLook) {
    const MapEnvFile file;
    HeadlessEngine engine;
    const Handle<Camera> camera = engine.AddCamera({5, 2, 5});
    camera->Far = 500;
    const FogSettings& fog = engine.GetGraphics().Lighting.Fog;
    MapMaterials materials;
    MapEnvironment environment(materials);
    for (const std::string_view look : {"Original", "Low"}) {
        ZqEnvironment::ApplyModeString(look);
        // The second map has the same look and the same camera as the first, so nothing but the
        // new map itself can make the environment set the fog again.
        for (int map = 0; map < 2; ++map) {
            environment.BeginMap(MapEntry{.code = "Nowhere"}, engine.GetScene().Create("root"));
            environment.Update(camera.Get());
            // Updated twice, because the fog has to stay when nothing has changed since the last
            // frame.
            environment.Update(camera.Get());
            EXPECT_TRUE(fog.Enabled) << look << " map " << map;
            EXPECT_EQ(fog.Tint.B, MapEnvironment::OriginalFog.B) << look << " map " << map;
            EXPECT_NEAR(fog.End, 475, 1e-3f) << look << " map " << map;
            EXPECT_EQ(camera->AllowSceneCopies, look != "Low") << look;
            environment.Unload();
            EXPECT_FALSE(fog.Enabled);
        }
    }
    // One map for all three looks, so each change has to reach the camera with the next update and
    // without a new map.
    environment.BeginMap(MapEntry{.code = "Nowhere"}, engine.GetScene().Create("root"));
    for (const auto& [look, copies] :
         {std::pair("Improved", true), std::pair("Low", false), std::pair("Original", true)}) {
        ZqEnvironment::ApplyModeString(look);
        environment.Update(camera.Get());
        EXPECT_EQ(camera->AllowSceneCopies, copies) << look;
    }
    environment.Unload();
}

TEST(MapEnvironment, AmbientOcclusionFollowsTheLookAndComesBackAsThePipelineHadIt) {
    for (const bool pipeline : {true, false}) {
        HeadlessEngine engine;
        Graphics& graphics = engine.GetGraphics();
        // Set before any look is applied, because this is the value that has to be remembered.
        // Both values are tried, since with one alone a fixed answer could pass for a remembered
        // one.
        graphics.Settings.AmbientOcclusion = pipeline;
        const struct {
            std::string_view Look;
            bool Occlusion;
            float Global;
        } cases[] = {
            {"Low", false, 0},         {"Original", pipeline, 0},
            {"Improved", true, 1},     {"Improved:NoSSAO", false, 0},
            {"Original", pipeline, 0}, {"Improved:Defaults", true, 1},
        };
        for (const auto& c : cases) {
            ZqEnvironment::ApplyModeString(c.Look);
            // Checked without any map or update: with an engine running, a new look reaches the
            // graphics at once.
            EXPECT_EQ(graphics.Settings.AmbientOcclusion, c.Occlusion) << c.Look << " over " << pipeline;
            EXPECT_EQ(graphics.Globals.GetFloat("_ZqSsao"), c.Global) << c.Look;
        }
        // Low first, which has the occlusion off, so that for a pipeline that had it on the
        // restoring has something to undo.
        ZqEnvironment::ApplyModeString("Low");
        ZqEnvironment::RestoreProject();
        EXPECT_EQ(graphics.Settings.AmbientOcclusion, pipeline);
    }
    // No MapEnvFile stands in this test, so the shared options and the clock are put back by hand.
    ZqEnvironment::Set(EnvOptions{}, false);
    ZqDayNight::TimeOverride.reset();
}

}  // namespace
}  // namespace zq
